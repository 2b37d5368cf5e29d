// The option words that the field's tools accept in a representation file.
#ifndef VORLITH_IO_OPTION_WORDS_HPP
#define VORLITH_IO_OPTION_WORDS_HPP

#include <optional>
#include <string>
#include <string_view>

namespace vorlith::io {

/// Whether word is an option of cddlib or lrslib (such as `incidence`,
/// `maximize` or `redund`), which another tool carries out; any other word on
/// an option line is unknown to all of them, most often a misspelling.
bool is_option_of_the_field(std::string_view word);

/// For such an option that vorlith reads past (`maximize`, `adjacency`,
/// `redund`, `printcobasis`, ...), what its warning says after the option's
/// name; nothing for any other word, and for `linearity` and `nonnegative`,
/// which are carried out.
std::optional<std::string> option_not_carried_out(std::string_view word);

}  // namespace vorlith::io

#endif  // VORLITH_IO_OPTION_WORDS_HPP
