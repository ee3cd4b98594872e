// Little-endian reading and writing of record fields, byte by byte. Fixed-capacity strings are
// NUL-terminated within their capacity; a field without its NUL cannot be decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/core/datum.h"

namespace tresolin {

// A record whose bytes make no valid record; the file layer reports it as a damaged file.
class RecordDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteWriter {
 public:
  ByteWriter(std::uint8_t* out, std::size_t size) : out_(out), size_(size) {}
  void U8(std::uint8_t v);
  void I16(std::int16_t v);
  void U16(std::uint16_t v);
  void I32(std::int32_t v);
  void Real6(double v);  // throws Real6Overflow
  void Date(const Datum& d);
  // Writes at most capacity - 1 bytes of text, then NULs up to the capacity.
  void FixedString(std::string_view text, std::size_t capacity);
  std::size_t position() const { return pos_; }

 private:
  void Need(std::size_t n) const;
  std::uint8_t* out_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

class ByteReader {
 public:
  ByteReader(const std::uint8_t* in, std::size_t size) : in_(in), size_(size) {}
  std::uint8_t U8();
  std::int16_t I16();
  std::uint16_t U16();
  std::int32_t I32();
  double Real6();
  Datum Date();
  std::string FixedString(std::size_t capacity);  // throws RecordDecodeError without NUL
  std::size_t position() const { return pos_; }

 private:
  void Need(std::size_t n) const;
  const std::uint8_t* in_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace tresolin
