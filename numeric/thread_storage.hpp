// The thread-local storage of a thread, claimed while memory is there.
//
// In a module loaded at run time (the Python module, the Octave and MATLAB
// modules) and in the libraries it brings (FLINT, MPFR, the C++ runtime), the
// C library makes each thread's block of a library's thread-local variables
// on its first use, and when it cannot allocate the block it ends the process
// ("cannot allocate memory for thread-local data"), with no error to catch. A
// worker thread that first touched FLINT's cache or threw its first exception
// late in a solve that had used up the memory limit ended the interpreter so.
#ifndef MORAVEX_THREAD_STORAGE_HPP
#define MORAVEX_THREAD_STORAGE_HPP

namespace Moravex {

/// Uses the thread-local variables of this library, FLINT, MPFR and the C++
/// runtime once, so that the calling thread's blocks of them are made now:
/// at the start of a worker thread and of a solve, before the solve's own
/// allocations. Cheap after the first call on a thread.
void claim_thread_storage() noexcept;

}  // namespace Moravex

#endif  // MORAVEX_THREAD_STORAGE_HPP
