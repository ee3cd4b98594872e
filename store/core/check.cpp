/*
 * Walks the master files and the price files and turns each violation into one line of text, in a
 * list that the helpers share through a collector. The securities decoded from papiere.dat drive
 * the rest: papiere.num is compared with them in both directions, and their numbers decide which
 * price files are opened. So papiere.dat has to be read first, and a record that fails to decode
 * there takes no part in the later steps. Reading goes through one helper that turns a missing or
 * unreadable file into a finding, after which the caller moves on.
 */
#include "store/core/check.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

#include "store/core/byte_codec.h"
#include "store/core/datum.h"
#include "store/core/file_system.h"
#include "store/core/io_error.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/core/record_file.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

// Appends to a list owned by the caller, which must outlive this object; findings keep the order
// in which they were added.
class Findings {
 public:
  explicit Findings(std::vector<std::string>& out) : out_(out) {}
  void Add(std::string_view file, const std::string& text) {
    std::string line(file);
    line += '\t';
    line += text;
    out_.push_back(std::move(line));
  }

 private:
  std::vector<std::string>& out_;
};

// Names are stored in CP1252, while the findings are UTF-8.
std::string Quoted(std::string_view cp1252) { return "\"" + Cp1252ToUtf8(cp1252) + "\""; }

std::string Price(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.12g", value);
  return buf;
}

// The bytes of a file, or none with a finding when it is missing, a folder or unreadable. A tail
// that is not a whole record is reported and cut off, so that the whole records are still checked.
std::optional<Bytes> ReadRecords(const DataHome& home, std::string_view name, std::size_t record_size,
                                 Findings& findings) {
  std::filesystem::path path = home.Resolve(name);
  Bytes bytes;
  try {
    FileStat st = home.fs().Stat(path);
    if (!st.exists) {
      findings.Add(name, "missing");
      return std::nullopt;
    }
    if (st.is_directory) {
      findings.Add(name, "is a folder, not a file");
      return std::nullopt;
    }
    bytes = ReadWholeFile(home.fs(), path);
  } catch (const IoError& e) {
    findings.Add(name, std::string("cannot be read: ") + e.what());
    return std::nullopt;
  }
  if (!IsWholeRecords(bytes.size(), record_size)) {
    findings.Add(name, "damaged: " + std::to_string(bytes.size()) + " bytes are not a whole number of " +
                           std::to_string(record_size) + "-byte records");
    // Example: 45 bytes of 20-byte records are cut to 40. A file shorter than one record becomes
    // empty, which is still a result and not nullopt, so the caller goes on with a count of 0.
    bytes.resize(bytes.size() - bytes.size() % record_size);
  }
  return bytes;
}

// The index is the position in papiere.dat, not in the vector: the two drift apart once a damaged
// record has been skipped.
struct Security {
  std::uint32_t index;
  PapierRecord record;
};

std::vector<Security> CheckPapiereDat(const DataHome& home, Findings& findings) {
  std::vector<Security> securities;
  std::optional<Bytes> bytes = ReadRecords(home, files::kPapiereDat, PapierRecord::kSize, findings);
  if (!bytes) return securities;
  const std::string_view file = files::kPapiereDat;
  const std::size_t count = bytes->size() / PapierRecord::kSize;
  if (count > kMaxSecurities) {
    findings.Add(file, std::to_string(count) + " securities, more than " + std::to_string(kMaxSecurities));
  }
  // Both maps keep the first record that used a key, since emplace leaves an existing entry alone.
  // With one number in records 2, 5 and 7, both 5 and 7 are reported against 2.
  std::map<std::string, std::uint32_t> by_name;
  std::map<std::int32_t, std::uint32_t> by_number;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string where = "record " + std::to_string(i);
    PapierRecord r;
    try {
      r = DecodePapierRecord(bytes->data() + std::size_t{i} * PapierRecord::kSize);
    } catch (const RecordDecodeError& e) {
      findings.Add(file, where + ": damaged: " + e.what());
      continue;
    }
    // Decoding has rejected numbers outside 0-9999 and unknown kinds.
    if (r.Name.empty()) findings.Add(file, where + ": empty name");
    if (auto [it, fresh] = by_number.emplace(r.Nummer, i); !fresh) {
      findings.Add(file, where + " " + Quoted(r.Name) + ": number " + std::to_string(r.Nummer) +
                             " also used by record " + std::to_string(it->second));
    }
    // Empty names are left out here because each has already been reported as empty.
    if (auto [it, fresh] = by_name.emplace(r.Name, i); !fresh && !r.Name.empty()) {
      findings.Add(file,
                   where + ": name " + Quoted(r.Name) + " also used by record " + std::to_string(it->second));
    }
    // The record is moved from, so this must stay its last use; the map holds its own copy of the
    // name.
    securities.push_back({i, std::move(r)});
  }
  return securities;
}

