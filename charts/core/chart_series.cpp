#include "charts/core/chart_series.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "store/core/file_system.h"
#include "store/core/io_error.h"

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
  using Slots = std::array<double, kSlots>;

  struct Averages {
    double s30 = kKeinWert;
    double s90 = kKeinWert;
    double s200 = kKeinWert;
  };

  // The values live in `slots`, apart from the ring: the ring itself is never addressed, so its
  // sums can stay in registers while the build loop writes points.
  explicit AverageRing(Slots& slots) : slots_(slots) {}

  [[gnu::always_inline]] Averages Push(double value) {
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
      const Sums sums = Resum(slots_, i, stored_);
      sum30_ = sums.s30;
      sum90_ = sums.s90;
      sum200_ = sums.s200;
    }
    // Two of the three divisions in one instruction; each lane is an ordinary division.
    using Pair = double __attribute__((vector_size(16)));
    const Pair q = Pair{sum30_.Value(), sum90_.Value()} / Pair{30.0, 90.0};
    Averages a;
    if (stored_ >= 30) a.s30 = q[0];
    if (stored_ >= 90) a.s90 = q[1];
    if (stored_ >= kSlots) a.s200 = sum200_.Value() / 200.0;
    return a;
  }

 private:
  struct Sums {
    WindowSum s30, s90, s200;
  };
  double At(int slot) const { return slots_[static_cast<std::size_t>(slot < 0 ? slot + kSlots : slot)]; }
  // The 90- and 200-day sums extend the 30-day sum, newest value first. Once in 200 values:
  // kept out of line, so that Push stays small enough to be inlined into the build loop.
  [[gnu::noinline]] static Sums Resum(const Slots& slots, int newest, int stored) {
    auto at = [&](int slot) { return slots[static_cast<std::size_t>(slot < 0 ? slot + kSlots : slot)]; };
    Sums sums;
    WindowSum sum;
    for (int back = 0; back < stored; ++back) {
      sum.Add(at(newest - back));
      if (back == 29) sums.s30 = sum;
      if (back == 89) sums.s90 = sum;
    }
    if (stored < 30) sums.s30 = sum;
    if (stored < 90) sums.s90 = sum;
    sums.s200 = sum;
    return sums;
  }
  Slots& slots_;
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

// The statistics of one security, gathered point by point as its series is built: the points
// from the first value on enter them in order; in the percent mode each point is first turned
// into percent of that first value (the averages were computed from the prices before).
class SeriesStatistics {
 public:
  explicit SeriesStatistics(const GrafikDefinition& d)
      : percent_(d.Darstellung == DisplayMode::kPercentOfStart),
        tage30_(d.Tage30 != 0),
        tage90_(d.Tage90 != 0),
        tage200_(d.Tage200 != 0) {}

