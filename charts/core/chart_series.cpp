#include "charts/core/chart_series.h"

#include <algorithm>
#include <cmath>

namespace tresolin {

namespace {

// Series values live only in memory and are computed in double precision; a result that is no
// finite number (a percentage of an absurdly small base) has no value.
double StoredValue(double v) { return std::isfinite(v) ? v : kKeinWert; }

// A sum that values enter and leave. The bits a large value (a price captured without its
// decimal point) pushes out of the sum are kept in `carry`, so once that value has left the
// window the sum is again that of the values inside it, not off in its last digits for up to a
// round of the ring.
struct WindowSum {
  double sum = 0.0;
  double carry = 0.0;
  void Add(double v) {
    const double t = sum + v;
    carry += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
    sum = t;
  }
  double Value() const { return sum + carry; }
};

// The last 200 daily values of a series, oldest overwritten first. Values are missing only
// before the first value, so the count of stored values tells which windows are complete. The
// three window sums slide along with each value; once per round of the ring they are summed
// afresh, so rounding cannot drift.
class AverageRing {
 public:
  static constexpr int kSlots = 200;

  struct Averages {
    double s30 = kKeinWert;
    double s90 = kKeinWert;
    double s200 = kKeinWert;
  };

  Averages Push(double value) {
    const int i = next_;
    if (stored_ >= 30) sum30_.Add(-At(i - 30));
    if (stored_ >= 90) sum90_.Add(-At(i - 90));
    if (stored_ >= kSlots) sum200_.Add(-At(i));
    slots_[static_cast<std::size_t>(i)] = value;
    sum30_.Add(value);
    sum90_.Add(value);
    sum200_.Add(value);
    if (stored_ < kSlots) ++stored_;
    next_ = i + 1;
    if (next_ == kSlots) {
      next_ = 0;
      Resum(i);
    }
    Averages a;
    if (stored_ >= 30) a.s30 = sum30_.Value() / 30.0;
    if (stored_ >= 90) a.s90 = sum90_.Value() / 90.0;
    if (stored_ >= kSlots) a.s200 = sum200_.Value() / 200.0;
    return a;
  }

 private:
  double At(int slot) const { return slots_[static_cast<std::size_t>(slot < 0 ? slot + kSlots : slot)]; }
  // The 90- and 200-day sums extend the 30-day sum, newest value first.
  void Resum(int newest) {
    WindowSum sum;
    for (int back = 0; back < stored_; ++back) {
      sum.Add(At(newest - back));
      if (back == 29) sum30_ = sum;
      if (back == 89) sum90_ = sum;
    }
    if (stored_ < 30) sum30_ = sum;
    if (stored_ < 90) sum90_ = sum;
    sum200_ = sum;
  }

  std::array<double, kSlots> slots_{};
  int next_ = 0;
  int stored_ = 0;
  WindowSum sum30_;
  WindowSum sum90_;
  WindowSum sum200_;
};

// Min/Max over the values that really occur. Starting from the first value (instead of fixed
// bounds of +-1 000 000) keeps prices above a million and percentages beyond +-100 000 correct.
struct Range {
  bool any = false;
  double min = 1000000.0;
  double max = -1000000.0;
  void Add(double v) {
    if (!any) {
      min = max = v;
      any = true;
      return;
    }
    min = std::min(min, v);
    max = std::max(max, v);
  }
};

// The statistics of one security, gathered over its finished points: the points
// from the first value on enter them in order; in the percent mode each point is first turned
// into percent of that first value (the averages were computed from the prices before).
class SeriesStatistics {
 public:
  explicit SeriesStatistics(const GrafikDefinition& d)
      : percent_(d.Darstellung == DisplayMode::kPercentOfStart),
        tage30_(d.Tage30 != 0),
        tage90_(d.Tage90 != 0),
        tage200_(d.Tage200 != 0) {}

