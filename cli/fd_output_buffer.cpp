// A stream buffer that writes to a file descriptor and reports every failed write.
#include "cli/fd_output_buffer.hpp"

#include "cli/deliver_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorlith::cli {
namespace {

// Collects stream text in one block of 64 KiB and hands it to a file descriptor, turning a failed
// write into an output_error exception. Single characters reach overflow only when the block is
// full, and longer text comes through xsputn, which copies it into the block or, when it is too
// long for that, writes it straight out. Both of these, and sync, empty the block through
// write_buffered, and all bytes leave through write_all, which also counts them so that the disk
// can be given finished stretches early. Text still in the block when the object dies is lost, so
// a user must call write_buffered or flush last.
constexpr std::size_t buffer_size = std::size_t{1} << 16;
// How much text is written before the disk is asked to take it.
constexpr std::size_t writeback_step = std::size_t{1} << 21;

}  // namespace

// The descriptor is borrowed: it is neither opened nor closed here, so it must stay open as long
// as the buffer is used. With start_writeback, the count of bytes written doubles as the file
// offset, which holds only when writing begins at offset 0 of the file.
fd_output_buffer::fd_output_buffer(int fd, std::string name, bool start_writeback)
    : fd_(fd), name_(std::move(name)), buffer_(new char[buffer_size]),
      start_writeback_(start_writeback)
{
    // The put area spans the whole block with no spare slot at its end, so a full block has to be
    // written out before overflow can store its character.
    setp(buffer_.get(), buffer_.get() + buffer_size);
}

// Takes the error number as an argument because building the message allocates memory, which may
// change errno before strerror reads it.
void fd_output_buffer::fail(int error) const
{
    throw output_error("cannot write " + name_ + ": " + std::strerror(error));
}

// Returns only when the whole range has been accepted by the descriptor, otherwise it throws.
// Bytes accepted before a failure stay written and stay counted in written_.
void fd_output_buffer::write_all(const char* data, std::size_t size)
{
    // write may take less than it is given: of 65536 bytes it might accept 40000, and the next
    // round then offers the remaining 25536 from where it stopped. A size of 0 makes no call at
    // all.
    while (size != 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            // A signal arrived before any byte was taken, so the same range is offered again
            // unchanged.
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        written_ += static_cast<std::size_t>(written);
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // Checked once per call, after the loop, so a single large block is handed over as one range.
    // Full blocks of 65536 bytes reach the 2 MiB step at the 32nd. The call starts the write-out
    // of the range without waiting for it to finish, and it is compiled only where the system
    // defines the flag.
    if (start_writeback_ && written_ - writeback_from_ >= writeback_step) {
        ::sync_file_range(fd_, static_cast<off_t>(writeback_from_),
                          static_cast<off_t>(written_ - writeback_from_), SYNC_FILE_RANGE_WRITE);
        // Moves on whatever the call returned, so each stretch is asked for at most once and the
        // next range begins where this one ended.
        writeback_from_ = written_;
    }
#endif
}

// The count has to be taken before setp, which moves pptr back to the start. setp moves pointers
// only, so the bytes are still in the block when write_all reads them. If that throws, the pending
// text is given up and not tried again.
void fd_output_buffer::write_buffered()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    // Emptied first, so that after a failure nothing is written twice.
    setp(buffer_.get(), buffer_.get() + buffer_size);
    write_all(buffer_.get(), pending);
}

// Called by the stream when a character finds no room, or with eof to ask for a flush alone.
fd_output_buffer::int_type fd_output_buffer::overflow(int_type c)
{
    write_buffered();
    // There is no character to store, and returning eof itself would mean failure, so another
    // value is returned to report success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    // The block has just been emptied, so there is always room for this one character.
    pbump(1);
    return c;
}

// Takes all n characters or throws, so it never returns a short count, which the stream would
// treat as a failure without a reason.
std::streamsize fd_output_buffer::xsputn(const char* s, std::streamsize n)
{
    const std::size_t size = static_cast<std::size_t>(n);
    // An exact fit is copied too: it leaves the block full, and the next character then goes
    // through overflow.
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), s, size);
        // pbump takes an int. The cast loses nothing, since n is at most the block's 65536 here.
        pbump(static_cast<int>(n));
        return n;
    }
    // Earlier text must go out before the new text to keep the order. With 60 bytes free and 100
    // to add, the block is written and the 100 bytes then start a new one.
    write_buffered();
    // Text of a whole block or more gains nothing from being copied first, so it goes out directly
    // and the block stays empty. Anything shorter is certain to fit in the block just emptied.
    if (size >= buffer_size) {
        write_all(s, size);
        return n;
    }
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(n));
    return n;
}

// Reached through a flush of the stream. It passes the text to the descriptor but does not wait
// for the disk, and a failure leaves as an exception, so 0 is the only value returned.
int fd_output_buffer::sync()
{
    write_buffered();
    return 0;
}

}  // namespace vorlith::cli
