// Records of the portfolio list (depots.dat) and of a portfolio's holdings: the first byte chooses.
#include "fuzz/record_round_trip.h"
#include "portfolios/core/depot_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  if (data[0] % 2 == 0)
    tresolin::fuzz::CheckRecords<tresolin::DepotRecord::kSize>(
        data + 1, size - 1, tresolin::DecodeDepotRecord, tresolin::EncodeDepotRecord);
  else
    tresolin::fuzz::CheckRecords<tresolin::PostenRecord::kSize>(
        data + 1, size - 1, tresolin::DecodePostenRecord, tresolin::EncodePostenRecord);
  return 0;
}
