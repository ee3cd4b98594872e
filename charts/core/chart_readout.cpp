#include "charts/core/chart_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "store/core/text.h"

namespace tresolin {

std::size_t CursorPointIndex(std::span<const KursPunkt> series, const Datum& cursordatum) {
  if (series.empty()) return 0;
  // One point per calendar day: the index is the distance from the first day.
  const std::int32_t days = DaysBetween(series.front().Datum, cursordatum);
  if (days <= 0) return 0;
  return std::min(static_cast<std::size_t>(days), series.size() - 1);
}

std::string ChartDatumText(const Datum& d) {
  return IsOpenDatum(d) ? std::string(kNoDatumText) : FormatDatum(d);
}

std::string LegendValueText(double value, DisplayMode darstellung) {
  // Widened as far as needed: a percentage against a tiny base price runs to 79 digits.
  return FormatFixed(value, 8, 2) + (darstellung != DisplayMode::kAbsolute ? "%" : "");
}

std::string CursorValueText(std::span<const KursPunkt> series, const Datum& cursordatum,
                            DisplayMode darstellung) {
  if (series.empty()) return std::string(kNoCursorValueText);
  const KursPunkt& p = series[CursorPointIndex(series, cursordatum)];
  if (!HasValue(p.Kurs)) return std::string(kNoCursorValueText);
  std::string text = LegendValueText(p.Kurs, darstellung);
  return p.Interpoliert ? "*" + text : text;
}

std::string StatistikText(const SeriesStatistik& st, double value, DisplayMode darstellung) {
  if (st.Anzahl == 0 || !HasValue(value)) return std::string(kNoCursorValueText);
  return LegendValueText(value, darstellung);
}

int Achsenbreite(double max, DisplayMode darstellung, int ziffernbreite) {
  // The digits before the point of the largest label: one per decade above 1, one per decade
  // below 1 down to 1E-9. The decades are the nearest doubles of the powers of ten, so the
  // boundaries 10, 100, ... fall into the lower decade exactly.
  static constexpr double kPowers[] = {
      1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24,
      1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39};
  int d = 10;
  int step = -1;
  for (std::size_t k = 0; k + 1 < std::size(kPowers) && max > kPowers[k]; ++k) {
    d += step;
    if (kPowers[k + 1] == 1.0) step = 1;
  }
  if (darstellung != DisplayMode::kAbsolute) d += 2;
  if (max < 1.0) d += 1;
  int width = (d - 1) * ziffernbreite + 8;
  if (max < 10.0) width += static_cast<int>(std::trunc(ziffernbreite * 2.5));
  return width;
}

Achsen ComputeAchsenbreiten(const ChartSeries& series, const GrafikDefinition& normalised,
                            int ziffernbreite) {
  Achsen a;
  int sum = 0;
  const int count = std::min<int>(normalised.AnzahlPapiere, kMaxChartSecurities);
  for (int h = 0; h < count; ++h) {
    const auto slot = static_cast<std::size_t>(h);
    const int width = Achsenbreite(series.Statistik[slot].Max, normalised.Darstellung, ziffernbreite);
    a.Achsenbreiten[slot] = static_cast<std::int16_t>(width);
    sum += width;
  }
  a.AchsenLinks = static_cast<std::int16_t>(sum);
  return a;
}

}  // namespace tresolin