  void Add(KursPunkt& p) {
    if (!started_) {
      if (!HasValue(p.Kurs)) return;
      started_ = true;
      base_ = p.Kurs;
      // A damaged price file with a price of 0: no percentage can be formed against it.
      no_percent_ = percent_ && base_ == 0.0;
    }
    if (no_percent_) {
      p.Kurs = p.Schnitt30 = p.Schnitt90 = p.Schnitt200 = kKeinWert;
      return;
    }
    if (!HasValue(p.Kurs)) return;
    if (percent_) {
      Relative(p.Kurs);
      Relative(p.Schnitt30);
      Relative(p.Schnitt90);
      Relative(p.Schnitt200);
      if (!HasValue(p.Kurs)) return;
    }
    sum_ += p.Kurs;
    ++count_;
    range_.Add(p.Kurs);
    if (tage30_ && HasValue(p.Schnitt30)) range_.Add(p.Schnitt30);
    if (tage90_ && HasValue(p.Schnitt90)) range_.Add(p.Schnitt90);
    if (tage200_ && HasValue(p.Schnitt200)) range_.Add(p.Schnitt200);
  }

  SeriesStatistik Result() const {
    SeriesStatistik st;
    if (no_percent_ || count_ == 0) return st;
    st.Min = range_.min;
    st.Max = range_.max;
    st.Schnitt = StoredValue(sum_ / count_);
    st.Anzahl = count_;
    return st;
  }

 private:
  void Relative(double& v) const {
    if (HasValue(v)) v = StoredValue((v - base_) / base_ * 100.0);
  }

  bool percent_, tage30_, tage90_, tage200_;
  bool started_ = false;
  bool no_percent_ = false;
  double base_ = 0.0;
  Range range_;
  double sum_ = 0.0;
  std::uint32_t count_ = 0;
};

// Percent of the first security, day by day. A day where the first security has no value (or a
// value of 0, which only a damaged file can give) leaves the others without a value.
void RelativeToFirst(ChartSeries& s, int count) {
  const KursPunkte& f = s.Reihen[0];
  for (int h = 1; h < count; ++h) {
    KursPunkte& series = s.Reihen[static_cast<std::size_t>(h)];
    Range range;
    double sum = 0.0;
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < series.size() && k < f.size(); ++k) {
      KursPunkt& p = series[k];
      if (!HasValue(f[k].Kurs) || f[k].Kurs == 0.0) {
        p.Kurs = kKeinWert;
        continue;
      }
      if (!HasValue(p.Kurs)) continue;
      p.Kurs = StoredValue(p.Kurs / f[k].Kurs * 100.0);
      if (f[k].Interpoliert) p.Interpoliert = true;
      if (!HasValue(p.Kurs)) continue;
      range.Add(p.Kurs);
      sum += p.Kurs;
      ++n;
    }
    SeriesStatistik& st = s.Statistik[static_cast<std::size_t>(h)];
    st = SeriesStatistik{};
    if (n == 0) continue;
    st.Min = range.min;
    st.Max = range.max;
    st.Schnitt = StoredValue(sum / n);
    st.Anzahl = n;
  }
}

void OverallRange(ChartSeries& s, const GrafikDefinition& d, int count) {
  int from = 0, to = count;
  if (d.Darstellung == DisplayMode::kAbsolute) to = std::min(count, 1);
  if (d.Darstellung == DisplayMode::kPercentOfFirst) from = 1;
  Range range;
  for (int i = from; i < to; ++i) {
    const SeriesStatistik& st = s.Statistik[static_cast<std::size_t>(i)];
    if (st.Anzahl == 0) continue;
    range.Add(st.Min);
    range.Add(st.Max);
  }
  s.GesamtDefiniert = range.any;
  s.GesamtMin = range.min;
  s.GesamtMax = range.max;
}

}  // namespace

ChartPeriod EffectivePeriod(const DataHome& home, const GrafikDefinition& definition) {
  ChartPeriod p{definition.Startdatum, definition.Enddatum};
  const bool open_start = IsOpenDatum(definition.Startdatum);
  const bool open_end = IsOpenDatum(definition.Enddatum);
  bool first = true;
  const int count = std::min<int>(definition.AnzahlPapiere, kMaxChartSecurities);
  for (int i = 0; i < count; ++i) {
    const int nummer = definition.Papiere[static_cast<std::size_t>(i)];
    const PriceRange range = ReadPriceRange(home, nummer);  // both ends with one open of the file
    if (!range.first) continue;
    if (open_start && (first || DatumBefore(range.first->Datum, p.EffStart))) p.EffStart = range.first->Datum;
    if (open_end && (first || DatumBefore(p.EffEnde, range.last->Datum))) p.EffEnde = range.last->Datum;
    first = false;
  }
  return p;
}

