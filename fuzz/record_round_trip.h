// What every record decoder must do with any bytes: refuse them with RecordDecodeError, or decode
// a record whose encoding decodes to the same record again, byte for byte. Any other exception or
// a difference ends the run as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/core/byte_codec.h"

namespace tresolin::fuzz {

template <std::size_t kSize, typename Decode, typename Encode>
void CheckRecords(const std::uint8_t* data, std::size_t size, Decode decode, Encode encode) {
  for (std::size_t at = 0; at + kSize <= size; at += kSize) {
    std::vector<std::uint8_t> once(kSize), twice(kSize);
    try {
      encode(decode(data + at), once.data());
    } catch (const RecordDecodeError&) {
      continue;
    }
    encode(decode(once.data()), twice.data());
    if (once != twice) __builtin_trap();
  }
}

}  // namespace tresolin::fuzz
