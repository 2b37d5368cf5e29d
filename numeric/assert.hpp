// The library's precondition check: a failed check reports on the standard
// error stream, waits for one character of standard input and aborts.
#ifndef MORAVEX_NUMERIC_ASSERT_HPP
#define MORAVEX_NUMERIC_ASSERT_HPP

namespace Moravex {

/// Runs the failure sequence of an assertion site; never returns.
[[noreturn]] void assertion_failure(const char* expression, const char* source, unsigned line);

}  // namespace Moravex

/// Evaluates the expression once; when it is false, reports and aborts.
#define MORAVEX_ASSERT(expression)                                                                 \
    ((expression)                                                                                  \
         ? static_cast<void>(0)                                                                    \
         : ::Moravex::assertion_failure(#expression, __FILE__, static_cast<unsigned>(__LINE__)))

#endif  // MORAVEX_NUMERIC_ASSERT_HPP
