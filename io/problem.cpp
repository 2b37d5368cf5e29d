// A problem as read from a file.
#include "io/problem.hpp"

#include <algorithm>

namespace vorlith::io {

bool problem::is_linearity(std::size_t i) const
{
    return std::binary_search(linearity.begin(), linearity.end(), i);
}

const char* representation_keyword(representation kind)
{
    switch (kind) {
    case representation::h:
        return "H-representation";
    case representation::v:
        return "V-representation";
    case representation::plain:
        break;
    }
    return "";
}

}  // namespace vorlith::io
