// Writing a changed record back in place the way the old program did: only the bytes of the
// fields that changed are replaced. Everything else stays as it was on disk, also what our
// encoder would write differently (the rest of an older, longer name after a NUL, a six-byte
// real in another form of the same value).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tresolin {

// `before` and `after` are the record encoded as it was read and as it is to be written; every
// byte in which they differ is taken from `after` into `on_disk`.
inline void PatchChangedBytes(std::uint8_t* on_disk, const std::uint8_t* before, const std::uint8_t* after,
                              std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (before[i] != after[i]) on_disk[i] = after[i];
}

}  // namespace tresolin