bool HasNoValues(const ChartSeries& series) {
  return std::all_of(series.Statistik.begin(), series.Statistik.end(),
                     [](const SeriesStatistik& st) { return st.Anzahl == 0; });
}

bool IsBuildablePeriod(const ChartPeriod& period) {
  return !IsOpenDatum(period.EffStart) && !IsOpenDatum(period.EffEnde) && CheckDatum(period.EffStart) &&
         CheckDatum(period.EffEnde) && DatumNotAfter(period.EffStart, period.EffEnde);
}

namespace {

// The day offsets of a series' price records from the start of the period, record by record in
// date order. Consecutive records of one month differ in offset by their days, so the calendar is
// asked once a month, not once a record.
class Offsets {
 public:
  explicit Offsets(const Datum& start) : start_(start) {}
  std::int32_t Of(const Datum& d) {
    if (d.Monat != last_.Monat || d.Jahr != last_.Jahr || !known_) {
      last_offset_ = DaysBetween(start_, d);
      known_ = true;
    } else {
      last_offset_ += d.Tag - last_.Tag;
    }
    last_ = d;
    return last_offset_;
  }

 private:
  Datum start_;
  Datum last_;
  std::int32_t last_offset_ = 0;
  bool known_ = false;
};

}  // namespace

KursPunkte BuildDailySeries(std::span<const KursRecord> records, const Datum& start, const Datum& end) {
  KursPunkte points;
  const std::int32_t last = DaysBetween(start, end);  // day offset of the end; day 0 is the start
  if (last < 0) return points;
  // Every day starts without a value; the phases below fill in the days that have one.
  points.resize(static_cast<std::size_t>(last) + 1);

  AverageRing ring;
  Offsets offsets(start);
  double previous = kKeinWert;  // the price of the previous record
  std::int32_t day = 0;         // the next day of the main phase
  // Main phase for one record at day o: the gap up to it (not beyond the end), then its own day.
  auto process = [&](double kurs, std::int32_t o) {
    const std::int32_t gap_start = day;
    const std::int32_t until = std::min(o, last + 1);
    const bool interpolate = HasValue(previous);
    // Day gap_start - 1 + j of a gap of n days lies j/n of the way from the previous price.
    const double step = interpolate ? (kurs - previous) / (o - gap_start + 1) : 0.0;
    while (day <= last) {
      const bool own_day = day >= until;
      KursPunkt& p = points[static_cast<std::size_t>(day)];
      if (own_day) {
        p.Kurs = kurs;
        p.Interpoliert = false;
      } else if (interpolate) {
        p.Kurs = StoredValue(previous + step * (day - gap_start + 1));
      }
      if (own_day || interpolate) {
        const AverageRing::Averages a = ring.Push(p.Kurs);
        p.Schnitt30 = a.s30;
        p.Schnitt90 = a.s90;
        p.Schnitt200 = a.s200;
      }
      ++day;
      if (own_day) break;
    }
    previous = kurs;
  };

  // Start phase: records before start - 199 days cannot reach any average.
  std::size_t i = 0;
  std::int32_t o = 0;
  while (i < records.size() && (o = offsets.Of(records[i].Datum)) < -199) ++i;
  bool main_phase = i < records.size();
  if (main_phase && o < 0) {
    // Pre-start phase: only the ring is filled, up to the day before the start.
    std::int32_t d = o;
    for (;;) {
      const double kurs = records[i].Kurs;
      const std::int32_t gap_start = d;
      if (d < o && d < -1) {
        const double step = (kurs - previous) / (o - gap_start + 1);
        for (; d < o && d < -1; ++d) ring.Push(StoredValue(previous + step * (d - gap_start + 1)));
      }
      ring.Push(kurs);
      ++d;
      previous = kurs;
      if (o < -1) {
        if (++i == records.size()) {
          main_phase = false;
          break;
        }
        o = offsets.Of(records[i].Datum);
        continue;
      }
      // A record on the day before the start is consumed; a later one is processed again by
      // the main phase, so the days from start - 1 up to it take its price.
      if (o == -1 && ++i < records.size()) o = offsets.Of(records[i].Datum);
      break;
    }
  }
  if (main_phase) {
    bool processed_any = false;
    for (; i < records.size(); ++i) {
      if (o > last) {
        // The first record after the end closes the gap up to the end, unless it is the last
        // record or nothing in the period came before it.
        if (processed_any && i + 1 < records.size()) process(records[i].Kurs, o);
        break;
      }
      process(records[i].Kurs, o);
      processed_any = true;
      if (i + 1 < records.size()) o = offsets.Of(records[i + 1].Datum);
    }
  }
  Datum date = start;
  for (KursPunkt& p : points) {
    p.Datum = date;
    // Most days only count up; the calendar is asked only near a month's end.
    if (date.Tag >= 1 && date.Tag < 28)
      ++date.Tag;
    else
      date = NextDay(date);
  }
  return points;
}

