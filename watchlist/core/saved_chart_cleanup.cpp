#include "watchlist/core/saved_chart_cleanup.h"

#include <algorithm>

#include "store/core/record_file.h"
#include "watchlist/core/record_patch.h"

namespace tresolin {

namespace {

constexpr int kChartPlaces = 4;

enum class Outcome { kUntouched, kChanged, kRemoved };

// One chart: walk the first four places up to the first -1; a place holding the number takes
// the later entries one place forward and is looked at again.
Outcome RemoveFromChart(GrafikDefinition& d, std::int32_t nummer) {
  bool touched = false;
  for (int place = 0; place < kChartPlaces && d.Papiere[place] != -1;) {
    if (d.Papiere[place] != nummer) {
      ++place;
      continue;
    }
    for (int k = place; k < kChartPlaces; ++k) d.Papiere[k] = d.Papiere[k + 1];
    d.Papiere[kChartPlaces] = -1;
    if (d.AnzahlPapiere > 0) --d.AnzahlPapiere;
    touched = true;
  }
  // Only a chart that showed the security can lose its meaning here; any other chart stays as the
  // user saved it, whatever its mode.
  if (!touched) return Outcome::kUntouched;
  if (d.AnzahlPapiere == 0 || (d.AnzahlPapiere == 1 && d.Darstellung == DisplayMode::kPercentOfFirst))
    return Outcome::kRemoved;
  return Outcome::kChanged;
}

}  // namespace

bool RemoveSecurityFromCharts(std::vector<GrafikRecord>& charts, std::int32_t nummer) {
  bool changed = false;
  std::vector<GrafikRecord> kept;
  kept.reserve(charts.size());
  for (GrafikRecord& c : charts) {
    Outcome o = RemoveFromChart(c.Definition, nummer);
    changed = changed || o != Outcome::kUntouched;
    if (o != Outcome::kRemoved) kept.push_back(std::move(c));
  }
  charts = std::move(kept);
  return changed;
}

void RemoveSecurityFromSavedCharts(const DataHome& home, std::int32_t nummer) {
  // Before start-up has created it there are no saved charts to change.
  if (!DataFileExists(home, files::kKugrabesDat)) return;
  Bytes bytes = ReadRecordFile(home, files::kKugrabesDat, GrafikRecord::kSize);
  std::vector<GrafikRecord> charts = ReadAllCharts(home);
  Bytes out;
  out.reserve(bytes.size());
  bool changed = false;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    std::uint8_t before[GrafikRecord::kSize];
    EncodeGrafikRecord(charts[i], before);
    Outcome o = RemoveFromChart(charts[i].Definition, nummer);
    if (o == Outcome::kRemoved) {
      changed = true;
      continue;
    }
    std::size_t off = out.size();
    out.resize(off + GrafikRecord::kSize);
    // Records keep their bytes exactly, also what follows a name's NUL; a changed one only gets
    // its new count and places.
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * GrafikRecord::kSize), GrafikRecord::kSize,
                out.begin() + static_cast<std::ptrdiff_t>(off));
    if (o == Outcome::kChanged) {
      changed = true;
      std::uint8_t after[GrafikRecord::kSize];
      EncodeGrafikRecord(charts[i], after);
      PatchChangedBytes(out.data() + off, before, after, GrafikRecord::kSize);
    }
  }
  if (changed) WriteDataFile(home, files::kKugrabesDat, out);
}

}  // namespace tresolin
