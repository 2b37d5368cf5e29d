// Asking the processor and the environment for the kernel set.
#include "solver/kernel_set.hpp"

#include <cstdlib>
#include <cstring>

namespace vorlith::detail {

kernel_set choose_kernel_set()
{
    const char* portable = std::getenv("VORLITH_PORTABLE_KERNELS");
    // An empty value or exactly "0" counts as unset; any other text, even "no", selects the
    // portable forms.
    if (portable != nullptr && *portable != '\0' && std::strcmp(portable, "0") != 0)
        return kernel_set::portable;
#ifdef VORLITH_X86_KERNELS
    __builtin_cpu_init();
    // Tested before popcnt alone, which would otherwise match first and hide the AVX2 set.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        return kernel_set::avx2;
    if (__builtin_cpu_supports("popcnt"))
        return kernel_set::popcount;
#endif
    return kernel_set::portable;
}

kernel_set active_kernel_set()
{
    // Initialized once even when first calls race; later changes to the environment have no
    // effect.
    static const kernel_set chosen = choose_kernel_set();
    return chosen;
}

}  // namespace vorlith::detail
