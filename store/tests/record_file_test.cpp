/*
 * Checks the operations on files of fixed-size records: delete, insert a gap, append, rewrite,
 * count and read. Records are addressed by a zero-based index, so record i starts at byte i *
 * size, and names are relative to the data home. Each test writes a file directly, runs the
 * operation and compares the bytes left on disk. Failures arrive as an IoError with a code and a
 * path, and the last tests cover how the code is chosen.
 */
#include "store/core/record_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

// n records of `size` bytes, record i filled with the byte i.
std::string Records(int n, std::size_t size) {
  // Distinct fill bytes make a lost, doubled or swapped record visible; this works for up to 256
  // records.
  std::string s;
  for (int i = 0; i < n; ++i) s.append(size, static_cast<char>(i));
  return s;
}

TEST(RecordFile, DeleteRecordMovesTheTailDown) {
  testing::TempHome t;
  t.Write("daten/f", Records(5, 12));
  DeleteRecord(t.home(), "daten/f", 1, 12);
  std::string expected = Records(5, 12);
  expected.erase(12, 12);
  EXPECT_EQ(t.Read("daten/f"), expected);
  DeleteRecord(t.home(), "daten/f", 3, 12);  // the last record: only truncates
  EXPECT_EQ(t.Read("daten/f"), expected.substr(0, 36));
  DeleteRecord(t.home(), "daten/f", 7, 12);  // beyond the end: unchanged
  EXPECT_EQ(t.Read("daten/f"), expected.substr(0, 36));
}

TEST(RecordFile, InsertRecordGapKeepsEveryRecord) {
  testing::TempHome t;
  t.Write("daten/f", Records(200, 12));
  InsertRecordGap(t.home(), "daten/f", 10, 12);
  std::string after = t.Read("daten/f");
  // The 190 records behind the gap move up by just 12 bytes, so source and target overlap. The
  // content of the gap itself, bytes 120 to 131, is not checked.
  ASSERT_EQ(after.size(), 201u * 12);
  const std::string before = Records(200, 12);
  EXPECT_EQ(after.substr(0, 120), before.substr(0, 120));
  EXPECT_EQ(after.substr(132), before.substr(120));  // records 10-199 now at 11-200
  InsertRecordGap(t.home(), "daten/f", 201, 12);     // at the end: nothing moves
  EXPECT_EQ(t.Read("daten/f").size(), 201u * 12);
}

TEST(RecordFile, AppendAndRewrite) {
  testing::TempHome t;
  t.Write("daten/f", "");
  // The length of the buffer is the record size here, and the returned index is the count before
  // the append.
  const Bytes a(6, 'a'), b(6, 'b');
  EXPECT_EQ(AppendRecord(t.home(), "daten/f", a), 0u);
  EXPECT_EQ(AppendRecord(t.home(), "daten/f", a), 1u);
  RewriteRecord(t.home(), "daten/f", 0, b);
  EXPECT_EQ(t.Read("daten/f"), "bbbbbbaaaaaa");
  EXPECT_EQ(RecordCount(t.home(), "daten/f", 6), 2u);
}

TEST(RecordFile, ErrorsCarryTheClassicNumbers) {
  testing::TempHome t;
  // 13 bytes are no whole number of 12-byte records, so counting must fail instead of rounding
  // down to 1.
  t.Write("daten/bad", std::string(13, 'x'));
  const struct {
    const char* name;
    int code;
  } cases[] = {{"daten/missing", kFileNotFound}, {"nichtda/x", kPathNotFound}, {"daten/bad", kReadError}};
  for (const auto& c : cases) {
    try {
      RecordCount(t.home(), c.name, 12);
      ADD_FAILURE() << c.name;
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
      EXPECT_NE(e.path().find(c.name), std::string::npos);
    }
  }
  // A read of 26 bytes from a file of 13 must throw, not return a short record.
  EXPECT_THROW(ReadRecordAt(t.home(), "daten/bad", 0, 13 * 2), IoError);
}

TEST(RecordFile, SystemErrorsMapToTheClassicErrorNumbers) {
  // The tests run as root, where no permission is ever refused: the mapping itself is checked.
  const struct {
    int err;
    // Decides between read and write error for the same errno, as the two EIO rows show.
    bool writing;
    int code;
  } cases[] = {
      {ENOENT, false, kFileNotFound}, {ENOTDIR, false, kPathNotFound}, {EACCES, true, kAccessDenied},
      {EPERM, true, kAccessDenied},   {EROFS, true, kAccessDenied},    {EEXIST, true, kAccessDenied},
      {EISDIR, false, kAccessDenied}, {EIO, false, kReadError},        {EIO, true, kWriteError},
      {ENOSPC, true, kWriteError},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IoErrorCodeFromErrno(c.err, c.writing), c.code)
        << std::strerror(c.err) << (c.writing ? " writing" : "");
}

TEST(RecordFile, NoPermissionIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  testing::TempHome t;
  t.Write("daten/f", Records(2, 6));
  // Only the directory loses its write permission, f keeps its own. The append must therefore
  // depend on write access to the directory.
  std::filesystem::permissions(t.root() / "daten",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  try {
    AppendRecord(t.home(), "daten/f", Bytes(6, 1));
    ADD_FAILURE();
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), kAccessDenied);
  }
  // A refused append leaves the old content whole.
  EXPECT_EQ(t.Read("daten/f"), Records(2, 6));
}

}  // namespace
}  // namespace tresolin
