/*
 * Checks the price files, one per security, holding fixed-size records of price and date.
 * StorePrices takes a batch of entries for mixed securities, and its result is compared with a
 * plain model that applies the same entries one by one. Other tests write files directly, to give
 * the readers long, empty, damaged or oddly spelled input. The batch readers are held to the
 * answers of the single-file readers, and failures are checked by error code and path.
 */
#include "store/core/price_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <random>

#include "store/core/record_file.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

Datum D(int t, int m, int j) {
  return {static_cast<std::int16_t>(t), static_cast<std::int16_t>(m), static_cast<std::int16_t>(j)};
}

// Writes the records in the order given, without sorting or checking, so tests can also build
// files that are out of order.
Bytes Encode(const std::vector<KursRecord>& records) {
  Bytes b(records.size() * KursRecord::kSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    EncodeKursRecord(records[i], b.data() + i * KursRecord::kSize);
  return b;
}

// The batch writer's rule applied entry by entry, written as plainly as possible.
std::vector<KursRecord> Reference(std::vector<KursRecord> file, const std::vector<PriceEntry>& entries) {
  for (const PriceEntry& e : entries) {
    // Scans back from the end, so p stops just behind the last record that is not later than the
    // entry. In an ascending file that is the insert position, and a record of the same date can
    // only be at p - 1.
    std::size_t p = file.size();
    while (p > 0 && DatumBefore(e.Datum, file[p - 1].Datum)) --p;
    // With p at 0 the entry precedes the whole file, and there is no record at p - 1 to look at.
    if (p > 0 && DatumEqual(file[p - 1].Datum, e.Datum)) {
      // A positive price replaces the record and exactly -1.0 deletes it. Zero and other negative
      // prices leave it alone.
      if (e.Kurs > 0)
        file[p - 1] = {e.Kurs, e.Datum};
      else if (e.Kurs == -1.0)
        file.erase(file.begin() + static_cast<std::ptrdiff_t>(p - 1));
    } else if (e.Kurs > 0) {
      file.insert(file.begin() + static_cast<std::ptrdiff_t>(p), {e.Kurs, e.Datum});
    }
  }
  return file;
}

class PriceFiles : public ::testing::Test {
 protected:
  // Storing prices does not create a missing file, so security 0 gets an empty one before each
  // test.
  void SetUp() override { CreatePriceFile(t.home(), 0); }
  std::vector<KursRecord> Prices(int n = 0) { return ReadAllPrices(t.home(), n); }
  testing::TempHome t;
};

TEST_F(PriceFiles, RecordLayout) {
  std::uint8_t b[12];
  EncodeKursRecord({10.0, D(24, 3, 1994)}, b);
  // Six bytes for the price, then day, month and year with two bytes each, low byte first: 0xCA +
  // 0x07 * 256 = 202 + 1792 = 1994.
  const std::uint8_t expected[12] = {0x84, 0, 0, 0, 0, 0x20, 24, 0, 3, 0, 0xCA, 0x07};
  EXPECT_EQ(std::memcmp(b, expected, 12), 0);
  EXPECT_EQ(PriceFileName(4711), "daten/kurse/kurs4711");
  EXPECT_EQ(PriceFileName(0), "daten/kurse/kurs0");
}

TEST_F(PriceFiles, StoreInsertsReplacesAndDeletes) {
  const std::vector<PriceEntry> first = {{0, 10.0, D(2, 1, 1995)}};
  StorePrices(t.home(), first);
  EXPECT_EQ(Prices(), (std::vector<KursRecord>{{10.0, D(2, 1, 1995)}}));

  // The entries are not in date order, and some share a date with an earlier one: 3.1. is inserted
  // at 11.0 and then kept, because the later 0.0 has no effect.
  const std::vector<PriceEntry> more = {
      {0, 12.0, D(4, 1, 1995)},   // after the last
      {0, 9.0, D(1, 1, 1995)},    // before every record
      {0, 11.0, D(3, 1, 1995)},   // in between
      {0, 10.5, D(2, 1, 1995)},   // replaces
      {0, 0.0, D(3, 1, 1995)},    // does nothing
      {0, -5.0, D(4, 1, 1995)},   // does nothing
      {0, -1.0, D(9, 9, 1999)},   // deleting a date without a price does nothing
      {0, 1e-45, D(5, 1, 1995)},  // too small for the file: would be a price of 0, so nothing
  };
  StorePrices(t.home(), more);
  EXPECT_EQ(Prices(),
            (std::vector<KursRecord>{
                {9.0, D(1, 1, 1995)}, {10.5, D(2, 1, 1995)}, {11.0, D(3, 1, 1995)}, {12.0, D(4, 1, 1995)}}));

  // The deletion takes out 10.5. On 3.1. the 13.0 replaces 11.0 and is itself replaced by 14.0.
  const std::vector<PriceEntry> remove = {
      {0, -1.0, D(2, 1, 1995)}, {0, 13.0, D(3, 1, 1995)}, {0, 14.0, D(3, 1, 1995)}};
  StorePrices(t.home(), remove);  // the last of several entries for one date wins
  EXPECT_EQ(Prices(),
            (std::vector<KursRecord>{{9.0, D(1, 1, 1995)}, {14.0, D(3, 1, 1995)}, {12.0, D(4, 1, 1995)}}));
}

TEST_F(PriceFiles, UnchangedFilesAreNotRewritten) {
  const std::vector<PriceEntry> e = {{0, 10.0, D(2, 1, 1995)}};
  StorePrices(t.home(), e);
  // Every write replaces the file, so an untouched file keeps its inode.
  auto inode = [&] {
    struct stat st {};
    ::stat((t.root() / "daten/kurse/kurs0").c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  // One entry names an existing date with a price that does nothing, the other deletes a date that
  // is not there. Neither changes a record, so the file must not be written.
  const std::vector<PriceEntry> nothing = {{0, 0.0, D(2, 1, 1995)}, {0, -1.0, D(5, 1, 1995)}};
  StorePrices(t.home(), nothing);
  EXPECT_EQ(inode(), before);
}

TEST_F(PriceFiles, BatchEqualsEntryByEntryForMixedSecurities) {
  // The fixed seed repeats the same rounds in each run, so the round number in a failure message
  // is enough to find it again.
  std::mt19937 gen(4711);
  auto rng = [&] { return static_cast<unsigned>(gen()); };
  for (int round = 0; round < 40; ++round) {
    std::vector<std::vector<KursRecord>> start(3);
    for (int n = 0; n < 3; ++n) {
      Datum d = D(1, 1, 1990);
      for (int i = 0, count = static_cast<int>(rng() % 30); i < count; ++i) {
        // Skips 0 to 2 days before a record. With the step after it, the dates rise strictly, with
        // gaps and without duplicates, as in a sound file.
        for (unsigned skip = rng() % 3; skip > 0; --skip) d = NextDay(d);
        start[n].push_back({1.0 + static_cast<double>(rng() % 1000) / 8.0, d});
        d = NextDay(d);
      }
      WriteDataFile(t.home(), PriceFileName(n), Encode(start[n]));
    }
    std::vector<PriceEntry> entries;
    // The deletion mark is listed twice so that it is drawn more often; 0.0 and -2.0 are the
    // prices without effect.
    const double kurse[] = {-1.0, -1.0, 0.0, -2.0, 5.5, 7.25, 100.0};
    for (int i = 0, count = static_cast<int>(rng() % 60); i < count; ++i) {
      Datum d = D(1, 1, 1990);
      // At most 69 days from the same first day as the files, so entries often hit existing dates,
      // fall into gaps or repeat a date within the batch.
      for (unsigned k = rng() % 70; k > 0; --k) d = NextDay(d);
      entries.push_back({static_cast<std::int16_t>(rng() % 3), kurse[rng() % 7], d});
    }
    StorePrices(t.home(), entries);
    for (int n = 0; n < 3; ++n) {
      // Picking out one security keeps the order of its entries, which matters because the last
      // entry for a date wins.
      std::vector<PriceEntry> mine;
      for (const PriceEntry& e : entries)
        if (e.Nummer == n) mine.push_back(e);
      EXPECT_EQ(Prices(n), Reference(start[n], mine)) << "round " << round << " security " << n;
    }
  }
}

TEST_F(PriceFiles, FileOutOfOrderFollowsTheBackwardScan) {
  // A damaged file whose dates are not ascending: the result is still what the rule gives.
  const std::vector<KursRecord> start = {{1.0, D(5, 1, 1995)}, {2.0, D(1, 1, 1995)}, {3.0, D(3, 1, 1995)}};
  // Written directly, since the records have to reach the disk in this order.
  WriteDataFile(t.home(), PriceFileName(0), Encode(start));
  // Traced: 2.1. stops behind 1.1. and is inserted there, giving 5, 1, 2, 3. Deleting 5.1.
  // compares with the last record, 3.1., stops at once and finds no equal date, so the first
  // record stays. The 6.0 is then appended, and 5.1. occurs twice.
  const std::vector<PriceEntry> entries = {
      {0, 4.0, D(2, 1, 1995)}, {0, -1.0, D(5, 1, 1995)}, {0, 6.0, D(5, 1, 1995)}};
  StorePrices(t.home(), entries);
  EXPECT_EQ(Prices(), Reference(start, entries));
}

TEST_F(PriceFiles, FindPriceByBinarySearch) {
  std::vector<KursRecord> records;
  Datum d = D(1, 1, 1994);
  for (int i = 0; i < 777; ++i) {
    records.push_back({1.0 + i, d});
    // The free day after each record gives a date to miss between any two neighbours, and behind
    // the last one as well.
    d = NextDay(NextDay(d));  // every second day
  }
  WriteDataFile(t.home(), PriceFileName(0), Encode(records));
  for (std::size_t i = 0; i < records.size(); ++i) {
    ASSERT_EQ(FindPrice(t.home(), 0, records[i].Datum), records[i].Kurs) << i;
    EXPECT_FALSE(FindPrice(t.home(), 0, NextDay(records[i].Datum))) << i;
  }
  EXPECT_FALSE(FindPrice(t.home(), 0, D(31, 12, 1993)));
  EXPECT_EQ(FirstPrice(t.home(), 0), records.front());
  EXPECT_EQ(LastPrice(t.home(), 0), records.back());
  EXPECT_EQ(ReadPrice(t.home(), 0, 100), records[100]);
  CreatePriceFile(t.home(), 1);
  // An empty file means no price, without an error; a missing file is an error, as the next test
  // shows.
  EXPECT_FALSE(FindPrice(t.home(), 1, D(1, 1, 1994)));
  EXPECT_FALSE(LastPrice(t.home(), 1));
}

TEST_F(PriceFiles, MissingPriceFileIsAnErrorAndNothingIsWritten) {
  // Security 0 has its file and comes first, but security 5 has none. The failure must be noticed
  // before anything is written for security 0.
  const std::vector<PriceEntry> e = {{0, 10.0, D(2, 1, 1995)}, {5, 10.0, D(2, 1, 1995)}};
  try {
    StorePrices(t.home(), e);
    ADD_FAILURE();
  } catch (const IoError& err) {
    EXPECT_EQ(err.code(), kFileNotFound);
  }
  EXPECT_EQ(PriceCount(t.home(), 0), 0u);
  EXPECT_THROW(FindPrice(t.home(), 5, D(2, 1, 1995)), IoError);
  DeletePriceFile(t.home(), 0);
  EXPECT_FALSE(t.Exists("daten/kurse/kurs0"));
}

// The readers of every security's prices find files copied with other letter case (folder and
// file names), whichever comes first, and give what the single-file reader gives.
TEST(PriceFileBatches, FilesInAnyLetterCase) {
  testing::TempHome t(false);
  const std::vector<KursRecord> three = {{1.5, D(2, 1, 1995)}, {2.5, D(3, 1, 1995)}, {3.5, D(4, 1, 1995)}};
  auto write = [&](const char* name, const std::vector<KursRecord>& records) {
    const Bytes b = Encode(records);
    t.Write(std::string("DATEN/KURSE/") + name, std::string(b.begin(), b.end()));
  };
  write("KURS1", {});
  write("kurs0", three);
  write("Kurs2", {three[1]});
  // Neither sorted nor free of repeats: results have to come back by position, with security 0
  // answered twice.
  const std::vector<std::int32_t> numbers = {1, 0, 2, 0};
  const std::vector<PriceRange> ranges = ReadPriceRanges(t.home(), numbers);
  const std::vector<std::optional<KursRecord>> firsts = ReadFirstPrices(t.home(), numbers);
  ASSERT_EQ(ranges.size(), numbers.size());
  ASSERT_EQ(firsts.size(), numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const PriceRange one = ReadPriceRange(t.home(), numbers[i]);
    EXPECT_EQ(ranges[i].count, one.count) << i;
    EXPECT_EQ(ranges[i].first, one.first) << i;
    EXPECT_EQ(ranges[i].last, one.last) << i;
    EXPECT_EQ(firsts[i], one.first) << i;
    EXPECT_EQ(firsts[i], FirstPrice(t.home(), numbers[i])) << i;
  }
  EXPECT_EQ(ranges[1].count, 3u);
  EXPECT_EQ(ranges[1].first, three[0]);
  EXPECT_EQ(ranges[1].last, three[2]);
  // Position 0 is security 1, whose file is empty: the count is 0 and there is no first price.
  EXPECT_EQ(ranges[0].count, 0u);
  EXPECT_FALSE(firsts[0]);
  // With a single record, first and last are the same.
  EXPECT_EQ(ranges[2].first, three[1]);
  EXPECT_EQ(ranges[2].last, three[1]);
}

// Missing and damaged files stop the batch with the error of the file, named as on disk.
TEST(PriceFileBatches, MissingAndDamagedFiles) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> files;
    int code;
    const char* path;
  };
  // A missing file is reported under its canonical name, a damaged one under its spelling on disk.
  // Without the folder, the batch already stops at security 0. The 13 bytes are damage because
  // they are not a multiple of the 12-byte record.
  const std::vector<Case> cases = {
      {"missing file", {{"daten/kurse/kurs0", ""}}, kFileNotFound, "daten/kurse/kurs7"},
      {"missing after another letter case", {{"daten/kurse/KURS0", ""}}, kFileNotFound, "daten/kurse/kurs7"},
      {"missing folder", {{"daten/x", ""}}, kPathNotFound, "daten/kurse/kurs0"},
      {"damaged",
       {{"daten/kurse/kurs0", ""}, {"daten/kurse/KURS7", std::string(13, 'x')}},
       kReadError,
       "daten/kurse/KURS7"},
  };
  for (const Case& c : cases) {
    // Both batch readers must fail alike. Each run gets a new home, so no files remain from the
    // case before.
    for (int reader = 0; reader < 2; ++reader) {
      testing::TempHome t(false);
      for (const auto& [name, bytes] : c.files) t.Write(name, bytes);
      const std::vector<std::int32_t> numbers = {0, 7};
      try {
        if (reader == 0)
          ReadPriceRanges(t.home(), numbers);
        else
          ReadFirstPrices(t.home(), numbers);
        ADD_FAILURE() << c.what;
      } catch (const IoError& e) {
        EXPECT_EQ(e.code(), c.code) << c.what << " " << reader;
        EXPECT_EQ(e.path(), (t.root() / c.path).string()) << c.what << " " << reader;
      }
    }
  }
}

}  // namespace
}  // namespace tresolin
