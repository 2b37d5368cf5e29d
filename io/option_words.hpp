// The option words that the field's tools accept in a representation file.
#ifndef VORLITH_IO_OPTION_WORDS_HPP
#define VORLITH_IO_OPTION_WORDS_HPP

#include <string_view>

namespace vorlith::io {

/// Whether word is an option of cddlib or lrslib (such as `incidence`,
/// `maximize` or `redund`), which another tool carries out; any other word on
/// an option line is unknown to all of them, most often a misspelling.
bool is_option_of_the_field(std::string_view word);

}  // namespace vorlith::io

#endif  // VORLITH_IO_OPTION_WORDS_HPP
