/*
 * Stores descriptions in a data home, without any window, and checks both what the functions
 * return and the bytes on disk. A description is a name record plus a price file and a date file
 * carrying its number. The number is its position, so a deletion has to move the files of the
 * later ones down, and the tests follow them by content. The rest covers interrupted deletions,
 * removing a security, the limits on count and name length, missing files and the consistency
 * check.
 */
#include "btx/core/descriptions.h"

#include <gtest/gtest.h>

#include "btx/tests/btx_test_support.h"
#include "store/core/io_error.h"
#include "store/core/record_file.h"
#include "store/testing/crash_loop.h"

namespace tresolin {
namespace {

using testing::Kennung;

// Columns are start inclusive, end exclusive. The entry carries no line number; saving takes it
// from the entry's index in the vector.
ZeilenEintrag DateLine(int start, int end) {
  ZeilenEintrag e;
  e.Status = Zeilenstatus::Datum;
  e.KursStart = static_cast<std::uint8_t>(start);
  e.KursEnde = static_cast<std::uint8_t>(end);
  return e;
}

class Descriptions : public ::testing::Test {
 protected:
  // Description `name` with one date line 0 and, on line 1, a price line for security papier.
  int SaveSimple(const std::string& name, int papier) {
    // The name also serves as the reference text, so descriptions made here differ in their bytes
    // and can be recognised after their files have been renamed.
    std::vector<ZeilenEintrag> lines(2);
    lines[0] = DateLine(0, 8);
    lines[1] = PriceLineEntry(Kennung(papier, name, 0, 20, 28));
    return SaveDescription(h.home(), -1, name, {}, lines);
  }
  testing::BtxHome h;
};

TEST_F(Descriptions, SaveWritesUnmatchedFirstThenLinesInOrder) {
  // One entry per sample line; those left as they are count as plain and produce no record. The
  // order in which the others are filled does not matter, only their index.
  std::vector<ZeilenEintrag> lines(14);
  lines[3] = DateLine(5, 13);
  lines[12] = PriceLineEntry(Kennung(4, "BASF", 0, 30, 38, 12));
  lines[9] = DateLine(0, 10);
  KurskennungRecord unmatched = Kennung(7, "BAYER", 2, 30, 38);
  int n = SaveDescription(h.home(), -1, "Kurse FAZ", std::span(&unmatched, 1), lines);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ListDescriptions(h.home()), std::vector<std::string>{"Kurse FAZ"});

