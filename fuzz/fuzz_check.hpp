// The fuzz targets' own check: unlike an assertion of the library it must stop
// at once without waiting for input, so that libFuzzer records the input.
#ifndef VORLITH_FUZZ_FUZZ_CHECK_HPP
#define VORLITH_FUZZ_FUZZ_CHECK_HPP

#include <cstdio>
#include <cstdlib>

namespace vorlith::fuzz {

[[noreturn]] inline void report_fault(const char* condition, const char* file, int line,
                                      const char* detail)
{
    std::fprintf(stderr, "fuzz check failed at %s:%d: %s%s%s\n", file, line, condition,
                 detail[0] != '\0' ? ": " : "", detail);
    std::fflush(stderr);
    std::abort();
}

}  // namespace vorlith::fuzz

/// Aborts with the condition's text when it is false; detail is a C string.
#define FUZZ_CHECK(condition, detail)                                                              \
    ((condition) ? static_cast<void>(0)                                                            \
                 : ::vorlith::fuzz::report_fault(#condition, __FILE__, __LINE__, detail))

#endif  // VORLITH_FUZZ_FUZZ_CHECK_HPP
