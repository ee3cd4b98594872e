#include "store/core/master_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "store/core/price_file.h"
#include "store/core/real6.h"
#include "store/core/record_file.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

// The framework builds a new fixture object for each test, so numbering starts at 0 every time.
// Add returns the record as created, including the Nummer it was given.
class MasterFile : public ::testing::Test {
 protected:
  void SetUp() override { EnsureMasterFiles(t.home()); }
  PapierRecord Add(const std::string& name, PapierArt art = PapierArt::Aktie) {
    return CreateSecurity(t.home(), NewPapierRecord(art, name));
  }
  testing::TempHome t;
};

TEST_F(MasterFile, RecordLayoutIsByteExact) {
  PapierRecord r = NewPapierRecord(PapierArt::Optionsschein, "Siemens Call");
  // Two different bytes show the order on disk: the low byte 0x02 comes first, then 0x01.
  r.Nummer = 0x0102;
  r.Kennummer = "723610";
  r.Boersenplatz = "Frankfurt";
  r.Waehrung = "DM";
  r.Fondart = 2;
  r.Ausgabeaufschlag = 5;
  r.Bezugspapier = 7;
  r.Bezugskurs = 12.5;
  r.Ablaufdatum = {24, 3, 1994};
  r.Notiz = "Zeile 1\r\nZeile 2";
  std::uint8_t b[PapierRecord::kSize];
  EncodePapierRecord(r, b);
  // Twelve characters of the name plus the zero byte that ends it.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 13), std::string("Siemens Call\0", 13));
  EXPECT_EQ(b[26], 0x02);
  EXPECT_EQ(b[27], 0x01);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 30)), "723610");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 37)), "Frankfurt");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 63)), "DM");
  EXPECT_EQ(b[74], 2);
  EXPECT_EQ(b[75], 2);
  EXPECT_EQ(b[76], 5);
  EXPECT_EQ(b[77], 7);
  // The exponent byte is biased by 129, so 0x84 (132) means 2^3, and 12.5 is 1.5625 * 8. The
  // fraction 0.5625 fills the seven bits below the sign: 0.5625 * 128 = 72 = 0x48.
  EXPECT_EQ(b[81], 0x84);  // 12.5
  EXPECT_EQ(b[86], 0x48);
  EXPECT_EQ(b[87], 24);
  EXPECT_EQ(b[89], 3);
  EXPECT_EQ(b[91] | (b[92] << 8), 1994);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 93)), "Zeile 1\r\nZeile 2");
  EXPECT_EQ(DecodePapierRecord(b), r);
}

TEST_F(MasterFile, NewRecordDefaults) {
  PapierRecord r = NewPapierRecord(PapierArt::Aktie, "X");
  std::uint8_t b[PapierRecord::kSize];
  EncodePapierRecord(r, b);
  EXPECT_EQ(b[77], 0xFF);  // Bezugspapier -1
  EXPECT_EQ(b[80], 0xFF);
  EXPECT_EQ(b[81], 0x81);  // Bezugskurs -1.0
  EXPECT_EQ(b[86], 0x80);
  EXPECT_EQ(b[87], 255);  // no Ablaufdatum
  EXPECT_EQ(b[89], 0);
}

