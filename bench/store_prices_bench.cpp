// Bulk import of prices: 100 securities x 2,500 daily prices in random order, into empty price
// files and into files that already hold 2,500 prices each. Side by side in one run:
//   StorePrices     - our batch writer (one read and one atomic, flushed write per file)
//   EntryByEntry    - the classic writer: per entry open, scan backwards from the end, move the
//                     tail in place in blocks of up to 1000 bytes, write, close (on a tenth of
//                     the securities, see below)
//   SQLite          - one table keyed by security and date, one transaction, synchronous=FULL
//   PlainWrite      - the resulting bytes written sequentially, one fsync per file
// Rates are prices imported per second (wall-clock time, since flushes wait for the disk); the
// medians and their ratios are printed when the program ends.
// The folder is $TRESOLIN_BENCH_DIR when set, otherwise the system's temporary folder; it should
// be on a real disk, not a tmpfs, for the flushes to mean anything.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/core/data_home.h"
#include "store/core/datum.h"
#include "store/core/file_system.h"
#include "store/core/price_file.h"

namespace {

namespace fs = std::filesystem;
using namespace tresolin;

constexpr int kSecurities = 100;
constexpr int kPricesPerSecurity = 2500;
constexpr std::size_t kRec = KursRecord::kSize;
constexpr std::size_t kBlock = 1000;  // the classic writer's block for moving a file's tail

struct Workload {
  std::vector<PriceEntry> entries;   // all new prices, shuffled
  std::vector<Bytes> history;        // per security: the 2,500 older prices of the "existing" case
  std::vector<Bytes> result_empty;   // per security: the file after importing into an empty file
  std::vector<Bytes> result_filled;  // ... into a file holding the history
};

Bytes Encode(const std::vector<KursRecord>& records) {
  Bytes b(records.size() * kRec);
  for (std::size_t i = 0; i < records.size(); ++i) EncodeKursRecord(records[i], b.data() + i * kRec);
  return b;
}

const Workload& GetWorkload() {
  static const Workload workload = [] {
    Workload w;
    std::mt19937 rng(19940301);
    std::uniform_int_distribution<int> cents(1000, 50000);
    Datum history_start{1, 1, 1980};
    Datum new_start = history_start;
    for (int i = 0; i < kPricesPerSecurity; ++i) new_start = NextDay(new_start);
    for (int n = 0; n < kSecurities; ++n) {
      std::vector<KursRecord> old;
      Datum d = history_start;
      for (int i = 0; i < kPricesPerSecurity; ++i, d = NextDay(d)) old.push_back({cents(rng) / 100.0, d});
      w.history.push_back(Encode(old));
      d = new_start;
      for (int i = 0; i < kPricesPerSecurity; ++i, d = NextDay(d)) {
        w.entries.push_back({static_cast<std::int16_t>(n), cents(rng) / 100.0, d});
      }
    }
    std::shuffle(w.entries.begin(), w.entries.end(), rng);
    std::vector<std::vector<PriceEntry>> by_security(kSecurities);
    for (const PriceEntry& e : w.entries) by_security[e.Nummer].push_back(e);
    for (int n = 0; n < kSecurities; ++n) {
      Bytes empty;
      ApplyPriceEntries(empty, by_security[n]);
      w.result_empty.push_back(std::move(empty));
      Bytes filled = w.history[n];
      ApplyPriceEntries(filled, by_security[n]);
      w.result_filled.push_back(std::move(filled));
    }
    return w;
  }();
  return workload;
}

// The folder of this run. A global, so that it outlives the rate book below, which removes it.
const fs::path g_root = [] {
  const char* dir = std::getenv("TRESOLIN_BENCH_DIR");
  fs::path base = dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::temp_directory_path();
  return base / ("tresolin-bench-" + std::to_string(::getpid()));
}();

const fs::path& BenchRoot() {
  static const bool created = fs::create_directories(g_root / "daten" / "kurse") || true;
  (void)created;
  return g_root;
}

fs::path KursPath(int n) { return BenchRoot() / "daten" / "kurse" / ("kurs" + std::to_string(n)); }

void Fail(const std::string& what) {
  std::fprintf(stderr, "store_prices_bench: %s\n", what.c_str());
  std::exit(1);
}

void WriteFile(const fs::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + p.string());
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the set-up's dirty pages to disk before the clock runs again: otherwise the first flush
// of the measured code would pay for writing the set-up's files too.
void SettleDisk() { ::sync(); }

void PreparePriceFiles(bool filled) {
  const Workload& w = GetWorkload();
  for (int n = 0; n < kSecurities; ++n) WriteFile(KursPath(n), filled ? w.history[n] : Bytes{});
  SettleDisk();
}

void VerifyPriceFiles(bool filled, const char* who, int securities = kSecurities) {
  const Workload& w = GetWorkload();
  for (int n = 0; n < securities; ++n) {
    if (ReadFile(KursPath(n)) != (filled ? w.result_filled[n] : w.result_empty[n])) {
      Fail(std::string(who) + ": wrong content in " + KursPath(n).string());
    }
  }
}

// --- The classic entry-by-entry writer, in place on the open file --------------------------------

void Check(bool ok, const char* what) {
  if (!ok) Fail(std::string("entry-by-entry: ") + what + ": " + std::strerror(errno));
}

void ReadExact(int fd, std::uint8_t* out, std::size_t count, off_t offset) {
  Check(::pread(fd, out, count, offset) == static_cast<ssize_t>(count), "read");
}

void WriteExact(int fd, const std::uint8_t* data, std::size_t count, off_t offset) {
  Check(::pwrite(fd, data, count, offset) == static_cast<ssize_t>(count), "write");
}

Datum DateOf(const std::uint8_t* record) { return DecodeKursRecord(record).Datum; }

// Moves every byte from `from` to the end up by one record, from the end towards the front.
void InsertGap(int fd, off_t from, off_t size) {
  std::uint8_t buf[kBlock];
  off_t end = size;
  while (end > from) {
    auto n = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(kBlock), end - from));
    off_t start = end - static_cast<off_t>(n);
    ReadExact(fd, buf, n, start);
    WriteExact(fd, buf, n, start + static_cast<off_t>(kRec));
    end = start;
  }
}

