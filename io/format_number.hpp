// Writing doubles so that reading the text back gives the same double.
#ifndef VORLITH_IO_FORMAT_NUMBER_HPP
#define VORLITH_IO_FORMAT_NUMBER_HPP

#include <string>

namespace vorlith::io {

/// The shortest decimal text that reads back as value exactly; -0 is written
/// as 0. Not finite values give "nan", "inf" or "-inf".
std::string format_number(double value);

}  // namespace vorlith::io

#endif  // VORLITH_IO_FORMAT_NUMBER_HPP