void CheckPapiereNum(const DataHome& home, const std::vector<Security>& securities, Findings& findings) {
  std::optional<Bytes> bytes = ReadRecords(home, files::kPapiereNum, kNumRecordSize, findings);
  if (!bytes) return;
  const std::string_view file = files::kPapiereNum;
  const std::size_t count = bytes->size() / kNumRecordSize;
  // The name of each number, none for a record without its NUL.
  std::vector<std::optional<std::string>> names(count);
  // A record's position is the security number it belongs to. Bytes after the first NUL are
  // ignored.
  for (std::size_t n = 0; n < count; ++n) {
    const char* start = reinterpret_cast<const char*>(bytes->data() + n * kNumRecordSize);
    std::string_view field(start, kNumRecordSize);
    std::size_t nul = field.find('\0');
    if (nul == std::string_view::npos) {
      findings.Add(file, "record " + std::to_string(n) + ": damaged: name without terminating NUL");
      continue;
    }
    names[n] = std::string(field.substr(0, nul));
  }

  std::map<std::int32_t, const Security*> owner;
  for (const Security& s : securities) {
    const PapierRecord& r = s.record;
    owner.emplace(r.Nummer, &s);
    const std::string who =
        "security " + Quoted(r.Name) + " (papiere.dat record " + std::to_string(s.index) + ")";
    // Cannot wrap: decoding let no negative number through.
    const auto n = static_cast<std::size_t>(r.Nummer);
    if (n >= count) {
      findings.Add(file, "record " + std::to_string(n) + " missing for " + who);
    } else if (names[n] && *names[n] != r.Name) {
      findings.Add(file, "record " + std::to_string(n) + " holds " + Quoted(*names[n]) +
                             " instead of the name of " + who);
    }
  }
  // The other direction: a name whose number no decoded security has. An empty name marks a number
  // not in use and is no finding.
  for (std::size_t n = 0; n < count; ++n) {
    if (!names[n] || names[n]->empty()) continue;
    if (!owner.contains(static_cast<std::int32_t>(n))) {
      findings.Add(file, "record " + std::to_string(n) + ": " + Quoted(*names[n]) +
                             " belongs to no security of papiere.dat");
    }
  }
}

void CheckPriceFile(const DataHome& home, const PapierRecord& security, Findings& findings) {
  const std::string file = files::PriceFile(security.Nummer);
  std::optional<Bytes> bytes = ReadRecords(home, file, KursRecord::kSize, findings);
  if (!bytes) return;
  const std::size_t count = bytes->size() / KursRecord::kSize;
  std::optional<KursRecord> previous;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string where = "record " + std::to_string(i);
    KursRecord k = DecodeKursRecord(bytes->data() + i * KursRecord::kSize);
    // Negated rather than written as <= 0, so that a NaN would be reported too.
    if (!(k.Kurs > 0.0)) findings.Add(file, where + ": price " + Price(k.Kurs) + " not above 0");
    if (!CheckDatum(k.Datum)) findings.Add(file, where + ": impossible date " + FormatDatum(k.Datum));
    if (previous) {
      if (DatumEqual(previous->Datum, k.Datum)) {
        findings.Add(file, where + ": second price for " + FormatDatum(k.Datum));
      } else if (DatumBefore(k.Datum, previous->Datum)) {
        findings.Add(file, where + ": date " + FormatDatum(k.Datum) + " before " +
                               FormatDatum(previous->Datum) + " of the record before");
      }
    }
    // Each record is compared with its direct neighbour, not with the latest date so far: for days
    // 1, 5, 3, 4 only the 3 is reported.
    previous = k;
  }
}

}  // namespace

std::vector<std::string> CheckStoreFiles(const DataHome& home) {
  std::vector<std::string> out;
  Findings findings(out);
  if (DataFileExists(home, files::kChangeJournal))
    findings.Add(files::kChangeJournal, "an interrupted change of several files is not finished");
  // If papiere.dat cannot be read this list is empty: every name in papiere.num is then reported
  // as belonging to no security, and no price file is opened.
  std::vector<Security> securities = CheckPapiereDat(home, findings);
  CheckPapiereNum(home, securities, findings);
  std::map<std::int32_t, bool> seen;
  for (const Security& s : securities) {
    if (!seen.emplace(s.record.Nummer, true).second) continue;  // a shared number is reported once, above
    CheckPriceFile(home, s.record, findings);
  }
  return out;
}

}  // namespace tresolin