// Moves every byte after the record at `at` down by one record, front to end, then truncates.
void DeleteAt(int fd, off_t at, off_t size) {
  std::uint8_t buf[kBlock];
  off_t src = at + static_cast<off_t>(kRec);
  while (src < size) {
    auto n = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(kBlock), size - src));
    ReadExact(fd, buf, n, src);
    WriteExact(fd, buf, n, src - static_cast<off_t>(kRec));
    src += static_cast<off_t>(n);
  }
  Check(::ftruncate(fd, size - static_cast<off_t>(kRec)) == 0, "truncate");
}

void StoreOneEntry(const PriceEntry& e) {
  int fd = ::open(KursPath(e.Nummer).c_str(), O_RDWR);
  Check(fd >= 0, "open");
  struct stat st {};
  Check(::fstat(fd, &st) == 0, "stat");
  const off_t size = st.st_size;
  std::uint8_t rec[kRec];
  off_t p = size / static_cast<off_t>(kRec);
  while (p > 0) {
    ReadExact(fd, rec, kRec, (p - 1) * static_cast<off_t>(kRec));
    if (DatumNotAfter(DateOf(rec), e.Datum)) break;
    --p;
  }
  const bool exists = p > 0 && DatumEqual(DateOf(rec), e.Datum);
  EncodeKursRecord({e.Kurs, e.Datum}, rec);
  if (exists) {
    if (e.Kurs > 0) {
      WriteExact(fd, rec, kRec, (p - 1) * static_cast<off_t>(kRec));
    } else if (e.Kurs == -1.0) {
      DeleteAt(fd, (p - 1) * static_cast<off_t>(kRec), size);
    }
  } else if (e.Kurs > 0) {
    const off_t at = p * static_cast<off_t>(kRec);
    if (at < size) InsertGap(fd, at, size);
    WriteExact(fd, rec, kRec, at);
  }
  ::close(fd);
}

// --- Rates and ratios ----------------------------------------------------------------------------

// The clock of the measured part of each iteration (the framework's own clock is not readable
// from here); the framework's table shows the same parts.
class Stopwatch {
 public:
  void Start() { start_ = Clock::now(); }
  void Stop() { total_ += Clock::now() - start_; }
  double Seconds() const { return std::chrono::duration<double>(total_).count(); }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_;
  Clock::duration total_{};
};

