// Data that several benchmarks build alike: a price file of daily prices, the large portfolio that
// both the loading and the window benchmark open, and the captured page that the reader and the
// capture dialog read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "btx/core/btx_records.h"
#include "store/core/datum.h"
#include "store/testing/temp_home.h"

namespace tresolin::bench {

// Writes the price file of security `nummer`: `count` prices on the days from `first` on, the
// i-th of them price(i).
void WriteDailyPrices(const testing::TempHome& home, int nummer, Datum first, int count,
                      const std::function<double(int)>& price);

// The plain baseline of reading price ranges: open, fstat, a pread of the first and of the last
// record, close, for every file. Returns the bytes read, for the benchmark to keep.
long ReadFirstAndLastRecords(const std::vector<std::string>& paths);

// 10,000 securities (all the program takes) of 250 daily prices each from 1.1.1993, named
// "Papier <n>" in a shuffled order, in a temporary data home; their numbers and price files' paths.
struct ManySecuritiesHome {
  static constexpr int kSecurities = 10000;
  static constexpr int kPricesPerFile = 250;

  ManySecuritiesHome();
  testing::TempHome home;
  std::vector<std::int32_t> numbers;
  std::vector<std::string> paths;
};

// 300 securities of 2,500 daily prices each and portfolio 0 ("Gross") holding 1,000 positions of
// them, in a temporary data home.
struct LargePortfolioHome {
  static constexpr int kSecurities = 300;
  static constexpr int kHoldings = 1000;
  static constexpr int kPricesPerFile = 2500;

  LargePortfolioHome();
  testing::TempHome home;
};

// A captured page of about 10 MB: "Kurse vom 24.03.1994" in line 0, then kCapturedLines - 1 lines
// of which every 16th shows one of kCapturedMatching securities ("  WERTnnnnn  Frankfurt   price
// ...", in a shuffled order), the others page text.
inline constexpr int kCapturedLines = 150000;
inline constexpr int kCapturedMatching = 9000;
void WriteCapturedPage(const std::filesystem::path& file);
// Its description: the date in columns 10 to 20 of line 0, and kCapturedIds price identifications
// by the reference texts WERT00000 to WERT09999 (security n for WERTn), of which kCapturedMatching
// find their line.
inline constexpr int kCapturedIds = 10000;
inline constexpr DatumkennungRecord kCapturedDate{10, 20, 0};
std::vector<KurskennungRecord> CapturedPageIds();

}  // namespace tresolin::bench
