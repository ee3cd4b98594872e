// Records of the price files (kursN).
#include "fuzz/record_round_trip.h"
#include "store/core/price_file.h"

// Round-trips the whole input as consecutive price records; bytes after the last full record are
// not looked at.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tresolin::fuzz::CheckRecords<tresolin::KursRecord::kSize>(data, size, tresolin::DecodeKursRecord,
                                                            tresolin::EncodeKursRecord);
  return 0;
}
