// The element types that the library is instantiated for, as typed-test parameters.
#ifndef VORLITH_TESTS_NUMERIC_ELEMENT_TYPES_HPP
#define VORLITH_TESTS_NUMERIC_ELEMENT_TYPES_HPP

#include "numeric/exact_integer.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>

namespace numeric_test {

using element_types = testing::Types<double, std::size_t, Moravex::exact_integer>;

/// Readable suffixes for the typed tests' names.
struct element_type_names {
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same<T, double>::value        ? "double"
               : std::is_same<T, std::size_t>::value ? "size_t"
                                                     : "exact_integer";
    }
};

}  // namespace numeric_test

#endif  // VORLITH_TESTS_NUMERIC_ELEMENT_TYPES_HPP
