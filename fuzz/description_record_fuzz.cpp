// Records of the description files: price identifications, date identifications and names; the
// first byte chooses.
#include <string>

#include "btx/core/btx_records.h"
#include "fuzz/record_round_trip.h"

// Takes the first byte modulo 3 to choose a record type and round-trips the remaining bytes in
// whole records of that type. A first byte of 4, for example, gives 4 % 3 = 1 and tests date
// identifications.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  using namespace tresolin;
  switch (data[0] % 3) {
    case 0:
      fuzz::CheckRecords<KurskennungRecord::kSize>(data + 1, size - 1, DecodeKurskennung, EncodeKurskennung);
      break;
    case 1:
      fuzz::CheckRecords<DatumkennungRecord::kSize>(data + 1, size - 1, DecodeDatumkennung,
                                                    EncodeDatumkennung);
      break;
    default:
      // The lambda gives the encoder the two-argument form that CheckRecords calls.
      fuzz::CheckRecords<BtxNameRecord::kSize>(
          data + 1, size - 1, DecodeBtxName,
          [](const std::string& name, std::uint8_t* out) { EncodeBtxName(name, out); });
      break;
  }
  return 0;
}
