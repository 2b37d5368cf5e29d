// The pairing engine's ray records from one iteration to the next: the rays
// kept in their order with their supports, the rays outside gone, the room of
// the new rays empty, whether the dropped rays leave holes or the rays move
// up on one thread or chunk by chunk on several (each chunk's rays landing
// on room that earlier chunks' rays leave), and across the chunks' edges.
#include "solver/ray_records.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Moravex::exact_integer;
using records = vorlith::detail::ray_records<exact_integer>;

// Signs straight from the product, as the arithmetic's own sign does.
struct signs_only {
    signed char sign(const exact_integer& x) const { return static_cast<signed char>(x.sign()); }
};

constexpr std::size_t d = 3;
constexpr std::size_t positions = 40;  // two support words
constexpr std::size_t marked = 33;     // the position of the iteration, in the second word

// Ray k's sign under the pattern: -1, 0 or +1.
int sign_of(std::size_t k, int pattern)
{
    switch (pattern) {
    case 0: return +1;                                           // none outside
    case 1: return -1;                                           // all outside
    case 2: return static_cast<int>(k % 3) - 1;                  // mixed
    case 3: return k < 5000 ? -1 : static_cast<int>(k % 2);      // a long run dropped first
    case 5: return k % 7 == 3 ? -1 : static_cast<int>(k % 2);    // most kept, yet moved up
    default: return k % 97 == 5 ? -1 : static_cast<int>(k % 2);  // few dropped: holes
    }
}

// Coordinates far past a machine word, so that moves and frees of large
// integers are what the test goes through; coordinate 0 carries the sign.
exact_integer big(std::size_t k, std::size_t c, int sign)
{
    exact_integer x = exact_integer::from_string("123456789012345678901234567890");
    x += exact_integer(static_cast<long>(k * 10 + c));
    return c == 0 ? exact_integer(sign) * x : x;
}

struct expected_ray {
    std::vector<exact_integer> coords;
    std::uint32_t support[2];
    signed char sign;
};

void fill(records& r, std::size_t count, int pattern, std::vector<expected_ray>& all)
{
    for (std::size_t k = 0; k < count; ++k) {
        const int s = sign_of(k, pattern);
        std::vector<exact_integer> coords;
        for (std::size_t c = 0; c < d; ++c)
            coords.push_back(big(k, c, s));
        const std::uint32_t support[2] = {static_cast<std::uint32_t>(k * 2654435761u),
                                          static_cast<std::uint32_t>(k & 0xFFu)};
        std::vector<exact_integer> moved = coords;
        r.append(moved.data(), support);
        all.push_back({coords, {support[0], support[1]}, static_cast<signed char>(s)});
    }
}

struct records_case {
    std::size_t rays;
    int pattern;
    std::size_t added;
};

TEST(RayRecords, KeepTheRaysInsideAndOnInOrderOnAnyThreadCount)
{
    const records_case cases[] = {{0, 2, 3},    {7, 2, 0},        {4095, 2, 10},   {8192, 0, 0},
                                  {8192, 0, 5}, {9001, 1, 40},    {9001, 2, 9000}, {20000, 3, 4097},
                                  {300, 4, 7},  {12000, 4, 5000}, {41000, 5, 100}};
    const exact_integer row[d] = {exact_integer(1), exact_integer(0), exact_integer(0)};
    for (const records_case& c : cases) {
        for (unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(c.rays) + " rays, pattern " + std::to_string(c.pattern) +
                         ", " + std::to_string(c.added) + " added, threads " +
                         std::to_string(threads));
            records r(d, positions);
            std::vector<expected_ray> all;
            fill(r, c.rays, c.pattern, all);
            r.classify_by(row);
            r.classify(signs_only{}, 0, r.size());
            const std::vector<std::uint32_t> ids = r.ids_after_keep();
            const std::size_t first = r.keep_and_append(marked, c.added, threads);

            std::vector<expected_ray> kept;
            for (expected_ray& e : all)
                if (e.sign >= 0) {
                    if (e.sign > 0)
                        e.support[marked / 32] |= std::uint32_t{1} << (marked % 32);
                    kept.push_back(e);
                }
            ASSERT_EQ(r.size(), first + c.added);
            ASSERT_EQ(r.live(), kept.size() + c.added);
            // The rays in order of id, holes left out, are those kept and
            // the new ones; ids_after_keep told where each kept ray went.
            std::vector<std::size_t> live;
            for (std::size_t k = 0; k < r.size(); ++k)
                if (r.sign(k) != records::gone)
                    live.push_back(k);
            ASSERT_EQ(live.size(), r.live());
            std::size_t next = 0;
            for (std::size_t k = 0; k < ids.size(); ++k)
                if (all[k].sign >= 0)
                    ASSERT_EQ(ids[k], live[next++]) << "ray " << k;
                else
                    ASSERT_EQ(ids[k], records::no_id) << "ray " << k;
            for (std::size_t i = 0; i < live.size(); ++i) {
                const std::size_t k = live[i];
                const bool fresh = k >= first;
                ASSERT_EQ(fresh, i >= kept.size()) << "ray " << k;
                for (std::size_t j = 0; j < d; ++j)
                    ASSERT_EQ(r.coords(k)[j], fresh ? exact_integer(0) : kept[i].coords[j])
                        << "ray " << k;
                std::uint32_t support[2];
                r.copy_support(k, support);
                for (std::size_t w = 0; w < r.words(); ++w)
                    ASSERT_EQ(support[w], fresh ? 0u : kept[i].support[w]) << "ray " << k;
                ASSERT_EQ(r.sign(k), fresh ? 0 : kept[i].sign) << "ray " << k;
            }

            // The new rays are filled in place and survive the next round,
            // which keeps every ray (all are on or inside: sign 0 after
            // the fill, and the classification is not run again).
            for (std::size_t k = first; k < r.size(); ++k) {
                r.coords_at(k)[1] = exact_integer(static_cast<long>(k));
                r.support_at(k)[0] = 1;
            }
            const std::size_t size = r.size();
            EXPECT_EQ(r.keep_and_append(marked, 0, threads), size);
            for (std::size_t k = first; k < r.size(); ++k) {
                ASSERT_EQ(r.coords(k)[1], exact_integer(static_cast<long>(k)));
                std::uint32_t support[2];
                r.copy_support(k, support);
                ASSERT_EQ(support[0], 1u);
            }

            // Closing the holes moves the rays up in their order.
            r.close_holes(threads);
            ASSERT_EQ(r.size(), live.size());
            for (std::size_t i = 0; i < kept.size(); ++i)
                ASSERT_EQ(r.coords(i)[0], kept[i].coords[0]) << "ray " << i;
            for (std::size_t i = kept.size(); i < r.size(); ++i)
                ASSERT_EQ(r.coords(i)[1], exact_integer(static_cast<long>(live[i]))) << "ray " << i;
        }
    }
}

