// A stream buffer that writes to a file descriptor and reports every failed
// write, so that an answer streamed to its destination is either written
// whole or ends in an error, never silently cut short.
#ifndef VORLITH_CLI_FD_OUTPUT_BUFFER_HPP
#define VORLITH_CLI_FD_OUTPUT_BUFFER_HPP

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace vorlith::cli {

/// Buffers output for fd and writes it in blocks. A failed write throws
/// output_error ("cannot write NAME: reason"); a stream that uses this buffer
/// must have badbit in its exceptions() so that the error reaches the caller
/// instead of only setting badbit.
class fd_output_buffer : public std::streambuf {
public:
    fd_output_buffer(int fd, std::string name);

    fd_output_buffer(const fd_output_buffer&) = delete;
    fd_output_buffer& operator=(const fd_output_buffer&) = delete;

    /// Writes everything buffered; throws output_error.
    void write_buffered();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    [[noreturn]] void fail(int error) const;
    void write_all(const char* data, std::size_t size);

    int fd_;
    std::string name_;
    std::unique_ptr<char[]> buffer_;
};

/// Runs write on a stream over fd whose every failure is an exception:
/// output_error for a failed write, std::bad_alloc and the like as thrown.
/// What is buffered is written before it returns.
template <typename Write>
void write_to_fd(int fd, const std::string& name, Write&& write)
{
    fd_output_buffer buffer(fd, name);
    std::ostream out(&buffer);
    out.exceptions(std::ios::badbit | std::ios::failbit);
    write(out);
    buffer.write_buffered();
}

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_FD_OUTPUT_BUFFER_HPP
