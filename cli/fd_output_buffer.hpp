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
    /// start_writeback: fd is a new regular file that is synced to the disk
    /// once written; the disk is asked to take each few megabytes as they
    /// are written (a hint, whose failure leaves it to the sync), so that
    /// the sync waits for the last of them alone instead of the whole file
    /// after the text is made.
    fd_output_buffer(int fd, std::string name, bool start_writeback = false);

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
    bool start_writeback_;
    std::size_t written_ = 0;         // bytes written to fd
    std::size_t writeback_from_ = 0;  // the first byte not yet given to the disk
};

/// Runs write on a stream over fd whose every failure is an exception:
/// output_error for a failed write, std::bad_alloc and the like as thrown.
/// What is buffered is written before it returns. start_writeback: as for
/// fd_output_buffer.
template <typename Write>
void write_to_fd(int fd, const std::string& name, Write&& write, bool start_writeback = false)
{
    fd_output_buffer buffer(fd, name, start_writeback);
    std::ostream out(&buffer);
    out.exceptions(std::ios::badbit | std::ios::failbit);
    write(out);
    buffer.write_buffered();
}

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_FD_OUTPUT_BUFFER_HPP
