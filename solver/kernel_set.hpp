// Which forms of the edge kernels a run uses. A build for x86-64 carries
// forms for processors with a population-count instruction and with AVX2
// beside the portable ones; every form gives the same results, so the
// choice changes only the speed.
//
// The choice is made once per process, at the first call that needs it, by
// asking the processor. It is never made before main (as a loader-resolved
// function clone would be), since sanitizer runtimes are not ready then.
// VORLITH_PORTABLE_KERNELS=1 in the environment selects the portable forms,
// so the tests cover both on any machine; the CMake option of the same name
// builds the portable forms alone.
#ifndef VORLITH_SOLVER_KERNEL_SET_HPP
#define VORLITH_SOLVER_KERNEL_SET_HPP

#if defined(__GNUC__) && defined(__x86_64__) && !defined(VORLITH_PORTABLE_KERNELS_ONLY)
#define VORLITH_X86_KERNELS 1
#endif

namespace vorlith::detail {

enum class kernel_set {
    portable,  // plain C++
    popcount,  // the population-count instruction
    avx2,      // AVX2 and the population-count instruction
};

// The richest set the processor runs, or portable when the environment asks.
kernel_set choose_kernel_set();

/// The kernel set of this process, decided at the first call. Defined out of
/// line: a static of an inline function would be a unique symbol, which keeps
/// a shared build of the library from ever being unloaded.
kernel_set active_kernel_set();

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_KERNEL_SET_HPP