  [[gnu::always_inline]] void Add(KursPunkt& p) {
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

// A series built without statistics (the raw daily values).
struct NoStatistics {
  void Add(KursPunkt&) {}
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
  KursPunkte Take(std::size_t points) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto best = lists_.end();
    for (auto it = lists_.begin(); it != lists_.end(); ++it)
      if (it->capacity() >= points && (best == lists_.end() || it->capacity() < best->capacity())) best = it;
    if (best == lists_.end()) return {};
    KursPunkte list = std::move(*best);
    lists_.erase(best);
    bytes_ -= list.capacity() * sizeof(KursPunkt);
    return list;
  }

  void Give(KursPunkte&& list) {
    const std::size_t bytes = list.capacity() * sizeof(KursPunkt);
    if (bytes == 0 || bytes > kMaxBytes) return;
    list.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    // Make room by dropping the smallest lists; a larger list serves more builds.
    while (!lists_.empty() && (lists_.size() >= kMaxLists || bytes_ + bytes > kMaxBytes)) {
      auto smallest = std::min_element(lists_.begin(), lists_.end(), [](const auto& a, const auto& b) {
        return a.capacity() < b.capacity();
      });
      if (smallest->capacity() * sizeof(KursPunkt) > bytes) return;
      bytes_ -= smallest->capacity() * sizeof(KursPunkt);
      lists_.erase(smallest);
    }
    bytes_ += bytes;
    lists_.push_back(std::move(list));
  }

  void Drop() {
    std::vector<KursPunkte> dropped;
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
  std::vector<KursPunkte> lists_;
  std::size_t bytes_ = 0;
};

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

std::uintptr_t RoundUp(std::uintptr_t n, std::uintptr_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

void* AllocateLargePointList(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Whole huge pages, starting on a huge-page boundary: the system maps a huge page only where
  // the whole of it belongs to one mapping. One more is reserved to find the boundary in.
  const std::size_t length = RoundUp(bytes, kHugePageBytes);
  if (length < bytes || length + kHugePageBytes < length) throw std::bad_alloc();
  void* raw =
      mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(begin, kHugePageBytes);
  if (aligned > begin) munmap(raw, aligned - begin);
  const std::uintptr_t tail = begin + length + kHugePageBytes - (aligned + length);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
  // Only a help: without huge pages (switched off, or a kernel without them) the memory is
  // mapped 4 KB at a time as usual, and only as far as it is written.
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
#else
  return ::operator new(bytes);
#endif
}

void FreeLargePointList(void* memory, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  munmap(memory, RoundUp(bytes, kHugePageBytes));
#else
  ::operator delete(memory, bytes);
#endif
}

ChartSeries::~ChartSeries() {
  for (KursPunkte& list : Reihen) SparePoints::Instance().Give(std::move(list));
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
    const PriceRange range = ReadPriceRange(home, nummer);  // both ends with one open of the file
    if (!range.first) continue;
    if (open_start && (first || DatumBefore(range.first->Datum, p.EffStart))) p.EffStart = range.first->Datum;
    if (open_end && (first || DatumBefore(p.EffEnde, range.last->Datum))) p.EffEnde = range.last->Datum;
    first = false;
  }
  return p;
}

bool IsBuildablePeriod(const ChartPeriod& period) {
  return !IsOpenDatum(period.EffStart) && !IsOpenDatum(period.EffEnde) && CheckDatum(period.EffStart) &&
         CheckDatum(period.EffEnde) && DatumNotAfter(period.EffStart, period.EffEnde);
}

namespace {

// The price records of a series in date order, each with its day offset from the start of the
// period. Consecutive records of one month differ in offset by their days, so the calendar is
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

// Records from a list in memory.
class RecordList {
 public:
  explicit RecordList(std::span<const KursRecord> records) : records_(records) {}
  bool Done() const { return next_ >= records_.size(); }
  const KursRecord& Current() const { return records_[next_]; }
  bool IsLast() const { return next_ + 1 == records_.size(); }
  void Advance() { ++next_; }

 private:
  std::span<const KursRecord> records_;
  std::size_t next_ = 0;
};

// Records straight from a price file, a block of 48 KB at a time: a series needs each record
// once, in order, and a block on the stack needs no fresh memory, where the whole file decoded
// into a list would map hundreds of kilobytes per security anew. A block is decoded as a whole,
// so that taking the next record is only an index.
class PriceFileRecords {
 public:
  PriceFileRecords(const DataHome& home, int nummer)
      : path_(home.Resolve(PriceFileName(nummer))), file_(home.fs(), path_) {
    const std::uint64_t size = file_.Size();
    if (size % KursRecord::kSize != 0)
      throw IoError(kReadError, path_.string(), "read", "size is not a whole number of records");
    count_ = size / KursRecord::kSize;
    if (count_ > 0) LoadBlock();
  }
  bool Done() const { return index_ >= count_; }
  const KursRecord& Current() const { return decoded_[static_cast<std::size_t>(index_ - block_start_)]; }
  bool IsLast() const { return index_ + 1 == count_; }
  void Advance() {
    ++index_;
    if (index_ >= block_end_ && index_ < count_) LoadBlock();
  }

 private:
  static constexpr std::size_t kBlockRecords = 4096;

  [[gnu::noinline]] void LoadBlock() {
    block_start_ = index_;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockRecords, count_ - index_));
    block_end_ = block_start_ + n;
    file_.ReadAt(block_start_ * KursRecord::kSize, block_.data(), n * KursRecord::kSize);
    for (std::size_t i = 0; i < n; ++i) {
      // Field by field: a copy of the whole record goes through the stack in pieces of different
      // sizes, which the processor cannot forward, and costs more than decoding.
      const KursRecord r = DecodeKursRecord(block_.data() + i * KursRecord::kSize);
      decoded_[i].Kurs = r.Kurs;
      decoded_[i].Datum.Tag = r.Datum.Tag;
      decoded_[i].Datum.Monat = r.Datum.Monat;
      decoded_[i].Datum.Jahr = r.Datum.Jahr;
    }
  }

  std::filesystem::path path_;
  ReadHandle file_;
  std::uint64_t count_ = 0;
  std::uint64_t index_ = 0;
  std::uint64_t block_start_ = 0;
  std::uint64_t block_end_ = 0;
  std::array<std::uint8_t, kBlockRecords * KursRecord::kSize> block_;
  std::array<KursRecord, kBlockRecords> decoded_;
};

// Fresh memory is mapped page by page as it is first written, one trap into the kernel per page;
// a long series writes hundreds of pages at once, so they are mapped in one call beforehand.
void PrefaultForWriting(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
  // Only a help: a kernel without it leaves the pages to be mapped as they are written.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

// Makes room for `needed` points: in `points` when it is large enough, else in a spare list, else
// in fresh memory.
void ReservePoints(KursPunkte& points, std::size_t needed) {
  points.clear();
  if (points.capacity() >= needed) return;
  SparePoints::Instance().Give(std::move(points));
  points = SparePoints::Instance().Take(needed);
  if (points.capacity() >= needed) return;
  points.reserve(needed);
  PrefaultForWriting(points.data(), needed * sizeof(KursPunkt));
}

// The daily series over start..end from `records`: the pre-start phase that fills the average
// ring from up to 199 days before the start, the main phase with interpolation (including the one
// record after the end when it is not the last record), and missing values where the security
// has none. Each point goes to the statistics as it is made, which are returned.
template <class Records, class Statistics>
Statistics BuildDaily(Records& records, const Datum& start, const Datum& end, KursPunkte& points,
                      const Statistics& initial) {
  points.clear();
  const std::int32_t last = DaysBetween(start, end);  // day offset of the end; day 0 is the start
  if (last < 0) return initial;
  // A local of its own that is copied out at the end: the object returned lives in the caller's
  // memory, where every point written could alias its sums; this one can stay in registers.
  Statistics statistics = initial;
  ReservePoints(points, static_cast<std::size_t>(last) + 1);

  AverageRing::Slots slots{};
  AverageRing ring(slots);
  Offsets offsets(start);
  double previous = kKeinWert;  // P: the price of the previous record
  Datum next_date = start;
  // In the main phase the next day that needs a value is always the number of points.
  std::int32_t day = 0;
  // The lambdas are used at several places of the loop; inlined, the sums stay in registers.
  auto add_point = [&](KursPunkt & p) __attribute__((always_inline)) {
    p.Datum.Tag = next_date.Tag;
    p.Datum.Monat = next_date.Monat;
    p.Datum.Jahr = next_date.Jahr;
    statistics.Add(p);
    // Field by field into the list, for the reason given at PriceFileRecords::LoadBlock.
    KursPunkt& out = points.emplace_back();
    out.Kurs = p.Kurs;
    out.Interpoliert = p.Interpoliert;
    out.Datum.Tag = p.Datum.Tag;
    out.Datum.Monat = p.Datum.Monat;
    out.Datum.Jahr = p.Datum.Jahr;
    out.Schnitt30 = p.Schnitt30;
    out.Schnitt90 = p.Schnitt90;
    out.Schnitt200 = p.Schnitt200;
    ++day;
    // Most days only count up; the calendar is asked only near a month's end.
    if (next_date.Tag >= 1 && next_date.Tag < 28)
      ++next_date.Tag;
    else
      next_date = NextDay(next_date);
  };
  auto with_averages = [&](KursPunkt & p) __attribute__((always_inline)) {
    const AverageRing::Averages a = ring.Push(p.Kurs);
    p.Schnitt30 = a.s30;
    p.Schnitt90 = a.s90;
    p.Schnitt200 = a.s200;
  };

  // Main phase for one record at day o: the gap up to it (not beyond the end), then its own day.
  auto process = [&](double kurs, std::int32_t o) __attribute__((always_inline)) {
    const std::int32_t gap_start = day;
    const std::int32_t until = std::min(o, last + 1);
    if (day < until) {
      if (HasValue(previous)) {
        // Day gap_start - 1 + j of a gap of n days lies j/n of the way from the previous price.
        const double step = (kurs - previous) / (o - gap_start + 1);
        while (day < until) {
          KursPunkt p;
          p.Kurs = StoredValue(previous + step * (day - gap_start + 1));
          with_averages(p);
          add_point(p);
        }
      } else {
        while (day < until) {
          KursPunkt p;
          add_point(p);
        }
      }
    }
    if (day <= last) {
      KursPunkt p;
      p.Kurs = kurs;
      p.Interpoliert = false;
      with_averages(p);
      add_point(p);
    }
    previous = kurs;
  };

  // Start phase: records before start - 199 days cannot reach any average.
  std::int32_t o = 0;
  while (!records.Done() && (o = offsets.Of(records.Current().Datum)) < -199) records.Advance();
  bool main_phase = !records.Done();
  if (main_phase && o < 0) {
    // Pre-start phase: only the ring is filled, up to the day before the start.
    std::int32_t d = o;
    for (;;) {
      const double kurs = records.Current().Kurs;
      const std::int32_t gap_start = d;
      const std::int32_t n = o - gap_start + 1;
      if (d < o && d < -1) {
        const double step = (kurs - previous) / n;
        for (; d < o && d < -1; ++d) ring.Push(StoredValue(previous + step * (d - gap_start + 1)));
      }
      ring.Push(kurs);
      ++d;
      previous = kurs;
      if (o < -1) {
        records.Advance();
        if (records.Done()) {
          main_phase = false;
          break;
        }
        o = offsets.Of(records.Current().Datum);
        continue;
      }
      // A record on the day before the start is consumed; a later one is processed again by
      // the main phase, so the days from start - 1 up to it take its price.
      if (o == -1) {
        records.Advance();
        if (!records.Done()) o = offsets.Of(records.Current().Datum);
      }
      break;
    }
  }
  if (main_phase) {
    bool processed_any = false;
    while (!records.Done()) {
      if (o > last) {
        // The first record after the end closes the gap up to the end, unless it is the last
        // record of the file or nothing in the period came before it.
        if (processed_any && !records.IsLast()) process(records.Current().Kurs, o);
        break;
      }
      process(records.Current().Kurs, o);
      processed_any = true;
      records.Advance();
      if (!records.Done()) o = offsets.Of(records.Current().Datum);
    }
  }
  while (day <= last) {
    KursPunkt p;
    add_point(p);
  }
  Statistics result = statistics;
  return result;
}

}  // namespace

KursPunkte BuildDailySeries(std::span<const KursRecord> records, const Datum& start, const Datum& end) {
  KursPunkte points;
  BuildDailySeries(records, start, end, points);
  return points;
}

void BuildDailySeries(std::span<const KursRecord> records, const Datum& start, const Datum& end,
                      KursPunkte& points) {
  RecordList list(records);
  BuildDaily(list, start, end, points, NoStatistics{});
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

template <class Records>
void FillSlot(ChartSeries& s, const GrafikDefinition& normalised, std::size_t slot, Records& records) {
  s.Statistik[slot] =
      BuildDaily(records, s.EffStart, s.EffEnde, s.Reihen[slot], SeriesStatistics(normalised)).Result();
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
    RecordList records(prices[static_cast<std::size_t>(i)]);
    FillSlot(s, normalised, static_cast<std::size_t>(i), records);
  }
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
  std::array<KursPunkte, kMaxChartSecurities> reuse;
  for (std::size_t i = 0; i < reuse.size(); ++i) reuse[i] = std::move(s.Reihen[i]);
  const ChartPeriod period = EffectivePeriod(home, normalised);
  s = PrepareSeries(normalised, period);
  for (std::size_t i = 0; i < reuse.size(); ++i) {
    s.Reihen[i] = std::move(reuse[i]);
    s.Reihen[i].clear();
  }
  if (!IsBuildablePeriod(period)) return;
  const int count = std::min<int>(normalised.AnzahlPapiere, kMaxChartSecurities);
  // One file at a time, each read as its points are made.
  for (int i = 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    PriceFileRecords records(home, normalised.Papiere[slot]);
    FillSlot(s, normalised, slot, records);
  }
  FinishSeries(s, normalised, count);
}

}  // namespace tresolin
