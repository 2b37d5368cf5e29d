// The reference-counted vector: construction, sharing through copies and
// assignment, copy-on-write at the first write, and the index checks.
#include "numeric/vector.hpp"

#include "assertion_report.hpp"
#include "element_types.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace numeric_test {
namespace {

// Takes a const reference, so v[k] is the read access and the storage stays shared. The tests can
// therefore call it between two checks of refs().
template <class T>
std::vector<T> elements(const Moravex::vector<T>& v)
{
    std::vector<T> out;
    for (std::size_t k = 0; k < v.size(); ++k)
        out.push_back(v[k]);
    return out;
}

// A braced list cannot deduce T, so callers name it, as in make<T>({1, 2}).
template <class T>
Moravex::vector<T> make(std::vector<T> values)
{
    return Moravex::vector<T>(values.size(), values.data());
}

template <class T>
class VectorTest : public testing::Test {
};
// Each typed test below runs once for each type in element_types, so a constant written in braces
// there must convert to all of them without narrowing.
TYPED_TEST_SUITE(VectorTest, element_types, element_type_names);

TYPED_TEST(VectorTest, ConstructsEmptyZeroFilledOrCopied)
{
    using T = TypeParam;
    const Moravex::vector<T> empty;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_TRUE(empty.is_empty());

    const Moravex::vector<T> zeros(3);
    EXPECT_FALSE(zeros.is_empty());
    EXPECT_EQ(elements(zeros), (std::vector<T>{0, 0, 0}));

    std::vector<T> source{4, 5, 6};
    const Moravex::vector<T> copied(2, source.data());
    // Changed after the construction: copied still starts with 4 only if the constructor took the
    // elements and did not keep the pointer.
    source[0] = 9;
    EXPECT_EQ(elements(copied), (std::vector<T>{4, 5}));
    EXPECT_EQ(copied.refs(), 1u);
}

TYPED_TEST(VectorTest, CopiesShareUntilTheFirstWrite)
{
    using T = TypeParam;
    Moravex::vector<T> a = make<T>({1, 2});
    Moravex::vector<T> b(a);
    EXPECT_EQ(a.refs(), 2u);
    // Equal addresses show the sharing. Calling data() on these non-const handles must not
    // separate them, or the count of 2 checked below would fail.
    EXPECT_EQ(a.data(), b.data());

    // Reading through the const access leaves the storage shared.
    const Moravex::vector<T>& read_only = b;
    EXPECT_EQ(read_only[1], T(2));
    EXPECT_EQ(a.refs(), 2u);

    // The write access on a shared handle first gives b its own copy, so the count of 2 splits
    // into 1 and 1 and a keeps its old first element.
    b[0] = 7;
    EXPECT_EQ(elements(a), (std::vector<T>{1, 2}));
    EXPECT_EQ(elements(b), (std::vector<T>{7, 2}));
    EXPECT_EQ(a.refs(), 1u);
    EXPECT_EQ(b.refs(), 1u);

    // Once private, writes go to the same storage.
    const T* storage = b.data();
    b[1] = 8;
    EXPECT_EQ(b.data(), storage);
}

TYPED_TEST(VectorTest, AssignmentMovesOnlyCounters)
{
    using T = TypeParam;
    Moravex::vector<T> a = make<T>({1, 2});
    Moravex::vector<T> b = make<T>({3});
    Moravex::vector<T> b_old(b);
    EXPECT_EQ(b.refs(), 2u);

    // b leaves the storage of {3}, whose count falls from 2 to 1 with b_old, and joins that of a,
    // whose count rises from 1 to 2.
    b = a;
    EXPECT_EQ(a.refs(), 2u);
    EXPECT_EQ(b_old.refs(), 1u);
    EXPECT_EQ(elements(b), (std::vector<T>{1, 2}));
    EXPECT_EQ(elements(b_old), (std::vector<T>{3}));

    // Self-assignment and assignment between handles that already share.
    const Moravex::vector<T>& same = b;
    // Source and target are one handle, so the count must end where it began.
    b = same;
    EXPECT_EQ(a.refs(), 2u);
    // Here the handles differ but the storage is the same: what b gives up and what it takes
    // cancel out.
    b = a;
    EXPECT_EQ(a.refs(), 2u);

    {
        const Moravex::vector<T> c = b;
        EXPECT_EQ(a.refs(), 3u);
    }
    // c went out of scope at the closing brace and gave its reference back, 3 to 2.
    EXPECT_EQ(a.refs(), 2u);
}

TYPED_TEST(VectorTest, SettersLeaveOtherHandlesAlone)
{
    using T = TypeParam;
    Moravex::vector<T> a = make<T>({1, 2, 3});

    Moravex::vector<T> resized(a);
    // Growing keeps the three old elements and fills the new one with zero, in storage apart from
    // a's.
    resized.resize(4);
    EXPECT_EQ(elements(resized), (std::vector<T>{1, 2, 3, 0}));
    resized.resize(2);
    EXPECT_EQ(elements(resized), (std::vector<T>{1, 2}));

    Moravex::vector<T> assigned(a);
    // T(5) is a fill value; the assign further down passes a pointer and copies that many elements
    // from it.
    assigned.assign(2, T(5));
    EXPECT_EQ(elements(assigned), (std::vector<T>{5, 5}));

    const std::vector<T> source{8, 9};
    Moravex::vector<T> copied(a);
    copied.assign(2, source.data());
    EXPECT_EQ(elements(copied), source);

    EXPECT_EQ(elements(a), (std::vector<T>{1, 2, 3}));
    // Each of the three setters moved its handle off the storage of a, so a is the sole owner
    // again.
    EXPECT_EQ(a.refs(), 1u);
}

TYPED_TEST(VectorTest, UniqueClearEmptiesOnlyASharedVector)
{
    using T = TypeParam;
    Moravex::vector<T> a = make<T>({1, 2});
    // a is the only handle here, so the call leaves its elements in place.
    a.unique_clear();
    EXPECT_EQ(elements(a), (std::vector<T>{1, 2}));

    Moravex::vector<T> b(a);
    // Now the storage has two handles: b gives up its share and ends empty with a count of its
    // own, and a is left as sole owner.
    b.unique_clear();
    EXPECT_TRUE(b.is_empty());
    EXPECT_EQ(b.refs(), 1u);
    EXPECT_EQ(elements(a), (std::vector<T>{1, 2}));
    EXPECT_EQ(a.refs(), 1u);
}

const assertion_site vector_sites[] = {
    {"const_access_at_size",
     [] {
         const Moravex::vector<double> v(2);
         // Index 2 is the first one past a vector of size 2, and the const handle selects the read
         // access.
         static_cast<void>(v[2]);
     },
     "i < size()", "numeric/vector.hpp"},
    {"access_at_size_on_shared",
     [] {
         Moravex::vector<std::size_t> v(2);
         const Moravex::vector<std::size_t> other(v);
         // The non-const handle selects the write access, and other keeps the storage shared, so
         // this index is checked on a vector that would need a copy to be written.
         v[2] = 1;
     },
     "i < size()", "numeric/vector.hpp"},
    {"access_on_empty",
     [] {
         Moravex::vector<double> v;
         // With size 0 even index 0 fails the check.
         v[0] = 1.0;
     },
     "i < size()", "numeric/vector.hpp"},
};

using VectorDeathTest = assertion_site_test;

TEST_P(VectorDeathTest, ReportsAndAborts) { expect_assertion_failure(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Sites, VectorDeathTest, testing::ValuesIn(vector_sites), site_name);

TEST(VectorSitesDeathTest, ConstAndWriteAccessAreSeparateSites)
{
    unsigned read_line = 0;
    unsigned write_line = 0;
    expect_assertion_failure(vector_sites[0], &read_line);
    expect_assertion_failure(vector_sites[1], &write_line);
    // The two entries expect the same expression and file, so the line is what shows that read and
    // write access each make their own check.
    EXPECT_NE(read_line, write_line);
}

}  // namespace
}  // namespace numeric_test
