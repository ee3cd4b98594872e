#include "btx/core/descriptions.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>

#include "store/core/byte_codec.h"
#include "store/core/io_error.h"
#include "store/core/master_file.h"
#include "store/core/record_file.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

Bytes EncodePrices(std::span<const KurskennungRecord> records, Bytes out = {}) {
  std::size_t off = out.size();
  out.resize(off + records.size() * KurskennungRecord::kSize);
  for (const auto& r : records) {
    EncodeKurskennung(r, out.data() + off);
    off += KurskennungRecord::kSize;
  }
  return out;
}

void AppendDate(Bytes& out, const DatumkennungRecord& r) {
  std::size_t off = out.size();
  out.resize(off + DatumkennungRecord::kSize);
  EncodeDatumkennung(r, out.data() + off);
}

void CheckNumber(const DataHome& home, int n) {
  if (n < 0 || n >= DescriptionCount(home))
    throw IoError(kReadError, home.Resolve(files::kBtxBesNaDat).string(), "read",
                  "no description " + std::to_string(n));
}

}  // namespace

void PrintTo(const ZeilenEintrag& e, std::ostream* os) {
  static constexpr const char* kStatus[] = {"Kurs", "Datum", "leer"};
  *os << "{" << kStatus[std::min<int>(static_cast<int>(e.Status), 2)] << " " << int{e.KursStart} << "-"
      << int{e.KursEnde} << ", Ref " << int{e.RefStart} << "-" << int{e.RefEnde} << " \"" << e.RefText
      << "\", Papier " << e.Papier << ", Faktor " << e.Korrekturfaktor << ", Zeile " << e.Zeile << "}";
}

ZeilenEintrag PriceLineEntry(const KurskennungRecord& r) {
  ZeilenEintrag e;
  e.Status = Zeilenstatus::Kurs;
  e.KursStart = r.KursStart;
  e.KursEnde = r.KursEnde;
  e.RefStart = r.RefStart;
  e.RefEnde = r.RefEnde;
  e.RefText = r.RefText;
  e.Papier = r.Papier;
  e.Korrekturfaktor = r.Korrekturfaktor;
  e.Kennbyte = r.Kennbyte;
  e.Zeile = r.Zeile;
  return e;
}

KurskennungRecord PriceRecordOfLine(const ZeilenEintrag& e) {
  KurskennungRecord r;
  r.KursStart = e.KursStart;
  r.KursEnde = e.KursEnde;
  r.RefStart = e.RefStart;
  r.RefEnde = e.RefEnde;
  r.RefText = e.RefText;
  r.Papier = e.Papier;
  r.Korrekturfaktor = e.Korrekturfaktor;
  r.Kennbyte = kKennbyte;
  r.Zeile = e.Zeile;
  return r;
}

TooManyDescriptions::TooManyDescriptions()
    : std::runtime_error("there are already " + std::to_string(kMaxDescriptions) + " descriptions") {}

int DescriptionCount(const DataHome& home) {
  std::uint32_t records = RecordCount(home, files::kBtxBesNaDat, BtxNameRecord::kSize);
  return records == 0 ? 0 : static_cast<int>(records - 1);
}

std::vector<std::string> ListDescriptions(const DataHome& home) {
  auto names = ReadAllRecords<std::string>(home, files::kBtxBesNaDat, BtxNameRecord::kSize, DecodeBtxName);
  if (!names.empty()) names.erase(names.begin());  // the reserved record
  return names;
}

std::string DescriptionName(const DataHome& home, int n) {
  CheckNumber(home, n);
  Bytes b = ReadRecordAt(home, files::kBtxBesNaDat, static_cast<std::uint32_t>(n + 1), BtxNameRecord::kSize);
  try {
    return DecodeBtxName(b.data());
  } catch (const RecordDecodeError& e) {
    throw IoError(kReadError, home.Resolve(files::kBtxBesNaDat).string(), "read", e.what());
  }
}

