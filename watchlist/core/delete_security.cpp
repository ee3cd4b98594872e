#include "watchlist/core/delete_security.h"

#include <set>
#include <stdexcept>
#include <string>

#include "btx/core/descriptions.h"
#include "quotes/core/price_source.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/core/record_file.h"
#include "watchlist/core/record_patch.h"

namespace tresolin {

namespace {

// papiere.dat without the record at `skip` (none: keep all), warrants on nummer pointing
// nowhere. Untouched records keep their bytes, a warrant all but those of its underlying.
bool RewriteMaster(const DataHome& home, const Bytes& bytes, std::size_t skip, std::int32_t nummer,
                   Bytes& out) {
  bool changed = false;
  std::size_t count = bytes.size() / PapierRecord::kSize;
  out.clear();
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (i == skip) {
      changed = true;
      continue;
    }
    std::size_t off = out.size();
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i * PapierRecord::kSize),
               bytes.begin() + static_cast<std::ptrdiff_t>((i + 1) * PapierRecord::kSize));
    PapierRecord r = DecodeSecurityAt(home, bytes.data(), i);
    if (r.Art == static_cast<std::uint8_t>(PapierArt::Optionsschein) && r.Bezugspapier == nummer) {
      std::uint8_t before[PapierRecord::kSize], after[PapierRecord::kSize];
      EncodePapierRecord(r, before);
      r.Bezugspapier = -1;
      EncodePapierRecord(r, after);
      PatchChangedBytes(out.data() + off, before, after, PapierRecord::kSize);
      changed = true;
    }
  }
  return changed;
}

constexpr std::size_t kKeepAll = static_cast<std::size_t>(-1);

// Everything after the security's record is gone; each step can run again.
void FinishDeletion(const DataHome& home, std::int32_t nummer, SecurityDependents& deps) {
  RemoveSecurityFromDescriptions(home, nummer);
  deps.RemoveFromSavedCharts(nummer);
  RemovePriceSource(home, nummer);
  if (DataFileExists(home, PriceFileName(nummer))) DeletePriceFile(home, nummer);
  Bytes bytes = ReadRecordFile(home, files::kPapiereDat, PapierRecord::kSize), out;
  if (RewriteMaster(home, bytes, kKeepAll, nummer, out)) WriteDataFile(home, files::kPapiereDat, out);
  FreeNummer(home, nummer);
}

}  // namespace

DeleteSecurityResult DeleteSecurity(const DataHome& home, std::uint32_t position, SecurityDependents& deps) {
  Bytes bytes = ReadRecordFile(home, files::kPapiereDat, PapierRecord::kSize);
  if (static_cast<std::size_t>(position) >= bytes.size() / PapierRecord::kSize)
    throw std::out_of_range("no security at position " + std::to_string(position));
  PapierRecord record = DecodeSecurityAt(home, bytes.data(), position);
  std::int32_t nummer = record.Nummer;

  if (deps.HeldByPortfolio(nummer)) return DeleteSecurityResult::kHeldByPortfolio;
  if (deps.ShownInOpenChart(nummer)) return DeleteSecurityResult::kShownInOpenChart;

  // The name entry marks the deletion as unfinished until the end; master files that disagreed
  // before get it back here so that a crash cannot hide the deletion.
  if (SecurityName(home, nummer) != record.Name) SetSecurityName(home, nummer, record.Name);
  Bytes out;
  RewriteMaster(home, bytes, position, nummer, out);
  // A damaged master file may give another record the same number; that security still exists,
  // so only the record goes and everything that refers to the number stays.
  for (std::size_t i = 0, count = bytes.size() / PapierRecord::kSize; i < count; ++i) {
    if (i != position && DecodeSecurityAt(home, bytes.data(), i).Nummer == nummer) {
      WriteDataFile(home, files::kPapiereDat, out);
      return DeleteSecurityResult::kDeleted;
    }
  }
  WriteDataFile(home, files::kPapiereDat, out);
  FinishDeletion(home, nummer, deps);
  return DeleteSecurityResult::kDeleted;
}

std::vector<std::int32_t> FinishInterruptedDeletions(const DataHome& home, SecurityDependents& deps) {
  std::vector<std::int32_t> finished;
  if (!DataFileExists(home, files::kPapiereDat) || !DataFileExists(home, files::kPapiereNum)) return finished;
  std::set<std::int32_t> listed;
  for (const PapierRecord& r : ReadAllSecurities(home)) listed.insert(r.Nummer);
  Bytes names = ReadRecordFile(home, files::kPapiereNum, kNumRecordSize);
  for (std::size_t off = 0; off < names.size(); off += kNumRecordSize) {
    auto nummer = static_cast<std::int32_t>(off / kNumRecordSize);
    if (names[off] == 0 || listed.count(nummer)) continue;
    FinishDeletion(home, nummer, deps);
    finished.push_back(nummer);
  }
  return finished;
}

}  // namespace tresolin