TEST_F(MasterFile, CreateFindChangeAndNumbers) {
  // Numbers are given out from 0 upwards, so until the deletion below position and number agree
  // for all six.
  for (const char* n : {"A0", "A1", "A2", "A3", "A4", "A5"}) Add(n);
  EXPECT_EQ(CountSecurities(t.home()), 6u);
  EXPECT_EQ(SecurityName(t.home(), 4), "A4");
  EXPECT_EQ(SecurityName(t.home(), 99), "");
  EXPECT_EQ(SecurityNumberOfName(t.home(), "A5"), 5);
  EXPECT_FALSE(SecurityNumberOfName(t.home(), "a5"));  // names are case-sensitive
  auto found = FindSecurityByName(t.home(), "A2");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->index, 2u);
  EXPECT_EQ(found->record.Nummer, 2);
  EXPECT_FALSE(FindSecurityByName(t.home(), "a2"));

  // Security 3 goes away (as the delete cascade leaves it); its number is given out again and
  // its old price file, left behind, is replaced by an empty one.
  t.Write("daten/kurse/kurs3", std::string(24, 'x'));
  FreeNummer(t.home(), 3);
  // Both steps are needed to release the number: it counts as taken while a record still carries
  // it.
  DeleteRecord(t.home(), files::kPapiereDat, 3, PapierRecord::kSize);
  // Asking for a number does not reserve it; the Add that follows receives the same 3.
  EXPECT_EQ(AllocateNummer(t.home()), 3);
  PapierRecord r = Add("Neu");
  EXPECT_EQ(r.Nummer, 3);
  EXPECT_EQ(PriceCount(t.home(), 3), 0u);
  // The deletion closed the gap, so A4 and A5 moved to positions 3 and 4 and the new record
  // follows at 5 although its number is 3.
  EXPECT_EQ(ReadSecurity(t.home(), 5).Name, "Neu");  // appended at the end

  PapierRecord changed = ReadSecurity(t.home(), 0);
  changed.Name = "Umbenannt";
  changed.Nummer = 42;  // ignored: the number never changes
  ChangeSecurity(t.home(), 0, changed);
  EXPECT_EQ(ReadSecurity(t.home(), 0).Nummer, 0);
  EXPECT_EQ(SecurityName(t.home(), 0), "Umbenannt");
  EXPECT_EQ(AllocateNummer(t.home()), 6);
}

TEST_F(MasterFile, ANumberStillOnARecordIsNotGivenOutAgain) {
  Add("A0");
  Add("A1");
  // A crash after appending a record and before entering its name: number 2 looks free.
  PapierRecord orphan = NewPapierRecord(PapierArt::Aktie, "A2");
  orphan.Nummer = 2;
  AppendSecurity(t.home(), orphan);
  // Number 2 has no name entered, but the appended record holds it, so the search has to look at
  // the records as well and goes on to 3.
  EXPECT_EQ(AllocateNummer(t.home()), 3);
  FreeNummer(t.home(), 1);  // its record is still there as well
  EXPECT_EQ(AllocateNummer(t.home()), 3);
}

TEST_F(MasterFile, ChecksBeforeCreating) {
  Add("Siemens");
  EXPECT_EQ(CheckNewSecurity(t.home(), "Siemens"), NewSecurityCheck::kDuplicateName);
  EXPECT_EQ(CheckNewSecurity(t.home(), "SIEMENS"), NewSecurityCheck::kOk);
  // 9999 records accept one more, 10000 refuse.
  Bytes dat(PapierRecord::kSize * 9999);
  // The records are encoded in memory and written in one go. The name file still has its single
  // entry, so the limit has to be counted from the records in papiere.dat.
  for (std::uint32_t i = 0; i < 9999; ++i) {
    PapierRecord r = NewPapierRecord(PapierArt::Aktie, "P" + std::to_string(i));
    r.Nummer = static_cast<std::int32_t>(i);
    EncodePapierRecord(r, dat.data() + i * PapierRecord::kSize);
  }
  WriteDataFile(t.home(), files::kPapiereDat, dat);
  EXPECT_EQ(CheckNewSecurity(t.home(), "Neu"), NewSecurityCheck::kOk);
  AppendSecurity(t.home(), NewPapierRecord(PapierArt::Aktie, "Letztes"));
  EXPECT_EQ(CheckNewSecurity(t.home(), "Neu"), NewSecurityCheck::kTooMany);
}

TEST_F(MasterFile, EnsureMasterFilesCreatesOnlyWhenMissing) {
  Add("A");
  EXPECT_FALSE(EnsureMasterFiles(t.home()));
  EXPECT_EQ(CountSecurities(t.home()), 1u);
  // Just one of the two files is removed, yet both are empty afterwards: names without their
  // records would keep pointing at securities that are gone.
  std::filesystem::remove(t.root() / "daten/kurse/papiere.dat");
  EXPECT_TRUE(EnsureMasterFiles(t.home()));
  EXPECT_EQ(t.Read("daten/kurse/papiere.dat"), "");
  EXPECT_EQ(t.Read("daten/kurse/papiere.num"), "");
}