std::vector<KurskennungRecord> LoadPriceIds(const DataHome& home, int n) {
  return ReadAllRecords<KurskennungRecord>(home, files::BtxKursFile(n), KurskennungRecord::kSize,
                                           DecodeKurskennung);
}

Description LoadDescription(const DataHome& home, int n) {
  Description d;
  d.dates = ReadAllRecords<DatumkennungRecord>(home, files::BtxDatumFile(n), DatumkennungRecord::kSize,
                                               DecodeDatumkennung);
  d.prices = LoadPriceIds(home, n);
  return d;
}

std::optional<int> FindDescriptionByName(const DataHome& home, std::string_view name) {
  auto names = ListDescriptions(home);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

int SaveDescription(const DataHome& home, int n, std::string_view name,
                    std::span<const KurskennungRecord> unmatched, std::span<const ZeilenEintrag> entries,
                    std::span<const DatumkennungRecord> carried_dates) {
  // A longer name would be cut on disk and could then equal another description's name.
  if (name.size() >= BtxNameRecord::kNameCapacity)
    throw std::length_error("description name longer than 40 characters");
  bool is_new = n < 0;
  if (is_new) {
    n = DescriptionCount(home);
    if (n >= kMaxDescriptions) throw TooManyDescriptions();
  } else {
    CheckNumber(home, n);
  }

  Bytes prices = EncodePrices(unmatched);
  Bytes dates;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ZeilenEintrag& e = entries[i];
    if (e.Status == Zeilenstatus::Kurs) {
      KurskennungRecord r = PriceRecordOfLine(e);
      prices = EncodePrices(std::span(&r, 1), std::move(prices));
    } else if (e.Status == Zeilenstatus::Datum) {
      AppendDate(dates, DatumkennungRecord{e.KursStart, e.KursEnde, static_cast<std::int32_t>(i)});
    }
  }
  for (const auto& d : carried_dates) AppendDate(dates, d);

  // The description's two files and its name change together: a crash in between would pair the
  // new price identifications with the old date identifications.
  Bytes names = ReadRecordFile(home, files::kBtxBesNaDat, BtxNameRecord::kSize);
  const std::size_t at = static_cast<std::size_t>(n + 1) * BtxNameRecord::kSize;
  if (is_new) names.resize(at + BtxNameRecord::kSize);
  EncodeBtxName(std::string(name), names.data() + at);
  const FileContent all[] = {{home.Resolve(files::BtxKursFile(n)), std::move(prices)},
                             {home.Resolve(files::BtxDatumFile(n)), std::move(dates)},
                             {home.Resolve(files::kBtxBesNaDat), std::move(names)}};
  WriteDataFilesTogether(home, all);
  return n;
}

namespace {

struct DeletionIntent {
  int c = 0;
  int count_before = 0;
};
constexpr std::size_t kIntentSize = 8;

std::optional<DeletionIntent> ReadDeletionIntent(const DataHome& home) {
  if (!DataFileExists(home, kDescriptionDeletionIntent)) return std::nullopt;
  std::filesystem::path path = home.Resolve(kDescriptionDeletionIntent);
  Bytes b = ReadWholeFile(home.fs(), path);
  if (b.size() != kIntentSize) throw IoError(kReadError, path.string(), "read", "damaged deletion record");
  ByteReader r(b.data(), b.size());
  DeletionIntent i{r.I32(), r.I32()};
  if (i.c < 0 || i.c >= i.count_before || i.count_before > kMaxDescriptions)
    throw IoError(kReadError, path.string(), "read", "damaged deletion record");
  return i;
}

// The steps of a deletion, each skipped when a crash left it done. Until the name record goes,
// the files of each kind show how far they got: all of c .. count-1 present means untouched;
// otherwise exactly one number is missing and the files above it still have to move down.
void RunDeletion(const DataHome& home, const DeletionIntent& intent) {
  int count = DescriptionCount(home);
  if (count == intent.count_before - 1) return;
  if (count != intent.count_before)
    throw IoError(kReadError, home.Resolve(files::kBtxBesNaDat).string(), "read",
                  "does not match the interrupted deletion");
  FileSystem& fs = home.fs();
  for (auto name : {files::BtxKursFile, files::BtxDatumFile}) {
    int hole = intent.count_before;
    for (int m = intent.c; m < intent.count_before; ++m) {
      if (!DataFileExists(home, name(m))) {
        hole = m;
        break;
      }
    }
    if (hole == intent.count_before) {
      RemoveDurably(fs, home.Resolve(name(intent.c)));
      hole = intent.c;
    }
    // Ascending order: each target name was freed by the step before.
    for (int i = hole + 1; i < intent.count_before; ++i)
      RenameDurably(fs, home.Resolve(name(i)), home.Resolve(name(i - 1)));
  }
  DeleteRecord(home, files::kBtxBesNaDat, static_cast<std::uint32_t>(intent.c + 1), BtxNameRecord::kSize);
}

}  // namespace

