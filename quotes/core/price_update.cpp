#include "quotes/core/price_update.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The prices of days the file does not hold yet. Both lists ascend, one price a day, so one walk
// through the file finds the days they share.
std::size_t CountNew(const DataHome& home, std::int32_t nummer, const std::vector<KursRecord>& prices,
                     const std::optional<Datum>& newest) {
  if (!newest || prices.empty() || DatumBefore(*newest, prices.front().Datum)) return prices.size();
  std::size_t stored = 0, next = 0;
  ForEachPriceRecord(home, nummer, [&](const KursRecord& k) {
    while (next < prices.size() && DatumBefore(prices[next].Datum, k.Datum)) ++next;
    if (next < prices.size() && DatumEqual(prices[next].Datum, k.Datum)) ++stored, ++next;
  });
  return prices.size() - stored;
}

// Reads the answers on threads of their own while the downloads go on, so that a run takes about
// as long as the longer of the two instead of their sum. Reading an answer from a fast server
// takes about as long as downloading it, which is why two threads read. The downloading thread
// waits while a few answers wait already, so that a fast network never piles up bodies in memory.
// What the reading throws stops it and comes out of the next Add, or out of Finish.
class AnswerReader {
 public:
  using Read = std::function<void(std::size_t index, DownloadResult&& answer)>;

  explicit AnswerReader(Read read) : read_(std::move(read)) {
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
  }
  ~AnswerReader() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      waiting_.clear();  // only left when the run ends by an exception
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  AnswerReader(const AnswerReader&) = delete;
  AnswerReader& operator=(const AnswerReader&) = delete;

  void Add(std::size_t index, DownloadResult&& answer) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return waiting_.size() < kMaxWaiting || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    waiting_.emplace_back(index, std::move(answer));
    work_.notify_one();
  }

  // Returns when every answer added has been read.
  void Finish() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    work_.notify_all();
    room_.wait(lock, [this] { return busy_ == 0 && waiting_.empty(); });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  static constexpr int kThreads = 2;
  static constexpr std::size_t kMaxWaiting = 8;

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return !waiting_.empty() || closed_ || failure_; });
      if (waiting_.empty() || failure_) break;
      std::pair<std::size_t, DownloadResult> next = std::move(waiting_.front());
      if (waiting_.size() == kMaxWaiting) room_.notify_one();  // the downloads may go on
      waiting_.pop_front();
      ++busy_;
      lock.unlock();
      std::exception_ptr failure;
      try {
        read_(next.first, std::move(next.second));
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      --busy_;
      if (failure && !failure_) {
        failure_ = failure;
        waiting_.clear();
        work_.notify_all();
      }
      if (failure_ || (busy_ == 0 && waiting_.empty())) room_.notify_all();  // for Add and Finish
    }
  }

  Read read_;
  std::mutex mutex_;
  std::condition_variable work_;  // for the readers: an answer waits, or the end
  std::condition_variable room_;  // for Add and Finish: a place came free, all is read, a failure
  std::deque<std::pair<std::size_t, DownloadResult>> waiting_;
  bool closed_ = false;
  int busy_ = 0;  // answers being read
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

