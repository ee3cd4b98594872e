// Captured BTX text files come from programs outside ours: any bytes, CR LF, LF or CR line ends,
// a last line without a line end, lines of any length. This reads them line by line without ever
// holding more than one buffer of the file, and cuts fields out of a line by columns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/core/datum.h"
#include "store/core/file_system.h"
#include "store/core/io_error.h"

namespace tresolin {

// A line keeps at most this many characters; the rest of a longer line is skipped.
inline constexpr std::size_t kMaxCapturedLineLength = 255;

// A captured file that cannot be opened or read. It is an IoError, so callers that do not care
// treat it like any file error, while the capture dialogs can tell it apart from a damaged data
// file and report it without ending the program.
class CapturedFileError : public IoError {
 public:
  using IoError::IoError;
};

class CapturedLineReader {
 public:
  // Throws CapturedFileError when the file cannot be opened.
  CapturedLineReader(FileSystem& fs, const std::filesystem::path& path);
  // The next line without its line end (at most kMaxCapturedLineLength bytes, NUL bytes kept as
  // they are); false at the end of the file.
  bool Next(std::string& line);

 private:
  bool Fill();  // false at the end of the file
  ReadHandle handle_;
  std::filesystem::path path_;
  std::uint64_t size_ = 0;
  std::uint64_t offset_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

// ColumnText as a view into the line, since the reader cuts fields out of every line: the
// characters from column start up to (not including) column end; characters beyond the end of
// the line are absent, and a range that ends at or before its start is empty.
std::string_view CutField(std::string_view line, int start, int end);

// A price text: leading blanks, an optional sign, digits with an optional decimal point and
// fraction, an optional exponent, nothing after it; where reading stops at a comma, the comma is
// taken as the decimal point once.
std::optional<double> ReadPriceText(std::string_view text);

// A date text read strictly. An empty text (a field beyond the end of its line) is no date: it
// would otherwise read as the open date and silently stop everything that follows.
std::optional<Datum> ReadDateText(std::string_view text);

}  // namespace tresolin