// Collects the rate of every repetition and prints the ratios of the medians when the program
// ends (flush times on a shared disk scatter widely, so the median is the fair figure).
class RateBook {
 public:
  ~RateBook() {
    if (!rates_.empty()) PrintRatios();
    std::error_code ec;
    fs::remove_all(g_root, ec);
  }
  void Add(const std::string& key, double rate) { rates_[key].push_back(rate); }

 private:
  double Median(const std::string& key) const {
    auto it = rates_.find(key);
    if (it == rates_.end() || it->second.empty()) return 0.0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }

  void PrintRatios() const {
    std::printf("\nMedian rates (prices per second) and ratios, higher is faster:\n");
    for (const char* files : {"empty", "filled"}) {
      const std::string suffix = std::string("/") + files;
      bool complete = true;
      for (const char* name : {"StorePrices", "EntryByEntry", "SQLite", "PlainWrite"}) {
        const double rate = Median(name + suffix);
        complete = complete && rate > 0;
        std::printf("  %-20s %12.0f\n", (name + suffix).c_str(), rate);
      }
      if (!complete) continue;  // a filtered run: no ratios from missing rates
      const double store = Median("StorePrices" + suffix);
      std::printf("  %-6s StorePrices / SQLite       = %8.2f  (goal >= 2)\n", files,
                  store / Median("SQLite" + suffix));
      std::printf("  %-6s StorePrices / EntryByEntry = %8.2f\n", files,
                  store / Median("EntryByEntry" + suffix));
      std::printf("  %-6s PlainWrite / StorePrices   = %8.2f  (goal <= 3)\n", files,
                  Median("PlainWrite" + suffix) / store);
    }
    std::fflush(stdout);
  }

  std::map<std::string, std::vector<double>> rates_;
};

RateBook g_rates;

void Report(benchmark::State& state, const std::string& key, std::size_t prices, const Stopwatch& watch) {
  const double total = static_cast<double>(state.iterations()) * static_cast<double>(prices);
  state.SetItemsProcessed(static_cast<std::int64_t>(total));
  if (watch.Seconds() > 0) g_rates.Add(key, total / watch.Seconds());
}

// --- The benchmarks ------------------------------------------------------------------------------

void BM_StorePrices(benchmark::State& state, bool filled, const std::string& key) {
  const Workload& w = GetWorkload();
  PosixFileSystem file_system;
  DataHome home(BenchRoot(), file_system);
  Stopwatch watch;
  for (auto _ : state) {
    state.PauseTiming();
    PreparePriceFiles(filled);
    state.ResumeTiming();
    watch.Start();
    StorePrices(home, w.entries);
    watch.Stop();
  }
  VerifyPriceFiles(filled, "StorePrices");
  Report(state, key, w.entries.size(), watch);
}

// The classic writer scans backwards one 12-byte read per record, so a random-order import costs
// about a quarter of a file's length in reads per entry: minutes for the whole workload. Each
// file's work depends only on its own entries, so the first kEntryByEntrySecurities securities,
// with their entries in the same shuffled order, give the same rate per price in a tenth of the
// time.
constexpr int kEntryByEntrySecurities = 10;

void BM_EntryByEntry(benchmark::State& state, bool filled, const std::string& key) {
  const Workload& w = GetWorkload();
  std::vector<PriceEntry> entries;
  for (const PriceEntry& e : w.entries) {
    if (e.Nummer < kEntryByEntrySecurities) entries.push_back(e);
  }
  Stopwatch watch;
  for (auto _ : state) {
    state.PauseTiming();
    PreparePriceFiles(filled);
    state.ResumeTiming();
    watch.Start();
    for (const PriceEntry& e : entries) StoreOneEntry(e);
    watch.Stop();
  }
  VerifyPriceFiles(filled, "EntryByEntry", kEntryByEntrySecurities);
  Report(state, key, entries.size(), watch);
}

