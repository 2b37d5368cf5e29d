// Element-wise arithmetic on vectors of double: sum, multiple and division in place.
#ifndef MORAVEX_NUMERIC_VECALG_HPP
#define MORAVEX_NUMERIC_VECALG_HPP

#include "numeric/assert.hpp"
#include "numeric/vector.hpp"

#include <cstddef>

namespace Moravex {

/// res := a + b element by element; res is resized to a's size.
template <class T>
void sum_into(const vector<T>& a, const vector<T>& b, vector<T>& res)
{
    MORAVEX_ASSERT(a.size() == b.size());
    res.unique();
    res.resize(a.size());
    const std::size_t n = a.size();
    const T* pa = a.data();
    const T* pb = b.data();
    T* out = res.mutable_data();
    for (std::size_t k = 0; k < n; ++k)
        out[k] = pa[k] + pb[k];
}

template <class T>
vector<T> operator+(const vector<T>& a, const vector<T>& b)
{
    MORAVEX_ASSERT(a.size() == b.size());
    vector<T> res(a.size());
    sum_into(a, b, res);
    return res;
}

template <class T>
vector<T> operator*(const vector<T>& a, const T& s)
{
    vector<T> res(a.size());
    res.unique();
    res.resize(a.size());
    const std::size_t n = a.size();
    const T* pa = a.data();
    T* out = res.mutable_data();
    for (std::size_t k = 0; k < n; ++k)
        out[k] = pa[k] * s;
    return res;
}

/// a * s + b * t in one pass, element for element the same doubles as the
/// two multiples and their sum, without the two intermediate vectors.
template <class T>
vector<T> combination(const vector<T>& a, const T& s, const vector<T>& b, const T& t)
{
    MORAVEX_ASSERT(a.size() == b.size());
    const std::size_t n = a.size();
    vector<T> res(n);
    const T* pa = a.data();
    const T* pb = b.data();
    T* out = res.mutable_data();
    for (std::size_t k = 0; k < n; ++k) {
        const T left = pa[k] * s;
        const T right = pb[k] * t;
        out[k] = left + right;
    }
    return res;
}

/// Divides every element by s; s is read anew for each element, so it must not alias v.
template <class T>
vector<T>& operator/=(vector<T>& v, const T& s)
{
    if (v.is_empty())
        return v;
    v.unique();
    const std::size_t n = v.size();
    T* out = v.mutable_data();
    for (std::size_t k = 0; k < n; ++k)
        out[k] = out[k] / s;
    return v;
}

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_VECALG_HPP
