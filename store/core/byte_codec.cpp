/*
 * Moves record fields between typed values and a buffer at a running position. The basic calls
 * check the remaining room through Need before touching the buffer, then advance; I16 and Date
 * build on them. The bytes carry no field tags, so a record must be read in the order and with the
 * capacities it was written with.
 */
#include "store/core/byte_codec.h"

#include <cstring>

#include "store/core/real6.h"

namespace tresolin {

// Running out of room while writing is a programming error, hence logic_error; the reader reports
// damaged data instead.
void ByteWriter::Need(std::size_t n) const {
  if (pos_ + n > size_) throw std::logic_error("record field beyond the record size");
}
void ByteWriter::U8(std::uint8_t v) {
  Need(1);
  out_[pos_++] = v;
}
void ByteWriter::U16(std::uint16_t v) {
  Need(2);
  out_[pos_++] = static_cast<std::uint8_t>(v & 0xFF);
  out_[pos_++] = static_cast<std::uint8_t>(v >> 8);
}
void ByteWriter::I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
void ByteWriter::I32(std::int32_t v) {
  Need(4);
  auto u = static_cast<std::uint32_t>(v);
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out_[pos_++] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}
void ByteWriter::Real6(double v) {
  Need(6);
  // The position moves only after encoding, so an overflow exception leaves it at this field.
  EncodeReal6(v, out_ + pos_);
  pos_ += 6;
}
void ByteWriter::Date(const Datum& d) {
  I16(d.Tag);
  I16(d.Monat);
  I16(d.Jahr);
}
void ByteWriter::FixedString(std::string_view text, std::size_t capacity) {
  Need(capacity);
  // The capacity must be at least 1. "ABCDEF" with capacity 4 keeps "ABC" and one NUL.
  std::size_t n = std::min(text.size(), capacity - 1);
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) n = std::min(n, nul);
  std::memcpy(out_ + pos_, text.data(), n);
  std::memset(out_ + pos_ + n, 0, capacity - n);
  pos_ += capacity;
}

void ByteReader::Need(std::size_t n) const {
  if (pos_ + n > size_) throw RecordDecodeError("record shorter than its fields");
}
std::uint8_t ByteReader::U8() {
  Need(1);
  return in_[pos_++];
}
std::uint16_t ByteReader::U16() {
  Need(2);
  auto v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}
std::int16_t ByteReader::I16() { return static_cast<std::int16_t>(U16()); }
std::int32_t ByteReader::I32() {
  Need(4);
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return static_cast<std::int32_t>(u);
}
double ByteReader::Real6() {
  Need(6);
  double v = DecodeReal6(in_ + pos_);
  pos_ += 6;
  return v;
}
Datum ByteReader::Date() {
  Datum d;
  // Separate statements fix the reading order to match the writer's.
  d.Tag = I16();
  d.Monat = I16();
  d.Jahr = I16();
  return d;
}
std::string ByteReader::FixedString(std::size_t capacity) {
  Need(capacity);
  const auto* begin = reinterpret_cast<const char*>(in_ + pos_);
  const void* nul = std::memchr(begin, 0, capacity);
  if (nul == nullptr) throw RecordDecodeError("text field without its end mark");
  std::string text(begin, static_cast<const char*>(nul));
  // Skips the whole field, not just the text found.
  pos_ += capacity;
  return text;
}

}  // namespace tresolin
