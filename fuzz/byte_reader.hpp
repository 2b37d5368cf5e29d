// The fuzz input read byte by byte; past its end every byte reads as 0, so a
// short input still decodes to a whole case.
#ifndef VORLITH_FUZZ_BYTE_READER_HPP
#define VORLITH_FUZZ_BYTE_READER_HPP

#include <cstddef>
#include <cstdint>

namespace vorlith::fuzz {

class byte_reader {
public:
    byte_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace vorlith::fuzz

#endif  // VORLITH_FUZZ_BYTE_READER_HPP
