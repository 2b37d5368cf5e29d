// The allocation functions put in GMP and FLINT over a host's own: blocks
// either family allocated are freed by the other without harm (the
// sanitizer build checks that every block goes back to the allocator it
// came from), and a host's realloc, which may end the process when memory
// runs out (GnuTLS's does), is never called, while its free still sees every
// block given up.
#include "numeric/exact_integer.hpp"
#include "numeric/exact_memory.hpp"

#include <flint/flint.h>
#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

int host_allocations = 0;
int host_reallocations = 0;
int host_releases = 0;

// As GnuTLS's functions: plain malloc, a realloc that ends the process when
// malloc fails, a free that wipes the block first.
extern "C" void* host_allocate(std::size_t size)
{
    ++host_allocations;
    return std::malloc(size);
}

extern "C" void* host_reallocate(void* block, std::size_t, std::size_t size)
{
    ++host_reallocations;
    void* moved = std::realloc(block, size);
    if (moved == nullptr)
        std::abort();
    return moved;
}

extern "C" void host_release(void* block, std::size_t size)
{
    ++host_releases;
    std::memset(block, 0, size);
    std::free(block);
}

TEST(ExactMemory, TakesOverTheHostsBlocksAndKeepsItsFree)
{
    mp_set_memory_functions(host_allocate, host_reallocate, host_release);
    // Made by the host's functions, grown and freed by the new ones.
    mpz_class before = 1;
    before <<= 4096;
    ASSERT_GT(host_allocations, 0);

    {
        const Moravex::exact_memory_scope scope;
        EXPECT_FALSE(scope.ran_out());
        EXPECT_NO_THROW(Moravex::check_exact_memory());
    }
    void* (*allocate)(std::size_t) = nullptr;
    void* (*reallocate)(void*, std::size_t, std::size_t) = nullptr;
    void (*release)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(&allocate, &reallocate, &release);
    EXPECT_NE(reinterpret_cast<void*>(reallocate), reinterpret_cast<void*>(host_reallocate));
    host_allocations = host_reallocations = host_releases = 0;

    before <<= 1 << 20;
    EXPECT_EQ(mpz_sizeinbase(before.get_mpz_t(), 2), 4097u + (1u << 20));
    EXPECT_EQ(host_reallocations, 0) << "the host's realloc would end the process on failure";
    EXPECT_GT(host_releases, 0) << "the old block did not go through the host's free";

    // FLINT's integers beyond a word live in GMP integers of their own.
    Moravex::exact_integer big = Moravex::exact_integer::from_string("1" + std::string(3000, '0'));
    big *= big;
    EXPECT_EQ(big.to_string().size(), 6001u);
    EXPECT_GT(host_allocations, 0) << "the host's allocate was bypassed";
    // A block of the new functions goes back through the host's free.
    const int releases = host_releases;
    {
        const mpz_class copy = before;
    }
    EXPECT_EQ(host_releases, releases + 1);
}

}  // namespace
