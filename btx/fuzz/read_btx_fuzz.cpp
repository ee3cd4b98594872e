// Fuzz target for reading captured files: the first bytes of the input make a small description
// (date and price identifications with any columns, lines and reference texts), the rest is the
// captured file. The file is served from memory so that no run touches the disk.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "btx/core/btx_reading.h"
#include "btx/core/description_editor.h"
#include "store/core/byte_codec.h"
#include "store/core/io_error.h"

namespace {

using tresolin::FileStat;
using tresolin::FileSystem;

// Serves one file, read-only.
class MemoryFile : public FileSystem {
 public:
  MemoryFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  FileStat Stat(const std::filesystem::path&) override { return {true, false, size_}; }
  std::vector<std::string> ListDirectory(const std::filesystem::path&) override { return {}; }
  OpenFile OpenRead(const std::filesystem::path&) override { return {3, size_}; }
  void ReadAt(Handle, const std::filesystem::path& p, std::uint64_t offset, std::uint8_t* out,
              std::size_t count) override {
    if (offset > size_ || count > size_ - offset) throw tresolin::IoError(100, p.string(), "read");
    std::memcpy(out, data_ + offset, count);
  }
  Handle CreateNew(const std::filesystem::path&) override { throw std::logic_error("read only"); }
  void Write(Handle, const std::filesystem::path&, tresolin::ByteView) override {
    throw std::logic_error("ro");
  }
  void Sync(Handle, const std::filesystem::path&) override {}
  void Close(Handle) override {}
  void Rename(const std::filesystem::path&, const std::filesystem::path&) override {
    throw std::logic_error("ro");
  }
  void Remove(const std::filesystem::path&) override { throw std::logic_error("ro"); }
  void SyncDirectory(const std::filesystem::path&) override {}
  void CreateDirectory(const std::filesystem::path&) override { throw std::logic_error("ro"); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace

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
  MemoryFile file(data + pos, size - pos);
  tresolin::BtxReading r = tresolin::ReadBtxFile(d, file, "captured.kur");
  // What must hold for any input.
  if (r.read_prices != static_cast<int>(r.results.size()) ||
      r.price_errors + r.date_errors != static_cast<int>(r.errors.size()) ||
      r.read_prices + r.price_errors + r.superfluous != static_cast<int>(d.prices.size()))
    __builtin_trap();
  for (const auto& e : r.errors)
    if (e.Text.size() > tresolin::kLesefehlerTextLength) __builtin_trap();
  return 0;
}
