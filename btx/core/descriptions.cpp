#include "btx/core/descriptions.h"

#include <set>
#include <string>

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

  // The description's files are written before its name: a crash in between leaves files with a
  // number no name claims yet, which the next new description simply overwrites, instead of a
  // name without its files.
  WriteDataFile(home, files::BtxKursFile(n), prices);
  WriteDataFile(home, files::BtxDatumFile(n), dates);
  std::uint8_t record[BtxNameRecord::kSize];
  EncodeBtxName(std::string(name), record);
  if (is_new)
    AppendRecord(home, files::kBtxBesNaDat, record);
  else
    RewriteRecord(home, files::kBtxBesNaDat, static_cast<std::uint32_t>(n + 1), record);
  return n;
}

void DeleteDescription(const DataHome& home, int c) {
  CheckNumber(home, c);
  int count = DescriptionCount(home);
  FileSystem& fs = home.fs();
  RemoveDurably(fs, home.Resolve(files::BtxKursFile(c)));
  RemoveDurably(fs, home.Resolve(files::BtxDatumFile(c)));
  // Ascending order: each target name was freed by the step before.
  for (int i = c + 1; i < count; ++i) {
    RenameDurably(fs, home.Resolve(files::BtxKursFile(i)), home.Resolve(files::BtxKursFile(i - 1)));
    RenameDurably(fs, home.Resolve(files::BtxDatumFile(i)), home.Resolve(files::BtxDatumFile(i - 1)));
  }
  DeleteRecord(home, files::kBtxBesNaDat, static_cast<std::uint32_t>(c + 1), BtxNameRecord::kSize);
}

int RemoveSecurityFromDescriptions(const DataHome& home, std::int32_t nummer) {
  int removed = 0;
  int count = DescriptionCount(home);
  for (int n = 0; n < count; ++n) {
    auto records = LoadPriceIds(home, n);
    std::vector<KurskennungRecord> kept;
    kept.reserve(records.size());
    for (auto& r : records)
      if (r.Papier != nummer) kept.push_back(std::move(r));
    if (kept.size() == records.size()) continue;
    removed += static_cast<int>(records.size() - kept.size());
    WriteDataFile(home, files::BtxKursFile(n), EncodePrices(kept));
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
      add(files::kBtxBesNaDat, "description " + std::to_string(n) + ": name \"" + Cp1252ToUtf8(names[i]) +
                                   "\" is used twice");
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
  for (int n = static_cast<int>(names.size()); n < kMaxDescriptions; ++n) {
    for (const std::string& f : {files::BtxKursFile(n), files::BtxDatumFile(n)})
      if (DataFileExists(home, f)) add(f, "belongs to no description");
  }
  return out;
}

}  // namespace tresolin
