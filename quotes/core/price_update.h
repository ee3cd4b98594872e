// Bringing the prices of watched securities up to date from their sources: one download per
// security for the days since its newest price, the prices read from the answers, and every
// security that succeeded stored in one StorePrices batch at the end, also when the run is
// cancelled. A security that failed keeps its price file as it was. The tool and the program run
// the same function; the program runs it off its GUI thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quotes/core/downloader.h"
#include "quotes/core/price_extraction.h"
#include "quotes/core/price_source.h"
#include "quotes/core/url_template.h"
#include "store/core/data_home.h"

namespace tresolin {

struct UpdateOptions {
  bool full = false;         // ten years again, whatever is stored
  bool dry_run = false;      // nothing stored
  bool keep_prices = false;  // the results carry the prices read (for a test of a source)
  Datum today = Today();
  DownloadOptions download;
  KeyLookup keys;
};

struct UpdateResult {
  std::int32_t nummer = 0;
  bool ok = false;
  std::size_t new_prices = 0;          // days that had no price before
  std::size_t skipped = 0;             // unreadable lines, empty entries, prices of 0 or less
  std::string reason;                  // German; why it failed
  std::string shown_url;               // the address fetched, keys masked
  std::optional<UpdatePeriod> period;  // none when the prices were up to date already
  std::vector<KursRecord> prices;      // with keep_prices
};

// `started` is called in the caller's thread, which downloads; `finished` there for what ends
// before any download, and for the rest in the threads that read the answers. Neither is ever
// called twice at the same moment, but the two may run at the same moment.
struct UpdateObserver {
  std::function<void(std::int32_t nummer)> started;
  // After each security: its result and how many of all are done.
  std::function<void(const UpdateResult& result, std::size_t done, std::size_t total)> finished;
};

// Updates the given securities (every security with a source when `numbers` is empty) and returns
// one result per security, in that order. Throws IoError when a data file cannot be read or the
// store at the end fails.
std::vector<UpdateResult> UpdatePrices(const DataHome& home, std::span<const std::int32_t> numbers,
                                       const UpdateOptions& options, const UpdateObserver& observer = {},
                                       const std::atomic<bool>* cancel = nullptr);

// Downloads once with a source that need not be saved yet and stores nothing: what an update of
// that security would store, in result.prices.
UpdateResult TestPriceSource(const DataHome& home, const PriceSource& source, const UpdateOptions& options,
                             const std::atomic<bool>* cancel = nullptr);

// The entries of one StorePrices batch for the prices the results carry (keep_prices).
std::vector<PriceEntry> PriceEntriesOf(std::span<const UpdateResult> results);

}  // namespace tresolin
