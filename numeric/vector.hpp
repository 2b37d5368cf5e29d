// A one-dimensional array with shared, reference-counted storage and copy-on-write.
#ifndef MORAVEX_NUMERIC_VECTOR_HPP
#define MORAVEX_NUMERIC_VECTOR_HPP

#include "numeric/assert.hpp"
#include "numeric/refcntr.hpp"

#include <cstddef>
#include <vector>

namespace Moravex {

/// A handle onto a shared representation; copies share it and the first
/// write through a shared handle makes that handle's storage private.
template <class T>
class vector {
public:
    /// No elements.
    vector() : rep_(new representation()) {}
    /// n elements, each T().
    explicit vector(std::size_t n) : vector() { rep_->elements.resize(n); }
    /// n elements copied from the contiguous sequence starting at first.
    vector(std::size_t n, const T* first) : vector() { assign(n, first); }

    vector(const vector& other) : rep_(other.rep_) { rep_->counter.increment(1); }

    vector& operator=(const vector& other)
    {
        if (this != &other && rep_ != other.rep_) {
            release();
            rep_ = other.rep_;
            rep_->counter.increment(1);
        }
        return *this;
    }

    ~vector() { release(); }

    std::size_t size() const { return rep_->elements.size(); }
    bool is_empty() const { return rep_->elements.empty(); }

    /// Checked read access; never copies.
    const T& operator[](std::size_t i) const
    {
        MORAVEX_ASSERT(i < size());
        return rep_->elements[i];
    }

    /// Checked write access; the index is tested before the storage is made private.
    T& operator[](std::size_t i)
    {
        MORAVEX_ASSERT(i < size());
        unique();
        return rep_->elements[i];
    }

    /// Unchecked read access to the contiguous elements, for loops whose bounds are proven.
    const T* data() const { return rep_->elements.data(); }
    /// Unchecked write access: makes the storage private first.
    T* mutable_data()
    {
        unique();
        return rep_->elements.data();
    }

    /// Makes the representation private, copying the elements if it is shared.
    void unique()
    {
        if (rep_->counter.refs_m != 1) {
            auto* copy = new representation(rep_->elements);
            rep_->counter.decrement(1);
            rep_ = copy;
        }
    }

    /// Makes the representation private and empty if it is shared; an unshared one keeps its contents.
    void unique_clear()
    {
        if (rep_->counter.refs_m != 1) {
            auto* fresh = new representation();
            rep_->counter.decrement(1);
            rep_ = fresh;
        }
    }

    void assign(std::size_t n, const T& value)
    {
        unique_clear();
        rep_->elements.assign(n, value);
    }

    void assign(std::size_t n, const T* first)
    {
        unique_clear();
        rep_->elements.assign(first, first + n);
    }

    /// Keeps the first elements; added ones are T().
    void resize(std::size_t n)
    {
        unique();
        rep_->elements.resize(n);
    }

    /// The number of handles sharing this representation.
    std::size_t refs() const { return rep_->counter.refs_m; }

private:
    struct representation {
        representation() = default;
        explicit representation(const std::vector<T>& source) : elements(source) {}
        refcntr counter;
        std::vector<T> elements;
    };

    void release()
    {
        if (rep_->counter.decrement(1))
            destroy(rep_);
    }

    // Out of line so that the optimiser does not follow one handle's delete
    // into another handle's later decrement of the same, still counted,
    // representation and report a use after free that cannot happen.
    [[gnu::noinline]] static void destroy(representation* rep) { delete rep; }

    representation* rep_;
};

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_VECTOR_HPP
