// The prepared data of a chart: the effective period, one point per calendar day per security
// with interpolation and 30/90/200-day moving averages, the percent modes, and the statistics the
// drawing scales by. Built once when a chart window is constructed; painting only reads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "charts/core/grafik_definition.h"
#include "store/core/data_home.h"
#include "store/core/datum.h"
#include "store/core/price_file.h"

namespace tresolin {

// A missing value of a point, an average or a statistic; never written to a file.
inline constexpr double kKeinWert = -1000000.0;
inline bool HasValue(double v) { return v != kKeinWert; }

// The longest period a chart covers, in days (about 270 years). A longer explicit period keeps its
// end and starts later, so a mistyped start year cannot make a chart claim gigabytes.
inline constexpr std::int32_t kMaxPeriodDays = 100000;

struct KursPunkt {
  double Kurs = kKeinWert;
  bool Interpoliert = true;  // false only for the day of an actual price record
  ::tresolin::Datum Datum;
  double Schnitt30 = kKeinWert;
  double Schnitt90 = kKeinWert;
  double Schnitt200 = kKeinWert;
};

// The points of one security, one per day of the chart's period.
using KursPunkte = std::vector<KursPunkt>;

// Min/Max/Schnitt of one security. Anzahl counts the values that entered them; with Anzahl 0 the
// security has no value in the period, its statistics are undefined (Min 1 000 000, Max
// -1 000 000, Schnitt missing), and the drawing leaves it out of scaling and draws nothing.
struct SeriesStatistik {
  double Min = 1000000.0;
  double Max = -1000000.0;
  double Schnitt = kKeinWert;
  std::uint32_t Anzahl = 0;
};

struct ChartPeriod {
  Datum EffStart;
  Datum EffEnde;
};

// The effective period: an open start is the earliest first price of the chosen securities, an
// open end the latest last price; securities without prices are skipped. When no security has a
// price, an open date stays open.
ChartPeriod EffectivePeriod(const DataHome& home, const GrafikDefinition& definition);

// True when a series can be built over the period: both ends are real dates and the start is not
// after the end.
bool IsBuildablePeriod(const ChartPeriod& period);

struct ChartSeries {
  Datum EffStart;
  Datum EffEnde;
  bool PeriodeGekuerzt = false;  // the start was moved to keep the period within kMaxPeriodDays
  // Point k of a series is the day EffStart + k; only the first AnzahlPapiere slots are filled.
  // An unbuildable period gives series without points.
  std::array<KursPunkte, kMaxChartSecurities> Reihen;
  std::array<SeriesStatistik, kMaxChartSecurities> Statistik;
  // The value range of a shared axis; 1 000 000 / -1 000 000 (undefined) when no security that
  // counts for the mode has a value.
  double GesamtMin = 1000000.0;
  double GesamtMax = -1000000.0;
  bool GesamtDefiniert = false;
  std::uint8_t YAchsenPapier = 0;
  Datum Cursordatum;
};

// True when no security of the chart has a value in its period: its prices were deleted since the
// chart was saved, or they all lie outside a fixed period. The window then shows an empty chart
// with a note instead of axes, and its dates may still be open.
bool HasNoValues(const ChartSeries& series);

// One security's daily series from its price records (ascending dates) over start..end: the
// pre-start phase that fills the average ring from up to 199 days before the start, the main
// phase with interpolation (including the one record after the end when it is not the file's
// last), and missing values where the security has none. Values are not yet transformed.
KursPunkte BuildDailySeries(std::span<const KursRecord> records, const Datum& start, const Datum& end);

// Builds everything from the price files for a normalised definition.
ChartSeries BuildSeries(const DataHome& home, const GrafikDefinition& normalised);
// The same from price records already read, one list per entry of Papiere (for callers that
// hold the prices).
ChartSeries BuildSeriesFromPrices(const GrafikDefinition& normalised, const ChartPeriod& period,
                                  std::span<const std::vector<KursRecord>> prices);

}  // namespace tresolin
