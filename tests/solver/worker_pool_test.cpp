// The worker pool under the parallel loops: every block done once, when the
// loops run one after another, nested in a block of another loop, or from
// several callers at once, and the first failure passed on to the caller.
#include "solver/for_each_block.hpp"
#include "solver/parallel_blocks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using vorlith::detail::for_each_block;
using vorlith::detail::run_blocks;

// Counts, for each of `blocks` blocks, how often it was done; a block of an
// outer loop runs an inner loop of its own when nested is set.
void count_blocks(std::vector<std::atomic<int>>& done, unsigned threads, bool nested)
{
    run_blocks(
        done.size(), threads, [] { return 0; },
        [&](int, std::size_t b) {
            if (nested) {
                std::atomic<int> inner{0};
                for_each_block(8192, threads, [&](std::size_t begin, std::size_t end) {
                    inner += static_cast<int>(end - begin);
                });
                EXPECT_EQ(inner.load(), 8192);
            }
            ++done[b];
        },
        [](std::size_t) {}, [] {});
}

TEST(WorkerPool, DoesEveryBlockOnceInTurnNestedAndFromSeveralCallers)
{
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "in turn");
        for (int round = 0; round < 50; ++round) {
            std::vector<std::atomic<int>> done(37);
            count_blocks(done, 8, nested);
            for (const std::atomic<int>& each : done)
                ASSERT_EQ(each.load(), 1);
        }
        std::vector<std::vector<std::atomic<int>>> per_caller(4);
        std::vector<std::thread> callers;
        for (auto& done : per_caller) {
            done = std::vector<std::atomic<int>>(101);
            callers.emplace_back([&done, nested] { count_blocks(done, 5, nested); });
        }
        for (std::thread& each : callers)
            each.join();
        for (const auto& done : per_caller)
            for (const std::atomic<int>& each : done)
                ASSERT_EQ(each.load(), 1);
    }
}

TEST(WorkerPool, PassesTheFailureOfABlockOnAndKeepsServing)
{
    const auto fail_at_five = [](std::size_t begin, std::size_t end) {
        if (begin <= 5 * 2048 && 5 * 2048 < end)
            throw std::runtime_error("block five");
    };
    EXPECT_THROW(for_each_block(16 * 2048, 8, fail_at_five), std::runtime_error);
    EXPECT_THROW(run_blocks(
                     64, 8, [] { return 0; },
                     [](int, std::size_t b) {
                         if (b == 40)
                             throw std::runtime_error("block forty");
                     },
                     [](std::size_t) {}, [] {}),
                 std::runtime_error);
    std::vector<std::atomic<int>> done(64);
    count_blocks(done, 8, false);
    for (const std::atomic<int>& each : done)
        EXPECT_EQ(each.load(), 1);
}

}  // namespace
