// What the legend shows for a cursor day and how wide a value axis' label column is. Screen and
// printer share these, so they are computed here and only drawn by the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "charts/core/chart_series.h"

namespace tresolin {

// The point the cursor day reads: the first point whose date is not before the cursor day, or
// the last point when there is none. Returns the number of points for an empty series.
std::size_t CursorPointIndex(std::span<const KursPunkt> series, const Datum& cursordatum);

inline constexpr std::string_view kNoCursorValueText = "-------------";

// A date of the chart's period or its cursor day; the placeholder while the period is open (no
// security has a price).
std::string ChartDatumText(const Datum& d);

// The legend's value texts: width 8 with 2 decimals (wider when the value needs it), followed by
// "%" in the percent modes.
std::string LegendValueText(double value, DisplayMode darstellung);
// The cursor value: "*" before the text of an interpolated day, "-------------" without a value.
std::string CursorValueText(std::span<const KursPunkt> series, const Datum& cursordatum,
                            DisplayMode darstellung);
// Min, Max or Schnitt of a security; "-------------" when the security has no value in the period.
std::string StatistikText(const SeriesStatistik& st, double value, DisplayMode darstellung);

// The width in pixels of a security's label column on the value axis, from its Max m and the
// chart font's digit width cw (average character width + 3).
int Achsenbreite(double max, DisplayMode darstellung, int ziffernbreite);

struct Achsen {
  std::array<std::int16_t, kMaxChartSecurities> Achsenbreiten{-1, -1, -1, -1};
  std::int16_t AchsenLinks = 0;  // the sum of the widths of all securities of the chart
};
Achsen ComputeAchsenbreiten(const ChartSeries& series, const GrafikDefinition& normalised, int ziffernbreite);

}  // namespace tresolin
