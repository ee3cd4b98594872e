#include "btx/core/captured_text.h"

#include <algorithm>
#include <cstring>

#include "store/core/text.h"

namespace tresolin {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

ReadHandle OpenCaptured(FileSystem& fs, const std::filesystem::path& path) {
  try {
    return ReadHandle(fs, path);
  } catch (const IoError& e) {
    throw CapturedFileError(e.code(), e.path(), e.operation(), e.what());
  }
}

}  // namespace

CapturedLineReader::CapturedLineReader(FileSystem& fs, const std::filesystem::path& path)
    : handle_(OpenCaptured(fs, path)), path_(path), size_(handle_.Size()), buffer_(kBufferSize) {}

bool CapturedLineReader::Fill() {
  if (pos_ < len_) return true;
  if (offset_ >= size_) return false;
  std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), size_ - offset_));
  try {
    handle_.ReadAt(offset_, buffer_.data(), count);
  } catch (const IoError& e) {
    throw CapturedFileError(e.code(), e.path(), e.operation(), e.what());
  }
  offset_ += count;
  pos_ = 0;
  len_ = count;
  return true;
}

bool CapturedLineReader::Next(std::string& line) {
  line.clear();
  if (!Fill()) return false;
  while (Fill()) {
    const std::uint8_t* begin = buffer_.data() + pos_;
    const std::uint8_t* end = buffer_.data() + len_;
    const std::uint8_t* stop =
        std::find_if(begin, end, [](std::uint8_t c) { return c == '\n' || c == '\r'; });
    std::size_t room = kMaxCapturedLineLength - line.size();
    std::size_t take = std::min<std::size_t>(room, static_cast<std::size_t>(stop - begin));
    line.append(reinterpret_cast<const char*>(begin), take);
    pos_ += static_cast<std::size_t>(stop - begin);
    if (stop == end) continue;
    // A line end: CR LF counts as one, also when the LF starts the next buffer.
    bool cr = *stop == '\r';
    ++pos_;
    if (cr && Fill() && buffer_[pos_] == '\n') ++pos_;
    return true;
  }
  return true;  // the last line has no line end
}

std::string_view CutField(std::string_view line, int start, int end) {
  if (start < 0) start = 0;
  if (end <= start || static_cast<std::size_t>(start) >= line.size()) return {};
  return line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::optional<double> ReadPriceText(std::string_view text) {
  // The shared input rule replaces the first comma before reading. That gives the same result:
  // a comma before the point where reading stops would itself have stopped it.
  return ParseNumber(text);
}

std::optional<Datum> ReadDateText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Datum d = ParseDatum(text, true);
  if (d.Tag <= 0) return std::nullopt;
  return d;
}

}  // namespace tresolin
