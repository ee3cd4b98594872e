// Fuzz target for reading captured files: the first bytes of the input make a small description
// (date and price identifications with any columns, lines and reference texts), the rest is the
// captured file. The file is served from memory so that no run touches the disk.
#include <cstddef>
#include <cstdint>

#include "btx/core/btx_reading.h"
#include "btx/core/description_editor.h"
#include "fuzz/memory_file_system.h"
#include "store/core/byte_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t dates = data[0] % 4, prices = data[1] % 8, pos = 2;
  tresolin::Description d;
  auto take = [&](std::size_t n) -> const std::uint8_t* {
    if (pos + n > size) return nullptr;
    const std::uint8_t* p = data + pos;
    pos += n;
    return p;
  };
  for (std::size_t i = 0; i < dates; ++i) {
    const std::uint8_t* p = take(3);
    if (!p) return 0;
    d.dates.push_back({p[0], p[1], p[2] % 16});
  }
  for (std::size_t i = 0; i < prices; ++i) {
    const std::uint8_t* p = take(tresolin::KurskennungRecord::kSize);
    if (!p) return 0;
    try {
      auto r = tresolin::DecodeKurskennung(p);
      r.Zeile = r.Zeile % 32;  // keep fixed lines within reach of small files
      d.prices.push_back(r);
    } catch (const tresolin::RecordDecodeError&) {
      return 0;
    }
  }
  tresolin::fuzz::MemoryFileSystem fs;
  fs.files["captured.kur"] = tresolin::Bytes(data + pos, data + size);
  tresolin::BtxReading r = tresolin::ReadBtxFile(d, fs, "captured.kur");
  // What must hold for any input.
  if (r.read_prices != static_cast<int>(r.results.size()) ||
      r.price_errors + r.date_errors != static_cast<int>(r.errors.size()) ||
      r.read_prices + r.price_errors + r.superfluous != static_cast<int>(d.prices.size()))
    __builtin_trap();
  for (const auto& e : r.errors)
    if (e.Text.size() > tresolin::kLesefehlerTextLength) __builtin_trap();
  return 0;
}
