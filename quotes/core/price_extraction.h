// From a downloaded answer to the prices to store: the period a security's prices are fetched
// for, and the prices of that period read from CSV or JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/core/price_source.h"
#include "store/core/datum.h"
#include "store/core/price_file.h"

namespace tresolin {

struct UpdatePeriod {
  Datum von;
  Datum bis;
};

// How far back a security without prices (or a full update) reaches.
inline constexpr int kFirstUpdateYears = 10;

// The days to fetch: from the day after the newest stored price to today; ten years back to
// today when none is stored or `full` asks for everything again. None when the newest price is
// today's already.
std::optional<UpdatePeriod> PeriodToFetch(const std::optional<Datum>& newest, const Datum& today, bool full);

struct ExtractedPrices {
  std::vector<KursRecord> prices;  // days inside the period, ascending, one price a day
  std::size_t skipped = 0;         // unreadable lines, empty (null) entries, prices of 0 or less
  std::size_t outside = 0;         // prices of days outside the period, left alone
  std::string problem;             // German; set when the answer cannot be read at all
};

// The prices of an answer. Dates in JSON may be ISO text (2024-01-31, also with a time after it),
// dd.mm.yyyy or seconds since 1970 (UTC); prices numbers or numeric text.
ExtractedPrices ExtractPrices(std::string_view body, const PriceSource& source, const UpdatePeriod& period);

}  // namespace tresolin