std::vector<UpdateResult> Update(const DataHome& home, const std::vector<PriceSource>& sources,
                                 std::span<const std::int32_t> numbers, const UpdateOptions& options,
                                 const UpdateObserver& observer, const std::atomic<bool>* cancel) {
  std::vector<std::int32_t> wanted(numbers.begin(), numbers.end());
  if (wanted.empty())
    for (const PriceSource& s : sources) wanted.push_back(s.nummer);
  const std::vector<PapierRecord> securities = ReadAllSecurities(home);
  std::map<std::int32_t, const PapierRecord*> security_of;
  for (const PapierRecord& p : securities) security_of.emplace(p.Nummer, &p);
  std::map<std::int32_t, const PriceSource*> source_by_number;
  for (const PriceSource& s : sources) source_by_number.emplace(s.nummer, &s);
  const std::vector<PriceRange> ranges = ReadPriceRanges(home, wanted);

  std::vector<UpdateResult> results(wanted.size());
  std::vector<const PriceSource*> source_of(wanted.size());
  std::vector<std::optional<Datum>> newest(wanted.size());
  std::vector<DownloadRequest> requests;
  std::vector<std::size_t> request_of;  // request -> result
  std::size_t done = 0;
  auto finished = [&](const UpdateResult& r) {
    ++done;
    if (observer.finished) observer.finished(r, done, wanted.size());
  };

  for (std::size_t i = 0; i < wanted.size(); ++i) {
    UpdateResult& r = results[i];
    r.nummer = wanted[i];
    auto security = security_of.find(r.nummer);
    auto source = source_by_number.find(r.nummer);
    source_of[i] = source == source_by_number.end() ? nullptr : source->second;
    if (security == security_of.end()) {
      r.reason = "kein Wertpapier mit dieser Nummer";
    } else if (!source_of[i]) {
      r.reason = "keine Kursquelle";
    } else {
      if (ranges[i].last) newest[i] = ranges[i].last->Datum;
      r.period = PeriodToFetch(newest[i], options.today, options.full);
      if (!r.period) {
        r.ok = true;  // up to date already
      } else {
        const TemplateValues values{source_of[i]->symbol, Trimmed(Cp1252ToUtf8(security->second->Kennummer)),
                                    r.period->von, r.period->bis};
        ExpandedUrl url = ExpandUrl(source_of[i]->url, values, options.keys);
        r.shown_url = url.shown;
        if (!url.problem.empty()) {
          r.reason = url.problem;
        } else {
          requests.push_back({std::move(url.url), url.shown, std::move(url.secrets)});
          request_of.push_back(i);
          continue;
        }
      }
    }
    finished(r);
  }

  std::mutex reporting;  // the readers report one at a time
  AnswerReader reader([&](std::size_t index, DownloadResult&& d) {
    const std::size_t i = request_of[index];
    UpdateResult& r = results[i];
    if (!d.ok) {
      r.reason = std::move(d.error);
    } else {
      ExtractedPrices e = ExtractPrices(d.body, *source_of[i], *r.period);
      r.skipped = e.skipped;
      if (!e.problem.empty()) {
        r.reason = std::move(e.problem);
      } else {
        r.ok = true;
        r.new_prices = CountNew(home, r.nummer, e.prices, newest[i]);
        r.prices = std::move(e.prices);
      }
    }
    const std::lock_guard lock(reporting);
    finished(r);
  });
  DownloadAll(
      requests, options.download,
      [&](std::size_t index, DownloadResult&& d) { reader.Add(index, std::move(d)); },
      [&](std::size_t index) {
        if (observer.started) observer.started(wanted[request_of[index]]);
      },
      cancel);
  reader.Finish();

  if (!options.dry_run) {
    const std::vector<PriceEntry> entries = PriceEntriesOf(results);
    if (!entries.empty()) StorePrices(home, entries);
  }
  if (!options.keep_prices)
    for (UpdateResult& r : results) r.prices = {};
  return results;
}

}  // namespace

std::vector<UpdateResult> UpdatePrices(const DataHome& home, std::span<const std::int32_t> numbers,
                                       const UpdateOptions& options, const UpdateObserver& observer,
                                       const std::atomic<bool>* cancel) {
  return Update(home, ReadPriceSources(home), numbers, options, observer, cancel);
}

UpdateResult TestPriceSource(const DataHome& home, const PriceSource& source, const UpdateOptions& options,
                             const std::atomic<bool>* cancel) {
  UpdateOptions test = options;
  test.dry_run = true;
  test.keep_prices = true;
  const std::int32_t nummer = source.nummer;
  return Update(home, {source}, std::span(&nummer, 1), test, {}, cancel).front();
}

std::vector<PriceEntry> PriceEntriesOf(std::span<const UpdateResult> results) {
  std::vector<PriceEntry> entries;
  for (const UpdateResult& r : results)
    for (const KursRecord& k : r.prices)
      entries.push_back({static_cast<std::int16_t>(r.nummer), k.Kurs, k.Datum});
  return entries;
}

}  // namespace tresolin
