/*
 * Keeps charts as fixed 71-byte records, addressed by position or found by exact name. Saving
 * looks the name up first, then either rewrites that record or appends a new one. Positions are
 * not lasting identities, because deleting a record moves the later ones down. The check at the
 * end reports problems as text.
 */
#include "charts/core/saved_charts.h"

#include <ostream>
#include <stdexcept>

#include "store/core/io_error.h"
#include "store/core/master_file.h"
#include "store/core/record_file.h"

namespace tresolin {

void PrintTo(const GrafikRecord& r, std::ostream* os) {
  // The int conversions matter: a std::uint8_t sent to a stream prints as a character, not a
  // number.
  const GrafikDefinition& d = r.Definition;
  *os << "{\"" << r.Name << "\", " << int{d.AnzahlPapiere} << " [" << d.Papiere[0] << "," << d.Papiere[1]
      << "," << d.Papiere[2] << "," << d.Papiere[3] << "," << d.Papiere[4] << "], "
      << FormatDatum(d.Startdatum) << " - " << FormatDatum(d.Enddatum) << ", Darstellung "
      << static_cast<int>(d.Darstellung) << ", Statuszeile " << int{r.Statuszeile} << "}";
}

// The caller provides kSize bytes at out: 41 for the name, 29 for the definition and 1 for
// Statuszeile make 71.
void EncodeGrafikRecord(const GrafikRecord& r, std::uint8_t* out) {
  ByteWriter w(out, GrafikRecord::kSize);
  w.FixedString(r.Name, GrafikRecord::kNameCapacity);
  EncodeGrafikDefinition(r.Definition, w);
  w.U8(r.Statuszeile);
}

GrafikRecord DecodeGrafikRecord(const std::uint8_t* in) {
  ByteReader reader(in, GrafikRecord::kSize);
  GrafikRecord r;
  r.Name = reader.FixedString(GrafikRecord::kNameCapacity);
  r.Definition = DecodeGrafikDefinition(reader);
  r.Statuszeile = reader.U8();
  return r;
}

std::vector<GrafikRecord> ReadAllCharts(const DataHome& home) {
  return ReadAllRecords<GrafikRecord>(home, files::kKugrabesDat, GrafikRecord::kSize, DecodeGrafikRecord);
}

GrafikRecord ReadChart(const DataHome& home, std::uint32_t index) {
  Bytes bytes = ReadRecordAt(home, files::kKugrabesDat, index, GrafikRecord::kSize);
  try {
    return DecodeGrafikRecord(bytes.data());
  } catch (const RecordDecodeError& e) {
    // A decoding failure is turned into an IoError naming the file, so it reaches callers as the
    // same type as a read failure.
    throw IoError(kReadError, home.Resolve(files::kKugrabesDat).string(), "read", e.what());
  }
}

std::optional<std::uint32_t> FindChart(const DataHome& home, const std::string& name) {
  std::vector<GrafikRecord> all = ReadAllCharts(home);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].Name == name) return static_cast<std::uint32_t>(i);
  }
  return std::nullopt;
}

std::uint32_t WriteChart(const DataHome& home, std::optional<std::uint32_t> index,
                         const GrafikRecord& record) {
  // 40 bytes still pass, leaving the last of the 41 for the NUL.
  if (record.Name.size() > GrafikRecord::kMaxNameLength)
    throw std::length_error("chart name longer than 40 characters");
  Bytes bytes(GrafikRecord::kSize);
  EncodeGrafikRecord(record, bytes.data());
  // Tests whether an index is present, not its value: index 0 rewrites the first record.
  if (!index) return AppendRecord(home, files::kKugrabesDat, bytes);
  RewriteRecord(home, files::kKugrabesDat, *index, bytes);
  return *index;
}

std::uint32_t SaveChart(const DataHome& home, const GrafikRecord& record) {
  // An unknown name gives an empty index, which makes WriteChart append.
  return WriteChart(home, FindChart(home, record.Name), record);
}

void DeleteChart(const DataHome& home, std::uint32_t index) {
  DeleteRecord(home, files::kKugrabesDat, index, GrafikRecord::kSize);
}

std::vector<std::string> CheckChartFiles(const DataHome& home) {
  std::vector<std::string> findings;
  const std::string file(files::kKugrabesDat);
  std::vector<GrafikRecord> charts;
  // Start-up creates the file when it is missing: no file, no saved charts.
  if (!DataFileExists(home, files::kKugrabesDat)) return findings;
  try {
    charts = ReadAllCharts(home);
  } catch (const IoError& e) {
    findings.push_back(file + "\t" + e.what());
    // Without decoded records there is nothing more to examine, so this is the only finding.
    return findings;
  }
  for (std::size_t i = 0; i < charts.size(); ++i) {
    const GrafikDefinition& d = charts[i].Definition;
    const std::string where = file + "\trecord " + std::to_string(i) + ": ";
    if (d.AnzahlPapiere < 1 || d.AnzahlPapiere > kMaxChartSecurities) {
      findings.push_back(where + "AnzahlPapiere " + std::to_string(d.AnzahlPapiere) + " is not 1 to 4");
      // The count bounds the loop below; a damaged count of 200 would run past the five entries of
      // Papiere.
      continue;
    }
    for (std::size_t k = 0; k < d.AnzahlPapiere; ++k) {
      const int nummer = d.Papiere[k];
      bool known = false;
      try {
        // The range test comes first, so that SecurityName is not called for a number such as -1.
        known =
            nummer >= 0 && nummer < static_cast<int>(kMaxSecurities) && !SecurityName(home, nummer).empty();
      } catch (const IoError&) {
        // A name that cannot be read counts as a missing security, and the check goes on with the
        // next one.
        known = false;
      }
      if (!known) findings.push_back(where + "security " + std::to_string(nummer) + " does not exist");
    }
  }
  return findings;
}

}  // namespace tresolin
