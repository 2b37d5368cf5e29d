// The text that the module writes when it is called with no arguments.
#ifndef VORLITH_GATEWAY_BANNER_HPP
#define VORLITH_GATEWAY_BANNER_HPP

namespace vorlith::gateway {

/// Width of every banner line, newline not counted.
constexpr int banner_width = 73;

/// Writes the 17 lines of the banner to std::cout and flushes it, so that the
/// text comes out before whatever the host prints next.
void print_banner();

}  // namespace vorlith::gateway

#endif  // VORLITH_GATEWAY_BANNER_HPP