// Supports over many iterations, against a model that sets every bit: a ray
// inside gains each position, a ray on the hyperplane does not, whether the
// records leave holes or move up, and new rays start from their rows. Ray
// (1, x, x^2) against row (a, b, c) has the sign of a + b x + c x^2: one
// ray j is made zero ((x - j)^2) or dropped (4 (x - j)^2 - 1) at a time.
TEST(RayRecords, SupportsGainThePositionsWhereTheRaysAreInside)
{
    constexpr std::size_t wide = 100;  // four support words
    constexpr std::size_t start = 30;
    struct model_ray {
        long x;
        std::vector<bool> bits;
    };
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        records r(d, wide);
        std::vector<model_ray> model;
        for (long x = 0; x < 200; ++x) {
            std::vector<std::uint32_t> support(r.words(), 0);
            model_ray ray{x, std::vector<bool>(wide, false)};
            for (std::size_t q = 0; q < start; ++q)
                if ((x * 31 + static_cast<long>(q) * 7) % 5 < 2) {
                    support[q / 32] |= std::uint32_t{1} << (q % 32);
                    ray.bits[q] = true;
                }
            exact_integer coords[d] = {exact_integer(1), exact_integer(x), exact_integer(x * x)};
            r.append(coords, support.data());
            model.push_back(ray);
        }
        for (std::size_t p = start; p < wide; ++p) {
            const long j = static_cast<long>(p * 13 % 200);
            const bool drop = p % 3 == 0;
            const exact_integer row[d] = {exact_integer(drop ? 4 * j * j - 1 : j * j),
                                          exact_integer(drop ? -8 * j : -2 * j),
                                          exact_integer(drop ? 4 : 1)};
            r.classify_by(row);
            r.classify(signs_only{}, 0, r.size());
            const std::size_t added = p % 10 == 0 ? 2 : 0;
            const std::size_t first = r.keep_and_append(p, added, threads);
            std::vector<model_ray> next;
            for (model_ray& ray : model) {
                if (ray.x == j && drop)
                    continue;
                ray.bits[p] = ray.x != j;
                next.push_back(ray);
            }
            for (std::size_t a = 0; a < added; ++a) {
                const long x = 1000 + static_cast<long>(p + a);
                model_ray ray{x, std::vector<bool>(wide, false)};
                r.coords_at(first + a)[0] = exact_integer(1);
                r.coords_at(first + a)[1] = exact_integer(x);
                r.coords_at(first + a)[2] = exact_integer(x * x);
                for (std::size_t q = 0; q < p; q += 3) {
                    r.support_at(first + a)[q / 32] |= std::uint32_t{1} << (q % 32);
                    ray.bits[q] = true;
                }
                next.push_back(ray);
            }
            model = std::move(next);

            std::size_t i = 0;
            std::vector<std::uint32_t> support(r.words());
            for (std::size_t k = 0; k < r.size(); ++k) {
                if (r.sign(k) == records::gone)
                    continue;
                ASSERT_LT(i, model.size());
                ASSERT_EQ(r.coords(k)[1], exact_integer(model[i].x)) << "position " << p;
                r.copy_support(k, support.data());
                for (std::size_t q = 0; q < wide; ++q)
                    ASSERT_EQ((support[q / 32] >> (q % 32)) & 1u, model[i].bits[q] ? 1u : 0u)
                        << "position " << p << ", ray " << model[i].x << ", bit " << q;
                ++i;
            }
            ASSERT_EQ(i, model.size()) << "position " << p;
        }
    }
}

}  // namespace