  Description d = LoadDescription(h.home(), 0);
  ASSERT_EQ(d.prices.size(), 2u);
  EXPECT_EQ(d.prices[0], unmatched);
  EXPECT_EQ(d.prices[1], Kennung(4, "BASF", 0, 30, 38, 12));
  // The third value is the index in the vector, 3 and 9, so the dates come out in line order.
  EXPECT_EQ(d.dates, (std::vector<DatumkennungRecord>{{5, 13, 3}, {0, 10, 9}}));
  // The bytes: two 38-byte records, two 6-byte records.
  EXPECT_EQ(h.Read("daten/BTXBESKU.0").size(), 76u);
  EXPECT_EQ(h.Read("daten/BTXBESDA.0").size(), 12u);
  // Record 1 starts at byte 38, so this is byte 71 of the file.
  EXPECT_EQ(h.Read("daten/BTXBESKU.0")[38 + 33], 5);  // Kennbyte of the line entry
}

TEST_F(Descriptions, EmptyDescriptionsAndSavingInPlace) {
  // Even without entries both files are created, at zero length, since loading treats a missing
  // file as an error.
  EXPECT_EQ(SaveDescription(h.home(), -1, "leer", {}, {}), 0);
  EXPECT_TRUE(h.Exists("daten/BTXBESKU.0"));
  EXPECT_EQ(h.Read("daten/BTXBESKU.0"), "");
  EXPECT_EQ(h.Read("daten/BTXBESDA.0"), "");

  SaveSimple("zweite", 3);
  std::vector<ZeilenEintrag> lines = {DateLine(1, 9)};
  // Passing a number instead of -1 replaces that description: it gets the new name and content and
  // keeps its place.
  EXPECT_EQ(SaveDescription(h.home(), 0, "umbenannt", {}, lines), 0);
  EXPECT_EQ(ListDescriptions(h.home()), (std::vector<std::string>{"umbenannt", "zweite"}));
  EXPECT_EQ(LoadDescription(h.home(), 0).dates.size(), 1u);
  EXPECT_EQ(DescriptionName(h.home(), 1), "zweite");
  EXPECT_EQ(FindDescriptionByName(h.home(), "zweite"), 1);
  // The name must match exactly, including upper and lower case.
  EXPECT_FALSE(FindDescriptionByName(h.home(), "Zweite"));
  // The reserved record stays in place.
  EXPECT_EQ(h.Read("daten/BTXBESNA.DAT").substr(0, 8), "Tresolin");
}

TEST_F(Descriptions, DeletingRenumbersTheLaterOnes) {
  SaveSimple("null", 10);
  SaveSimple("eins", 11);
  SaveSimple("zwei", 12);
  std::string eins_ku = h.Read("daten/BTXBESKU.1"), zwei_ku = h.Read("daten/BTXBESKU.2");
  std::string zwei_da = h.Read("daten/BTXBESDA.2");

  DeleteDescription(h.home(), 0);
  EXPECT_EQ(ListDescriptions(h.home()), (std::vector<std::string>{"eins", "zwei"}));
  // Two names are left, and the reserved record in front makes three records of 41 bytes.
  EXPECT_EQ(h.Read("daten/BTXBESNA.DAT").size(), 3u * 41);
  EXPECT_EQ(h.Read("daten/BTXBESKU.0"), eins_ku);
  EXPECT_EQ(h.Read("daten/BTXBESKU.1"), zwei_ku);
  EXPECT_EQ(h.Read("daten/BTXBESDA.1"), zwei_da);
  // The files move down by one, so the highest number must disappear and leave nothing behind.
  EXPECT_FALSE(h.Exists("daten/BTXBESKU.2"));
  EXPECT_FALSE(h.Exists("daten/BTXBESDA.2"));

  DeleteDescription(h.home(), 1);  // the last one: nothing to rename
  EXPECT_EQ(ListDescriptions(h.home()), std::vector<std::string>{"eins"});
  EXPECT_EQ(h.Read("daten/BTXBESKU.0"), eins_ku);
  EXPECT_FALSE(h.Exists("daten/BTXBESKU.1"));
}

TEST_F(Descriptions, ADeletionInterruptedAtAnyStepIsFinishedAtTheNextStart) {
  auto fixture = [](testing::TempHome& t) {
    EnsureCentralFiles(t.home());
    for (int i = 0; i < 4; ++i) {
      std::vector<ZeilenEintrag> lines(static_cast<std::size_t>(i + 1));
      lines[static_cast<std::size_t>(i)] = DateLine(0, 8);  // description i: its date on line i
      SaveDescription(t.home(), -1, "d" + std::to_string(i), {}, lines);
    }
  };
  for (testing::FaultMode mode : {testing::FaultMode::kOneStep, testing::FaultMode::kCrash}) {
    const std::uint64_t steps = testing::ForEachFailingStep(
        mode, fixture, [](const DataHome& crashing) { DeleteDescription(crashing, 1); },
        [](testing::TempHome& t, const testing::StepRun& run) {
          SCOPED_TRACE(run.Describe());
          // Recovery has to run before anything is read, because an interrupted deletion may have
          // moved only some of the files.
          RecoverBtxFiles(t.home());
          auto names = ListDescriptions(t.home());
          // Either nothing happened yet (the intent was not written) or the deletion is complete.
          bool untouched = names.size() == 4;
          if (untouched) {
            EXPECT_EQ(names, (std::vector<std::string>{"d0", "d1", "d2", "d3"}));
          } else {
            ASSERT_EQ(names, (std::vector<std::string>{"d0", "d2", "d3"}));
          }
          for (int n = 0; n < static_cast<int>(names.size()); ++n) {
            // The number the description had before. With description 1 gone, 0 stays 0, while 1
            // was 2 and 2 was 3.
            int was = untouched || n == 0 ? n : n + 1;
            EXPECT_EQ(LoadDescription(t.home(), n).dates, (std::vector<DatumkennungRecord>{{0, 8, was}}))
                << n;
            EXPECT_EQ(LoadPriceIds(t.home(), n).size(), 0u);
          }
          EXPECT_EQ(t.Exists("daten/BTXBESKU.3"), untouched);
          EXPECT_EQ(t.Exists("daten/BTXBESDA.3"), untouched);
          // Must be gone in both outcomes, so that no trace of the deletion is left for a later
          // start.
          EXPECT_FALSE(t.Exists("daten/BTXBESNA.del"));
        });
    // Guards against a loop that never interrupted anything and so proved nothing.
    EXPECT_GT(steps, 1u);
  }
}

TEST_F(Descriptions, FilesWrittenInOtherLetterCaseAreFound) {
  SaveSimple("null", 1);
  SaveSimple("eins", 2);
  std::filesystem::rename(h.root() / "daten/BTXBESKU.1", h.root() / "daten/btxbesku.1");
  EXPECT_EQ(LoadDescription(h.home(), 1).prices[0].Papier, 2);
  // Here the deletion itself must find the lower-case file, as it becomes the file of description
  // 0.
  DeleteDescription(h.home(), 0);
  EXPECT_EQ(LoadDescription(h.home(), 0).prices[0].Papier, 2);
}

TEST_F(Descriptions, RemovingASecurityKeepsTheOtherEntriesInOrder) {
  std::vector<ZeilenEintrag> lines = {PriceLineEntry(Kennung(17, "A", 0, 5, 9)),
                                      PriceLineEntry(Kennung(17, "B", 0, 5, 9)),
                                      PriceLineEntry(Kennung(4, "C", 0, 5, 9))};
  SaveDescription(h.home(), -1, "erste", {}, lines);
  SaveSimple("zweite", 4);
  std::string untouched = h.Read("daten/BTXBESKU.1");

  // The result counts removed records, not descriptions: both belong to "erste".
  EXPECT_EQ(RemoveSecurityFromDescriptions(h.home(), 17), 2);
  auto left = LoadPriceIds(h.home(), 0);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Papier, 4);
  EXPECT_EQ(h.Read("daten/BTXBESKU.1"), untouched);
  EXPECT_EQ(RemoveSecurityFromDescriptions(h.home(), 17), 0);
}

