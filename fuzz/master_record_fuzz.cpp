// Records of the security master file (papiere.dat).
#include "fuzz/record_round_trip.h"
#include "store/core/papier_record.h"

// Round-trips the whole input as consecutive master records, with no selector byte in front; a
// tail shorter than one record is ignored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tresolin::fuzz::CheckRecords<tresolin::PapierRecord::kSize>(data, size, tresolin::DecodePapierRecord,
                                                              tresolin::EncodePapierRecord);
  return 0;
}
