// The option words that the field's tools accept in a representation file,
// with what vorlith does about each.
#include "io/option_words.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace vorlith::io {
namespace {

// Looks a word up in a constant table by binary search and turns the entry's note into the tail of
// a warning. Both public functions go through find_option, so they agree on which words are known.
// They differ where the note is null: such a word is recognised but yields no warning.
struct option_word {
    std::string_view word;
    const char* note;  ///< what vorlith does instead; nullptr: carried out
};

constexpr const char* ignored = "ignored";

// Sorted, for the binary search; cddlib's and lrslib's options together.
constexpr option_word option_words[] = {
    {"adjacency", "ignored (--edges writes the adjacent pairs)"},
    {"algebraic", ignored},
    {"allbases", ignored},
    {"bound", ignored},
    {"cache", ignored},
    {"debug", ignored},
    {"digits", ignored},
    {"dualdeg", ignored},
    {"dualperturb", ignored},
    {"dynout_off", ignored},
    {"eliminate", ignored},
    {"equality", ignored},
    {"estimates", ignored},
    {"extract", ignored},
    {"find_interior", ignored},
    {"geometric", ignored},
    {"hull", ignored},
    {"incidence", "ignored (--values gives each row's value at each output row)"},
    {"initbasis_at_bottom", ignored},
    {"input_adjacency", ignored},
    {"input_incidence", ignored},
    {"integer", ignored},
    {"lexmax", "ignored (use --lexmax)"},
    {"lexmin", "ignored (use --lexmin)"},
    {"linearity", nullptr},
    {"logfile_on", ignored},
    {"lponly", ignored},
    {"maxcobases", ignored},
    {"maxcutoff", "ignored (use --maxcutoff)"},
    {"maxdepth", ignored},
    {"maximize", "ignored (no linear programming)"},
    {"maxincidence", ignored},
    {"maxindex", "ignored (use --maxindex)"},
    {"maxoutput", ignored},
    {"mincutoff", "ignored (use --mincutoff)"},
    {"mindepth", ignored},
    {"minimize", "ignored (no linear programming)"},
    {"minindex", "ignored (use --minindex)"},
    {"mixcutoff", ignored},
    {"nash", ignored},
    {"nondegenerate", ignored},
    {"nonnegative", nullptr},
    {"partial_enum", ignored},
    {"postanalysis", ignored},
    {"preprojection", ignored},
    {"printcobasis", ignored},
    {"printslack", ignored},
    {"project", ignored},
    {"projection", ignored},
    {"random", "ignored (use --random)"},
    {"redund", ignored},
    {"redund_list", ignored},
    {"restart", ignored},
    {"seed", ignored},
    {"startingcobasis", ignored},
    {"stdout_off", ignored},
    {"strict_inequality", ignored},
    {"subtree", ignored},
    {"testlin", ignored},
    {"triangulation", ignored},
    {"truncate", ignored},
    {"verbose", ignored},
    {"volume", ignored},
    {"voronoi", ignored},
};

constexpr bool sorted_words()
{
    // Strict order between neighbours also rules out duplicates, so no word can have two notes. A
    // prefix sorts before its extension: "project" must precede "projection".
    for (std::size_t k = 1; k < std::size(option_words); ++k)
        if (!(option_words[k - 1].word < option_words[k].word))
            return false;
    return true;
}
// An entry added out of order stops the build; at run time lower_bound could silently miss words
// that are in the table.
static_assert(sorted_words(), "option_words must stay sorted for the binary search");

const option_word* find_option(std::string_view word)
{
    // lower_bound gives the first entry not less than word, which need not be a match: "max" lands
    // on "maxcobases", hence the equality test below. The end check comes first because a word
    // beyond "voronoi" has no entry to read. Matching is case-sensitive.
    const auto found = std::lower_bound(
        std::begin(option_words), std::end(option_words), word,
        [](const option_word& option, std::string_view w) { return option.word < w; });
    return found != std::end(option_words) && found->word == word ? found : nullptr;
}

}  // namespace

bool is_option_of_the_field(std::string_view word) { return find_option(word) != nullptr; }

std::optional<std::string> option_not_carried_out(std::string_view word)
{
    const option_word* option = find_option(word);
    // The null note must be caught here, since building a std::string from a null pointer is
    // undefined.
    if (option == nullptr || option->note == nullptr)
        return std::nullopt;
    // For "hull" this gives "is not carried out by vorlith; ignored".
    return "is not carried out by vorlith; " + std::string(option->note);
}

}  // namespace vorlith::io