void Sql(sqlite3* db, const char* statement) {
  char* message = nullptr;
  if (sqlite3_exec(db, statement, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : "?";
    sqlite3_free(message);
    Fail(std::string("sqlite: ") + statement + ": " + text);
  }
}

int DateKey(const Datum& d) { return d.Jahr * 10000 + d.Monat * 100 + d.Tag; }

void InsertAll(sqlite3* db, sqlite3_stmt* insert, const std::vector<PriceEntry>& entries) {
  (void)db;
  for (const PriceEntry& e : entries) {
    sqlite3_bind_int(insert, 1, e.Nummer);
    sqlite3_bind_int(insert, 2, DateKey(e.Datum));
    sqlite3_bind_double(insert, 3, e.Kurs);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail(std::string("sqlite insert: ") + sqlite3_errmsg(db));
    sqlite3_reset(insert);
  }
}

void BM_SQLite(benchmark::State& state, bool filled, const std::string& key) {
  const Workload& w = GetWorkload();
  const fs::path file = BenchRoot() / "prices.sqlite";
  std::vector<PriceEntry> history;
  if (filled) {
    for (int n = 0; n < kSecurities; ++n) {
      for (std::size_t off = 0; off < w.history[n].size(); off += kRec) {
        KursRecord k = DecodeKursRecord(w.history[n].data() + off);
        history.push_back({static_cast<std::int16_t>(n), k.Kurs, k.Datum});
      }
    }
  }
  Stopwatch watch;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) Fail("sqlite: cannot open " + file.string());
    Sql(db, "PRAGMA synchronous=FULL");
    Sql(db,
        "CREATE TABLE kurs (nummer INTEGER NOT NULL, datum INTEGER NOT NULL, kurs REAL NOT NULL,"
        " PRIMARY KEY (nummer, datum)) WITHOUT ROWID");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kurs VALUES (?, ?, ?)", -1, &insert, nullptr) !=
        SQLITE_OK) {
      Fail(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    if (filled) {
      Sql(db, "BEGIN");
      InsertAll(db, insert, history);
      Sql(db, "COMMIT");
    }
    SettleDisk();
    state.ResumeTiming();

    watch.Start();
    Sql(db, "BEGIN");
    InsertAll(db, insert, w.entries);
    Sql(db, "COMMIT");
    watch.Stop();

    state.PauseTiming();
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  fs::remove(file);
  Report(state, key, w.entries.size(), watch);
}

void BM_PlainWrite(benchmark::State& state, bool filled, const std::string& key) {
  const Workload& w = GetWorkload();
  const std::vector<Bytes>& result = filled ? w.result_filled : w.result_empty;
  Stopwatch watch;
  for (auto _ : state) {
    state.PauseTiming();
    for (int n = 0; n < kSecurities; ++n) fs::remove(KursPath(n));
    SettleDisk();
    state.ResumeTiming();
    watch.Start();
    for (int n = 0; n < kSecurities; ++n) {
      int fd = ::open(KursPath(n).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      Check(fd >= 0, "open");
      const std::uint8_t* data = result[n].data();
      std::size_t left = result[n].size();
      while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        Check(written > 0, "write");
        data += written;
        left -= static_cast<std::size_t>(written);
      }
      Check(::fsync(fd) == 0, "fsync");
      ::close(fd);
    }
    watch.Stop();
  }
  VerifyPriceFiles(filled, "PlainWrite");
  Report(state, key, w.entries.size(), watch);
}

// Both starting states, each writer side by side. Iterations are few and fixed: one iteration
// imports 250,000 prices.
bool RegisterAll() {
  using Fn = void (*)(benchmark::State&, bool, const std::string&);
  struct Case {
    const char* name;
    Fn fn;
    int iterations;
    int repetitions;
  };
  static const Case cases[] = {
      {"StorePrices", BM_StorePrices, 4, 5},
      {"EntryByEntry", BM_EntryByEntry, 1, 1},
      {"SQLite", BM_SQLite, 2, 5},
      {"PlainWrite", BM_PlainWrite, 4, 5},
  };
  for (const char* files : {"empty", "filled"}) {
    const bool filled = std::string(files) == "filled";
    for (const Case& c : cases) {
      const std::string key = std::string(c.name) + "/" + files;
      Fn fn = c.fn;
      benchmark::RegisterBenchmark(key.c_str(),
                                   [fn, filled, key](benchmark::State& state) { fn(state, filled, key); })
          ->Iterations(c.iterations)
          ->Repetitions(c.repetitions)
          ->ReportAggregatesOnly(c.repetitions > 1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}

const bool g_registered = RegisterAll();

}  // namespace