namespace {

// The period of the series, bounded to kMaxPeriodDays, and the fields that do not depend on prices.
ChartSeries PrepareSeries(const GrafikDefinition& normalised, const ChartPeriod& period) {
  ChartSeries s;
  s.EffStart = period.EffStart;
  s.EffEnde = period.EffEnde;
  s.YAchsenPapier = InitialYAchsenPapier(normalised);
  s.Cursordatum = s.EffStart;
  if (IsBuildablePeriod(period) && DaysBetween(s.EffStart, s.EffEnde) >= kMaxPeriodDays) {
    Datum start = s.EffEnde;
    for (std::int32_t i = 1; i < kMaxPeriodDays; ++i) start = PreviousDay(start);
    s.EffStart = start;
    s.Cursordatum = start;
    s.PeriodeGekuerzt = true;
  }
  return s;
}

// The points of a security into its slot, with their statistics (which turn them into percent
// in the percent mode).
void FillSlot(ChartSeries& s, const GrafikDefinition& normalised, std::size_t slot, KursPunkte points) {
  SeriesStatistics statistics(normalised);
  for (KursPunkt& p : points) statistics.Add(p);
  s.Reihen[slot] = std::move(points);
  s.Statistik[slot] = statistics.Result();
}

void FinishSeries(ChartSeries& s, const GrafikDefinition& normalised, int count) {
  if (normalised.Darstellung == DisplayMode::kPercentOfFirst) RelativeToFirst(s, count);
  OverallRange(s, normalised, count);
}

}  // namespace

ChartSeries BuildSeriesFromPrices(const GrafikDefinition& normalised, const ChartPeriod& period,
                                  std::span<const std::vector<KursRecord>> prices) {
  ChartSeries s = PrepareSeries(normalised, period);
  if (!IsBuildablePeriod(period)) return s;
  const int count =
      std::min<int>({normalised.AnzahlPapiere, kMaxChartSecurities, static_cast<int>(prices.size())});
  for (int i = 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    FillSlot(s, normalised, slot, BuildDailySeries(prices[slot], s.EffStart, s.EffEnde));
  }
  FinishSeries(s, normalised, count);
  return s;
}

ChartSeries BuildSeries(const DataHome& home, const GrafikDefinition& normalised) {
  const ChartPeriod period = EffectivePeriod(home, normalised);
  ChartSeries s = PrepareSeries(normalised, period);
  if (!IsBuildablePeriod(period)) return s;
  const int count = std::min<int>(normalised.AnzahlPapiere, kMaxChartSecurities);
  for (int i = 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    FillSlot(s, normalised, slot,
             BuildDailySeries(ReadAllPrices(home, normalised.Papiere[slot]), s.EffStart, s.EffEnde));
  }
  FinishSeries(s, normalised, count);
  return s;
}

}  // namespace tresolin
