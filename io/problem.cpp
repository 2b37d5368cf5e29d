// A problem as read from a file.
#include "io/problem.hpp"

#include "io/parse_number.hpp"

#include <algorithm>
#include <utility>

namespace vorlith::io {

// Appends parsed numbers to a problem's parallel exact and double entries, and answers small
// queries about rows and kinds.
bool problem::is_linearity(std::size_t i) const
{
    // Relies on linearity being sorted.
    return std::binary_search(linearity.begin(), linearity.end(), i);
}

void problem::add_entry(const parsed_entry& number, mpq_class& large, std::size_t line)
{
    if (number.small)
        exact.push_back(number.word);
    else
        exact.push_back(std::move(large));
    // Pushed even when infinite, so that one index addresses both containers.
    entries.push_back(number.value);
    // Later failures leave the first message and its line untouched.
    if (!number.fits_double() && double_error.empty()) {
        double_error = number.double_error;
        double_error_line = line;
    }
}

const char* representation_keyword(representation kind)
{
    switch (kind) {
    case representation::h: return "H-representation";
    case representation::v: return "V-representation";
    case representation::plain: break;
    }
    return "";
}

}  // namespace vorlith::io