TEST_F(Descriptions, RemovingASecurityLeavesTheOtherRecordsByteForByte) {
  SaveDescription(h.home(), -1, "alt", {},
                  std::vector<ZeilenEintrag>{PriceLineEntry(Kennung(17, "A", 0, 5, 9)),
                                             PriceLineEntry(Kennung(4, "B", 0, 5, 9)),
                                             PriceLineEntry(Kennung(17, "C", 0, 5, 9))});
  // Record 1 as an older program leaves it: the rest of a longer reference text after the NUL,
  // and a factor of zero whose fraction bytes are not all zero.
  std::string bytes = h.Read("daten/BTXBESKU.0");
  ASSERT_EQ(bytes.size(), 3u * KurskennungRecord::kSize);
  std::string record = bytes.substr(KurskennungRecord::kSize, KurskennungRecord::kSize);
  // The reference text starts at byte 4 of the record. "B" and its NUL stay at 4 and 5, and the
  // leftovers go in from 6. The explicit length is needed because the literal contains a NUL.
  record.replace(4 + 2, 5, "RSE\0X", 5);  // "B", NUL, then "RSE", NUL, "X"
  record.replace(27, 6, "\x00\x11\x22\x33\x44\x00", 6);
  bytes.replace(KurskennungRecord::kSize, KurskennungRecord::kSize, record);
  h.Write("daten/BTXBESKU.0", bytes);
  // Decoding stops at the NUL, so the leftovers do not show in the decoded record. Writing decoded
  // records back could lose them, hence the comparison of raw bytes below.
  ASSERT_EQ(LoadPriceIds(h.home(), 0)[1].RefText, "B");

  EXPECT_EQ(RemoveSecurityFromDescriptions(h.home(), 17), 2);
  EXPECT_EQ(h.Read("daten/BTXBESKU.0"), record);
}

TEST_F(Descriptions, TheThousandAndFirstIsRefusedWithoutWriting) {
  // 1000 names (the files of the others do not matter for the count).
  Bytes names(41 * 1001, 0);
  WriteDataFile(h.home(), files::kBtxBesNaDat, names);
  EXPECT_THROW(SaveDescription(h.home(), -1, "zu viel", {}, {}), TooManyDescriptions);
  // A name of 41 characters would fill its 41-byte record completely and is refused, even when
  // replacing an existing description.
  EXPECT_THROW(SaveDescription(h.home(), 0, std::string(41, 'n'), {}, {}), std::length_error);
  EXPECT_EQ(h.Read("daten/BTXBESNA.DAT").size(), 41u * 1001);
  EXPECT_FALSE(h.Exists("daten/BTXBESKU.1000"));

  // Removes the last name, leaving 999 with the numbers 0 to 998, so the next one fits and gets
  // 999.
  DeleteRecord(h.home(), files::kBtxBesNaDat, 1000, 41);
  EXPECT_EQ(SaveDescription(h.home(), -1, "passt", {}, {}), 999);
}

TEST_F(Descriptions, MissingFilesAreFileErrors) {
  SaveSimple("null", 1);
  // The price file is still there; one missing file of the pair is enough to make loading fail.
  std::filesystem::remove(h.root() / "daten/BTXBESDA.0");
  EXPECT_THROW(LoadDescription(h.home(), 0), IoError);
  // Only description 0 exists, so number 1 lies past the end of the name file.
  EXPECT_THROW(DescriptionName(h.home(), 1), IoError);
}

TEST_F(Descriptions, CheckReportsBrokenDescriptions) {
  // Only the securities 0 and 1 exist, so the descriptions using them are in order and 9 is
  // unknown.
  h.AddSecurities({"A", "B"});
  SaveSimple("gut", 1);
  SaveSimple("fremd", 9);  // security 9 does not exist
  SaveSimple("ohne", 0);
  std::filesystem::remove(h.root() / "daten/BTXBESDA.2");
  // Date file out of order.
  std::vector<ZeilenEintrag> none;
  SaveDescription(h.home(), 0, "gut", {}, none, std::vector<DatumkennungRecord>{{0, 8, 5}, {0, 8, 3}});

  auto findings = CheckDescriptionFiles(h.home());
  ASSERT_EQ(findings.size(), 3u) << ::testing::PrintToString(findings);
  // Findings come in order of description number, each as file name, tab and message; records are
  // counted from 0.
  EXPECT_EQ(findings[0], "daten/BTXBESDA.0\trecord 1: line 3 is not after the line of the record before");
  EXPECT_EQ(findings[1], "daten/BTXBESKU.1\trecord 0: security 9 does not exist");
  EXPECT_EQ(findings[2], "daten/BTXBESDA.2\tmissing");
}

}  // namespace
}  // namespace tresolin