void DeleteDescription(const DataHome& home, int c) {
  RecoverBtxFiles(home);
  CheckNumber(home, c);
  int count = DescriptionCount(home);
  // The progress of a deletion is read from which files exist, so they must all be there.
  for (int m = c; m < count; ++m)
    for (const std::string& f : {files::BtxKursFile(m), files::BtxDatumFile(m)})
      if (!DataFileExists(home, f)) throw IoError(kFileNotFound, home.Resolve(f).string(), "open", "missing");
  Bytes intent(kIntentSize);
  ByteWriter w(intent.data(), intent.size());
  w.I32(c);
  w.I32(count);
  WriteDataFile(home, kDescriptionDeletionIntent, intent);
  RunDeletion(home, DeletionIntent{c, count});
  RemoveDurably(home.fs(), home.Resolve(kDescriptionDeletionIntent));
}

bool RecoverBtxFiles(const DataHome& home) {
  bool did = false;
  if (std::optional<DeletionIntent> intent = ReadDeletionIntent(home)) {
    RunDeletion(home, *intent);
    RemoveDurably(home.fs(), home.Resolve(kDescriptionDeletionIntent));
    did = true;
  }
  // A new description writes its two files before its name; files under the number after the last
  // name are what a crash left of one that was never listed.
  if (!DataFileExists(home, files::kBtxBesNaDat)) return did;
  const int next = DescriptionCount(home);
  for (const std::string& f : {files::BtxKursFile(next), files::BtxDatumFile(next)}) {
    if (!DataFileExists(home, f)) continue;
    RemoveDurably(home.fs(), home.Resolve(f));
    did = true;
  }
  return did;
}

int RemoveSecurityFromDescriptions(const DataHome& home, std::int32_t nummer) {
  int removed = 0;
  // Before start-up has created the name file there are no descriptions.
  if (!DataFileExists(home, files::kBtxBesNaDat)) return removed;
  int count = DescriptionCount(home);
  for (int n = 0; n < count; ++n) {
    // The records that stay keep their bytes, as when the others are cut out of the file: a
    // reference text may have left-overs of an older, longer one after its NUL, and a factor
    // need not be in the form our encoder writes.
    std::string name = files::BtxKursFile(n);
    Bytes bytes = ReadRecordFile(home, name, KurskennungRecord::kSize), kept;
    kept.reserve(bytes.size());
    for (std::size_t off = 0; off < bytes.size(); off += KurskennungRecord::kSize) {
      try {
        if (DecodeKurskennung(bytes.data() + off).Papier == nummer) continue;
      } catch (const RecordDecodeError& e) {
        throw IoError(kReadError, home.Resolve(name).string(), "read", e.what());
      }
      auto from = bytes.begin() + static_cast<std::ptrdiff_t>(off);
      kept.insert(kept.end(), from, from + static_cast<std::ptrdiff_t>(KurskennungRecord::kSize));
    }
    if (kept.size() == bytes.size()) continue;
    removed += static_cast<int>((bytes.size() - kept.size()) / KurskennungRecord::kSize);
    WriteDataFile(home, name, kept);
  }
  return removed;
}

