#include "charts/core/chart_series.h"

#include <algorithm>
#include <cmath>
#include <mutex>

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
  static constexpr int kSlots = 200;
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

void Statistics(std::vector<KursPunkt>& points, const GrafikDefinition& d, SeriesStatistik& st) {
  st = SeriesStatistik{};
  auto first =
      std::find_if(points.begin(), points.end(), [](const KursPunkt& p) { return HasValue(p.Kurs); });
  if (first == points.end()) return;
  const double base = first->Kurs;
  const bool percent = d.Darstellung == 1;
  if (percent && base == 0.0) {
    // A damaged price file with a price of 0: no percentage can be formed against it.
    for (KursPunkt& p : points) p.Kurs = p.Schnitt30 = p.Schnitt90 = p.Schnitt200 = kKeinWert;
    return;
  }
  auto relative = [&](double& v) {
    if (HasValue(v)) v = StoredValue((v - base) / base * 100.0);
  };
  Range range;
  double sum = 0.0;
  std::uint32_t count = 0;
  for (auto it = first; it != points.end(); ++it) {
    KursPunkt& p = *it;
    if (!HasValue(p.Kurs)) continue;
    if (percent) {
      relative(p.Kurs);
      relative(p.Schnitt30);
      relative(p.Schnitt90);
      relative(p.Schnitt200);
      if (!HasValue(p.Kurs)) continue;
    }
    sum += p.Kurs;
    ++count;
    range.Add(p.Kurs);
    if (d.Tage30 && HasValue(p.Schnitt30)) range.Add(p.Schnitt30);
    if (d.Tage90 && HasValue(p.Schnitt90)) range.Add(p.Schnitt90);
    if (d.Tage200 && HasValue(p.Schnitt200)) range.Add(p.Schnitt200);
  }
  if (count == 0) return;
  st.Min = range.min;
  st.Max = range.max;
  st.Schnitt = StoredValue(sum / count);
  st.Anzahl = count;
}

