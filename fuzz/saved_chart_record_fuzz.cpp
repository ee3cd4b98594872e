// Records of the saved charts (kugrabes.dat).
#include "charts/core/saved_charts.h"
#include "fuzz/record_round_trip.h"

// Round-trips the whole input as consecutive saved chart records, so an input shorter than one
// record tests nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tresolin::fuzz::CheckRecords<tresolin::GrafikRecord::kSize>(data, size, tresolin::DecodeGrafikRecord,
                                                              tresolin::EncodeGrafikRecord);
  return 0;
}