TEST_F(MasterFile, DamagedRecordsAreReadErrors) {
  Add("A");
  // The intact bytes are kept so that each kind of damage is tried on its own.
  std::string dat = t.Read("daten/kurse/papiere.dat");
  std::string bad = dat;
  bad[74] = 9;  // no such kind
  t.Write("daten/kurse/papiere.dat", bad);
  EXPECT_THROW(ReadAllSecurities(t.home()), IoError);
  bad = dat;
  std::fill(bad.begin(), bad.begin() + 26, 'x');  // name without its end mark
  t.Write("daten/kurse/papiere.dat", bad);
  try {
    ReadSecurity(t.home(), 0);
    ADD_FAILURE();
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), kReadError);
  }
  // One extra byte makes the length no multiple of the record size, which even counting has to
  // report.
  t.Write("daten/kurse/papiere.dat", dat + "x");
  EXPECT_THROW(CountSecurities(t.home()), IoError);
}

// The names read for a list of every security: each up to its zero end mark, whatever the field and
// the record hold after it, with the number after the field; for every length the field allows,
// with the rest of each record full of other bytes, among them ones right after the end mark.
TEST_F(MasterFile, NamesOfEveryLengthWithTheirNumbers) {
  std::string dat;
  std::vector<NamedSecurity> expected;
  for (std::size_t length = 0; length < PapierRecord::kNameCapacity; ++length) {
    std::string record(PapierRecord::kSize, '\x01');
    std::string name;
    for (std::size_t i = 0; i < length; ++i)
      name += static_cast<char>(i % 3 == 0 ? 1 + i : i % 3 == 1 ? 0x80 : 0xff);
    record.replace(0, length, name);
    record[length] = '\0';
    const std::int32_t number = -2 - static_cast<std::int32_t>(length) * 0x01020304;
    for (std::size_t i = 0; i < 4; ++i)
      record[PapierRecord::kNameCapacity + i] =
          static_cast<char>(static_cast<std::uint32_t>(number) >> (8 * i));
    dat += record;
    expected.push_back({name, number});
  }
  t.Write("daten/kurse/papiere.dat", dat);
  const std::vector<NamedSecurity> names = ReadSecurityNames(t.home());
  ASSERT_EQ(names.size(), expected.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i].Name, expected[i].Name) << i;
    EXPECT_EQ(names[i].Nummer, expected[i].Nummer) << i;
  }
}

// A name field without its zero end mark makes the record damaged for every reader of names, in
// the same report: a read error naming the file and the record (here beyond the first piece of
// a piece-wise read).
TEST_F(MasterFile, ANameWithoutItsEndMarkIsADamagedRecordForEveryReader) {
  t.WriteSecurities(1100, [](int n) { return "Papier " + std::to_string(n); });
  std::string dat = t.Read("daten/kurse/papiere.dat");
  dat.replace(1050 * PapierRecord::kSize, PapierRecord::kNameCapacity,
              std::string(PapierRecord::kNameCapacity, 'x'));
  t.Write("daten/kurse/papiere.dat", dat);
  const std::pair<const char*, std::function<void()>> readers[] = {
      {"names", [&] { ReadSecurityNames(t.home()); }},
      {"all records", [&] { ReadAllSecurities(t.home()); }},
      {"one record", [&] { ReadSecurity(t.home(), 1050); }},
      {"by name", [&] { FindSecurityByName(t.home(), "Papier 1099"); }},
      {"check before creating", [&] { CheckNewSecurity(t.home(), "Neu"); }},
  };
  for (const auto& [what, read] : readers) {
    try {
      read();
      ADD_FAILURE() << what << " accepted the record";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), kReadError) << what;
      EXPECT_EQ(e.path(), t.home().Resolve(files::kPapiereDat).string()) << what;
      EXPECT_EQ(e.detail(), "record 1050: text field without its end mark") << what;
    }
  }
  // Records before it are still found.
  EXPECT_EQ(FindSecurityByName(t.home(), "Papier 7")->index, 7u);
}

}  // namespace
}  // namespace tresolin