// Percent of the first security, day by day. A day where the first security has no value (or a
// value of 0, which only a damaged file can give) leaves the others without a value.
void RelativeToFirst(ChartSeries& s, int count) {
  const std::vector<KursPunkt>& f = s.Reihen[0];
  for (int h = 1; h < count; ++h) {
    std::vector<KursPunkt>& series = s.Reihen[static_cast<std::size_t>(h)];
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
  if (d.Darstellung == 0) to = std::min(count, 1);
  if (d.Darstellung == 2) from = 1;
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

// Spare point lists, kept by capacity. Bounded in count and bytes so that a closed chart of an
// absurdly long period does not hold its memory for the rest of the session.
class SparePoints {
 public:
  static SparePoints& Instance() {
    // Never destroyed: series that outlive main() may still give their lists back.
    static SparePoints* pool = new SparePoints;
    return *pool;
  }

  // A list with room for at least `points`, or an empty one when none is kept.
  std::vector<KursPunkt> Take(std::size_t points) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto best = lists_.end();
    for (auto it = lists_.begin(); it != lists_.end(); ++it)
      if (it->capacity() >= points && (best == lists_.end() || it->capacity() < best->capacity())) best = it;
    if (best == lists_.end()) return {};
    std::vector<KursPunkt> list = std::move(*best);
    lists_.erase(best);
    bytes_ -= list.capacity() * sizeof(KursPunkt);
    return list;
  }

  void Give(std::vector<KursPunkt>&& list) {
    const std::size_t bytes = list.capacity() * sizeof(KursPunkt);
    if (bytes == 0 || bytes > kMaxBytes) return;
    list.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    // Make room by dropping the smallest lists; a larger list serves more builds.
    while (!lists_.empty() && (lists_.size() >= kMaxLists || bytes_ + bytes > kMaxBytes)) {
      auto smallest = std::min_element(lists_.begin(), lists_.end(),
                                       [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
      if (smallest->capacity() * sizeof(KursPunkt) > bytes) return;
      bytes_ -= smallest->capacity() * sizeof(KursPunkt);
      lists_.erase(smallest);
    }
    bytes_ += bytes;
    lists_.push_back(std::move(list));
  }

  void Drop() {
    std::vector<std::vector<KursPunkt>> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(lists_);
    bytes_ = 0;
  }

  std::size_t Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
  }

 private:
  // Two charts of four securities; 64 MB holds four charts of the longest period a chart covers.
  static constexpr std::size_t kMaxLists = 2 * kMaxChartSecurities;
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  std::mutex mutex_;
  std::vector<std::vector<KursPunkt>> lists_;
  std::size_t bytes_ = 0;
};

}  // namespace

ChartSeries::~ChartSeries() {
  for (std::vector<KursPunkt>& list : Reihen) SparePoints::Instance().Give(std::move(list));
}

void DropSpareChartMemory() { SparePoints::Instance().Drop(); }
std::size_t SpareChartMemoryBytes() { return SparePoints::Instance().Bytes(); }

ChartPeriod EffectivePeriod(const DataHome& home, const GrafikDefinition& definition) {
  ChartPeriod p{definition.Startdatum, definition.Enddatum};
  const bool open_start = IsOpenDatum(definition.Startdatum);
  const bool open_end = IsOpenDatum(definition.Enddatum);
  bool first = true;
  const int count = std::min<int>(definition.AnzahlPapiere, kMaxChartSecurities);
  for (int i = 0; i < count; ++i) {
    const int nummer = definition.Papiere[static_cast<std::size_t>(i)];
    std::optional<KursRecord> first_price = FirstPrice(home, nummer);
    if (!first_price) continue;
    std::optional<KursRecord> last_price = LastPrice(home, nummer);
    if (open_start && (first || DatumBefore(first_price->Datum, p.EffStart))) p.EffStart = first_price->Datum;
    if (open_end && (first || DatumBefore(p.EffEnde, last_price->Datum))) p.EffEnde = last_price->Datum;
    first = false;
  }
  return p;
}

bool IsBuildablePeriod(const ChartPeriod& period) {
  return !IsOpenDatum(period.EffStart) && !IsOpenDatum(period.EffEnde) && CheckDatum(period.EffStart) &&
         CheckDatum(period.EffEnde) && DatumNotAfter(period.EffStart, period.EffEnde);
}

std::vector<KursPunkt> BuildDailySeries(std::span<const KursRecord> records, const Datum& start,
                                        const Datum& end) {
  std::vector<KursPunkt> points;
  BuildDailySeries(records, start, end, points);
  return points;
}

void BuildDailySeries(std::span<const KursRecord> records, const Datum& start, const Datum& end,
                      std::vector<KursPunkt>& points) {
  points.clear();
  const std::int32_t last = DaysBetween(start, end);  // day offset of the end; day 0 is the start
  if (last < 0) return;
  const auto needed = static_cast<std::size_t>(last) + 1;
  if (points.capacity() < needed) {
    SparePoints::Instance().Give(std::move(points));
    points = SparePoints::Instance().Take(needed);
  }
  points.reserve(needed);

  AverageRing ring;
  double previous = kKeinWert;  // P: the price of the previous record
  Datum next_date = start;
  // In the main phase the next day that needs a value is always points.size().
  auto add_point = [&](KursPunkt p) {
    p.Datum = next_date;
    points.push_back(p);
    // Most days only count up; the calendar is asked only near a month's end.
    if (next_date.Tag >= 1 && next_date.Tag < 28)
      ++next_date.Tag;
    else
      next_date = NextDay(next_date);
  };
  auto day = [&] { return static_cast<std::int32_t>(points.size()); };
  auto offset = [&](std::size_t i) { return DaysBetween(start, records[i].Datum); };
  auto interpolated = [&](double target, std::int32_t j, std::int32_t n) {
    return StoredValue(previous + ((target - previous) / n) * j);
  };

  // Main phase for one record: the gap up to it (not beyond the end), then its own day.
  auto process = [&](const KursRecord& r, std::int32_t o) {
    const std::int32_t gap_start = day();
    const std::int32_t n = o - gap_start + 1;
    while (day() < o && day() <= last) {
      KursPunkt p;
      if (HasValue(previous)) {
        p.Kurs = interpolated(r.Kurs, day() - gap_start + 1, n);
        AverageRing::Averages a = ring.Push(p.Kurs);
        p.Schnitt30 = a.s30;
        p.Schnitt90 = a.s90;
        p.Schnitt200 = a.s200;
      }
      add_point(p);
    }
    if (day() <= last) {
      KursPunkt p;
      p.Kurs = r.Kurs;
      p.Interpoliert = false;
      AverageRing::Averages a = ring.Push(p.Kurs);
      p.Schnitt30 = a.s30;
      p.Schnitt90 = a.s90;
      p.Schnitt200 = a.s200;
      add_point(p);
    }
    previous = r.Kurs;
  };

  const std::size_t count = records.size();
  std::size_t idx = 0;
  // Start phase: records before start - 199 days cannot reach any average.
  while (idx < count && offset(idx) < -199) ++idx;
  bool main_phase = idx < count;
  if (main_phase && offset(idx) < 0) {
    // Pre-start phase: only the ring is filled, up to the day before the start.
    std::int32_t d = offset(idx);
    for (;;) {
      const KursRecord& r = records[idx];
      const std::int32_t o = offset(idx);
      const std::int32_t gap_start = d;
      const std::int32_t n = o - gap_start + 1;
      for (; d < o && d < -1; ++d) ring.Push(interpolated(r.Kurs, d - gap_start + 1, n));
      ring.Push(r.Kurs);
      ++d;
      previous = r.Kurs;
      if (o < -1) {
        ++idx;
        if (idx == count) {
          main_phase = false;
          break;
        }
        continue;
      }
      // A record on the day before the start is consumed; a later one is processed again by
      // the main phase, so the days from start - 1 up to it take its price.
      if (o == -1) ++idx;
      break;
    }
  }
  if (main_phase) {
    bool processed_any = false;
    for (; idx < count; ++idx) {
      const std::int32_t o = offset(idx);
      if (o > last) {
        // The first record after the end closes the gap up to the end, unless it is the last
        // record of the file or nothing in the period came before it.
        if (processed_any && idx + 1 < count) process(records[idx], o);
        break;
      }
      process(records[idx], o);
      processed_any = true;
    }
  }
  while (day() <= last) add_point(KursPunkt{});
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

void FillSlot(ChartSeries& s, const GrafikDefinition& normalised, std::size_t slot,
              std::span<const KursRecord> prices) {
  BuildDailySeries(prices, s.EffStart, s.EffEnde, s.Reihen[slot]);
  Statistics(s.Reihen[slot], normalised, s.Statistik[slot]);
}

void FinishSeries(ChartSeries& s, const GrafikDefinition& normalised, int count) {
  if (normalised.Darstellung == 2) RelativeToFirst(s, count);
  OverallRange(s, normalised, count);
}

}  // namespace

ChartSeries BuildSeriesFromPrices(const GrafikDefinition& normalised, const ChartPeriod& period,
                                  std::span<const std::vector<KursRecord>> prices) {
  ChartSeries s = PrepareSeries(normalised, period);
  if (!IsBuildablePeriod(period)) return s;
  const int count =
      std::min<int>({normalised.AnzahlPapiere, kMaxChartSecurities, static_cast<int>(prices.size())});
  for (int i = 0; i < count; ++i)
    FillSlot(s, normalised, static_cast<std::size_t>(i), prices[static_cast<std::size_t>(i)]);
  FinishSeries(s, normalised, count);
  return s;
}

ChartSeries BuildSeries(const DataHome& home, const GrafikDefinition& normalised) {
  ChartSeries s;
  BuildSeries(home, normalised, s);
  return s;
}

void BuildSeries(const DataHome& home, const GrafikDefinition& normalised, ChartSeries& s) {
  // The point lists of the previous build keep their memory: a long series is hundreds of
  // kilobytes, and fresh memory costs more to touch than the points cost to compute.
  std::array<std::vector<KursPunkt>, kMaxChartSecurities> reuse;
  for (std::size_t i = 0; i < reuse.size(); ++i) reuse[i] = std::move(s.Reihen[i]);
  const ChartPeriod period = EffectivePeriod(home, normalised);
  s = PrepareSeries(normalised, period);
  for (std::size_t i = 0; i < reuse.size(); ++i) {
    s.Reihen[i] = std::move(reuse[i]);
    s.Reihen[i].clear();
  }
  if (!IsBuildablePeriod(period)) return;
  const int count = std::min<int>(normalised.AnzahlPapiere, kMaxChartSecurities);
  // One file at a time: its records are dropped before the next file is read.
  for (int i = 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    FillSlot(s, normalised, slot, ReadAllPrices(home, normalised.Papiere[slot]));
  }
  FinishSeries(s, normalised, count);
}

}  // namespace tresolin
