/*
 * Builds the files the benchmarks measure against, each from fixed formulas, so every run meets
 * the same bytes. The two home constructors write the securities first and then one price file
 * each through WriteDailyPrices; the large portfolio adds its holdings on top. WriteCapturedPage
 * and CapturedPageIds belong together: the column numbers of the one must match the line format of
 * the other.
 */
#include "bench/bench_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "portfolios/core/depot_files.h"
#include "portfolios/core/depot_records.h"
#include "store/core/price_file.h"

namespace tresolin::bench {

ManySecuritiesHome::ManySecuritiesHome() {
  // 7919 shares no factor with 10,000, so each name number occurs once: security 1 becomes "Papier
  // 7919", security 2 "Papier 5838".
  home.WriteSecurities(kSecurities,
                       [](int n) { return "Papier " + std::to_string((n * 7919) % kSecurities); });
  for (int n = 0; n < kSecurities; ++n) {
    WriteDailyPrices(home, n, Datum{1, 1, 1993}, kPricesPerFile, [](int i) { return 50.0 + i * 0.01; });
    numbers.push_back(n);
    paths.push_back((home.root() / PriceFileName(n)).string());
  }
}

long ReadFirstAndLastRecords(const std::vector<std::string>& paths) {
  unsigned char first[12], last[12];
  long bytes = 0;
  for (const std::string& p : paths) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    bytes += ::pread(fd, first, sizeof first, 0);
    // Read by position from the end, so the records between are never touched; two full reads add
    // 24 bytes per file.
    bytes += ::pread(fd, last, sizeof last, st.st_size - 12);
    ::close(fd);
  }
  return bytes;
}

void WriteDailyPrices(const testing::TempHome& home, int nummer, Datum first, int count,
                      const std::function<double(int)>& price) {
  std::string bytes(static_cast<std::size_t>(count) * KursRecord::kSize, '\0');
  Datum d = first;
  // Calendar days without a gap, weekends included: 250 records from 1.1.1993 end on 7.9.1993.
  for (int i = 0; i < count; ++i, d = NextDay(d))
    EncodeKursRecord({price(i), d}, reinterpret_cast<std::uint8_t*>(bytes.data()) + i * KursRecord::kSize);
  home.Write(PriceFileName(nummer), bytes);
}

LargePortfolioHome::LargePortfolioHome() {
  home.WriteSecurities(kSecurities,
                       [](int n) { return "Papier " + std::to_string((n * 7919) % kSecurities); });
  for (int n = 0; n < kSecurities; ++n)
    WriteDailyPrices(home, n, Datum{1, 1, 1988}, kPricesPerFile, [](int i) { return 50.0 + i * 0.01; });
  // The list starts empty, so "Gross" becomes portfolio 0, the one whose holdings go into DEPOT.0
  // below.
  home.Write("daten/depots/depots.dat", "");
  AddDepot(home.home(), "Gross");
  std::string holdings(kHoldings * PostenRecord::kSize, '\0');
  for (int i = 0; i < kHoldings; ++i) {
    // 37 and 300 share no factor, so each run of 300 holdings meets every security once; 1,000
    // holdings give each security three or four, which leaves merging work to do. Days stop at 28
    // and so exist in every month.
    PostenRecord p{static_cast<std::int16_t>((i * 37) % kSecurities), 40.0 + i % 13, 10.0 + i % 7,
                   Datum{static_cast<std::int16_t>(1 + i % 28), static_cast<std::int16_t>(1 + i % 12), 1994}};
    EncodePostenRecord(p, reinterpret_cast<std::uint8_t*>(holdings.data()) + i * PostenRecord::kSize);
  }
  home.Write("daten/depots/DEPOT.0", holdings);
}

void WriteCapturedPage(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "Kurse vom 24.03.1994                                              \r\n";
  int shown = 0;
  for (int i = 1; i < kCapturedLines; ++i) {
    char line[128];
    if (i % 16 == 0 && shown < kCapturedMatching) {
      const int id = (shown * 7919) % kCapturedMatching;  // 7919 is prime: a permutation of 0..8999
      ++shown;
      std::snprintf(line, sizeof line,
                    "  WERT%05d  Frankfurt   %8.2f   %8.2f   +1,25%%  Umsatz 12345      \r\n", id,
                    100.0 + id / 100.0, 99.0 + id / 100.0);
    } else {
      std::snprintf(line, sizeof line,
                    "  Seitentext %06d der BTX-Seite mit allerlei Angaben ohne Kurse  \r\n", i);
    }
    out << line;
  }
}

std::vector<KurskennungRecord> CapturedPageIds() {
  std::vector<KurskennungRecord> ids;
  // Numbers from 9000 on appear nowhere in the page, so these 1,000 identifications stay unmatched
  // to the end.
  for (int id = 0; id < kCapturedIds; ++id) {
    KurskennungRecord r;
    char ref[16];
    std::snprintf(ref, sizeof ref, "WERT%05d", id);
    // Columns count from 0 and the end is exclusive: two blanks, nine characters of reference in 2
    // to 10, then the first price, eight wide, in 25 to 32.
    r.RefStart = 2;
    r.RefEnde = 11;
    r.RefText = ref;
    r.KursStart = 25;
    r.KursEnde = 33;
    r.Papier = static_cast<std::int16_t>(id);
    ids.push_back(r);
  }
  return ids;
}

}  // namespace tresolin::bench
