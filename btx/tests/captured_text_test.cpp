/*
 * Checks the lowest layer of price capture: splitting a captured file into lines, cutting columns
 * out of a line, and reading the cut text as a price or a date. The line tests write a file into a
 * temporary home and pull lines from CapturedLineReader until Next returns false. The text tests
 * call the cutting and reading functions directly, with no file involved.
 */
#include "btx/core/captured_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/core/text.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
  testing::TempHome t;
  t.Write("x.kur", bytes);
  CapturedLineReader r(t.fs(), t.root() / "x.kur");
  std::vector<std::string> out;
  std::string line;
  while (r.Next(line)) out.push_back(line);
  return out;
}

using V = std::vector<std::string>;

TEST(CapturedLines, LineEndsOfEveryKind) {
  struct Case {
    std::string bytes;
    V lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},  // a lone CR, then CR LF
      {"a\n\rb", {"a", "", "b"}},    // LF CR is two line ends
      {std::string("x\0y\n\xff\x80", 6), {std::string("x\0y", 3), "\xff\x80"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

TEST(CapturedLines, LongLinesKeep255CharactersAndCrLfMaySpanBuffers) {
  // Index 254 is the last character kept and 255 the first one dropped, so the two marks reveal a
  // limit that is off by one.
  std::string first(300, 'a');
  first[254] = 'E';
  first[255] = 'X';
  // A CR LF whose LF starts the next read buffer (64 KiB) is still one line end.
  std::string filler(64 * 1024 - 1 - 302, 'f');
  // The first line takes 302 bytes with its CR LF and the filler 65233, so the second CR is byte
  // 65535, the last of the first 64 KiB, and its LF opens the next buffer.
  std::string bytes = first + "\r\n" + filler + "\r\nlast";
  V lines = Lines(bytes);
  // The rest of an overlong line is dropped and does not turn up as a line of its own.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0].back(), 'E');
  EXPECT_EQ(lines[1], filler.substr(0, 255));
  EXPECT_EQ(lines[2], "last");
}

// Records the largest single read, to show that a file is never read whole.
class ReadSizeRecorder : public PosixFileSystem {
 public:
  // Notes the size asked for, then lets the real file system do the reading.
  void ReadAt(Handle h, const std::filesystem::path& path, std::uint64_t offset, std::uint8_t* out,
              std::size_t count) override {
    largest = std::max(largest, count);
    PosixFileSystem::ReadAt(h, path, offset, out, count);
  }
  std::size_t largest = 0;
};

TEST(CapturedLines, LargeFilesAreReadInPieces) {
  testing::TempHome t;
  std::string page;
  for (int i = 0; i < 40000; ++i) page += "  Zeile " + std::to_string(i) + " mit etwas Text\r\n";
  t.Write("gross.kur", page);
  ReadSizeRecorder fs;
  // The reader gets the recorder in place of the home's own file system, so its reads are the ones
  // measured.
  CapturedLineReader r(fs, t.root() / "gross.kur");
  std::string line, last;
  std::size_t count = 0;
  while (r.Next(line)) ++count, last = line;
  EXPECT_EQ(count, 40000u);
  EXPECT_EQ(last, "  Zeile 39999 mit etwas Text");
  EXPECT_GT(page.size(), 1000000u);
  EXPECT_LE(fs.largest, 64u * 1024);
}

TEST(CapturedLines, MissingFileIsACapturedFileError) {
  testing::TempHome t;
  // The constructor itself throws, before a line is asked for.
  EXPECT_THROW(CapturedLineReader(t.fs(), t.root() / "fehlt.kur"), CapturedFileError);
}

TEST(CapturedText, FieldsStopAtTheLineEnd) {
  EXPECT_EQ(CutField("0123456789", 2, 5), "234");
  EXPECT_EQ(CutField("0123456789", 8, 12), "89");
  EXPECT_EQ(CutField("0123456789", 10, 12), "");
  EXPECT_EQ(CutField("0123456789", 5, 5), "");
  EXPECT_EQ(CutField("0123456789", 6, 3), "");
  // Both functions must agree on ranges that reach past the 10 characters too. Reversed ranges are
  // left out here; the check above covers one for CutField alone.
  for (int start = 0; start < 14; ++start)
    for (int end = start; end < 14; ++end)
      EXPECT_EQ(CutField("0123456789", start, end), ColumnText("0123456789", start, end));
}

TEST(CapturedText, PriceTextRule) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"  123,50", 123.5}, {"  98.5", 98.5}, {"-1", -1.0},  {"+2.5e2", 250.0}, {"12,", 12.0},
      {"1.234,50", {}},    {"12,5 ", {}},    {"-", {}},     {"", {}},          {"n.a.", {}},
      {"12 5", {}},        {"1,2,3", {}},    {"1e999", {}}, {"1e", {}},
  };
  // "12," is accepted because its comma becomes a point and "12." is a number. "1,2,3" becomes
  // "1.2,3" and stops at the second comma, and "1e999" is too large for a double.
  for (const auto& c : cases) EXPECT_EQ(ReadPriceText(c.text), c.value) << c.text;
  // The given length keeps the NUL in the text; reading it as a C string would see only "12" and
  // accept it.
  EXPECT_EQ(ReadPriceText(std::string("12\0", 3)), std::nullopt);
}

TEST(CapturedText, DateTextIsStrictAndNeverEmpty) {
  EXPECT_EQ(ReadDateText("24.03.94"), (Datum{24, 3, 1994}));
  EXPECT_EQ(ReadDateText("12.03.1994"), (Datum{12, 3, 1994}));
  EXPECT_EQ(ReadDateText("31.02.94"), std::nullopt);
  EXPECT_EQ(ReadDateText(""), std::nullopt);
  EXPECT_EQ(ReadDateText("  "), std::nullopt);
  // Here too the length of 7 carries a NUL into the text, right after the day.
  EXPECT_EQ(ReadDateText(std::string("1\0.2.94", 7)), std::nullopt);
}

}  // namespace
}  // namespace tresolin