std::vector<std::string> CheckDescriptionFiles(const DataHome& home) {
  std::vector<std::string> out;
  auto add = [&](std::string_view file, const std::string& text) {
    out.push_back(std::string(file) + "\t" + text);
  };
  // A missing name file is start-up's to create, not a finding.
  if (!DataFileExists(home, files::kBtxBesNaDat)) return out;
  if (DataFileExists(home, kDescriptionDeletionIntent))
    add(kDescriptionDeletionIntent, "a deletion of a description was interrupted");
  std::vector<std::string> names;
  try {
    names = ListDescriptions(home);
  } catch (const IoError& e) {
    add(files::kBtxBesNaDat, std::string("unreadable: ") + e.what());
    return out;
  }

  // Numbers that name a security: the non-empty records of papiere.num.
  std::set<std::int32_t> listed;
  bool have_master = true;
  try {
    for (const auto& p : ReadAllSecurities(home)) listed.insert(p.Nummer);
  } catch (const IoError&) {
    have_master = false;  // the store's own check reports the master files
  }

  std::set<std::string> seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    int n = static_cast<int>(i);
    if (!seen.insert(names[i]).second)
      add(files::kBtxBesNaDat,
          "description " + std::to_string(n) + ": name \"" + Cp1252ToUtf8(names[i]) + "\" is used twice");
    std::string ku = files::BtxKursFile(n), da = files::BtxDatumFile(n);
    if (!DataFileExists(home, ku)) add(ku, "missing");
    if (!DataFileExists(home, da)) add(da, "missing");
    if (!DataFileExists(home, ku) || !DataFileExists(home, da)) continue;
    try {
      Description d = LoadDescription(home, n);
      for (std::size_t k = 0; k < d.dates.size(); ++k) {
        const auto& r = d.dates[k];
        if (k > 0 && r.Zeile <= d.dates[k - 1].Zeile)
          add(da, "record " + std::to_string(k) + ": line " + std::to_string(r.Zeile) +
                      " is not after the line of the record before");
        if (r.DatumEnde <= r.DatumStart || r.DatumEnde - r.DatumStart > 10 || r.DatumStart == kColumnNotSet)
          add(da, "record " + std::to_string(k) + ": date columns " + std::to_string(r.DatumStart) + "-" +
                      std::to_string(r.DatumEnde) + " are not a range of 1 to 10 characters");
      }
      for (std::size_t k = 0; k < d.prices.size(); ++k) {
        const auto& r = d.prices[k];
        std::string where = "record " + std::to_string(k) + ": ";
        if (r.KursStart == kColumnNotSet || r.KursEnde < r.KursStart || r.RefStart == kColumnNotSet ||
            r.RefEnde < r.RefStart)
          add(ku, where + "column ranges not set");
        if (have_master && !listed.count(r.Papier))
          add(ku, where + "security " + std::to_string(r.Papier) + " does not exist");
      }
    } catch (const IoError& e) {
      add(e.path(), std::string("unreadable: ") + e.what());
    }
  }
  // Files of a number beyond the last name are left-overs of an interrupted save or deletion.
  // One listing of the folder serves every number: asking for each missing name on its own would
  // list the folder two thousand times.
  const FolderIndex daten(home.fs(), home.Resolve(files::kDaten));
  for (int n = static_cast<int>(names.size()); n < kMaxDescriptions; ++n) {
    for (const std::string& f : {files::BtxKursFile(n), files::BtxDatumFile(n)})
      if (daten.Find(std::string_view(f).substr(files::kDaten.size() + 1)))
        add(f, "belongs to no description");
  }
  return out;
}

}  // namespace tresolin
