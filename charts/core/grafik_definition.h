// The description of a chart (29 bytes in memory and inside a saved chart): which securities in
// which order, the period, the additional lines and the display mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "store/core/byte_codec.h"
#include "store/core/datum.h"

namespace tresolin {

inline constexpr int kMaxChartSecurities = 4;

// How a chart shows its prices; the value is the byte of a saved chart. A damaged saved chart may
// hold another byte: the definition keeps it as read (and writes it back so), and
// NormaliseDefinition counts it as kAbsolute.
enum class DisplayMode : std::uint8_t {
  kAbsolute = 0,        // the prices themselves
  kPercentOfStart = 1,  // each security in percent of its start value
  kPercentOfFirst = 2,  // each security in percent of the first security
};

struct GrafikDefinition {
  static constexpr std::size_t kSize = 29;

  std::uint8_t AnzahlPapiere = 0;
  // Entries after the last security are -1; entry 4 is always -1 and ends the list.
  std::array<std::int16_t, 5> Papiere{-1, -1, -1, -1, -1};
  Datum Startdatum = OpenStartDatum();
  Datum Enddatum = OpenEndDatum();
  std::uint8_t Tage30 = 0;
  std::uint8_t Tage90 = 0;
  std::uint8_t Tage200 = 0;
  std::uint8_t Durchschn = 0;
  std::uint8_t MulYAchse = 0;
  DisplayMode Darstellung = DisplayMode::kAbsolute;

  friend bool operator==(const GrafikDefinition&, const GrafikDefinition&) = default;
};

void EncodeGrafikDefinition(const GrafikDefinition& d, ByteWriter& w);
GrafikDefinition DecodeGrafikDefinition(ByteReader& r);

// What a chart window does to its own copy of a definition before it builds the series (and what
// it therefore saves later): percent of the first security draws no averages and no second axis
// kind; any percent mode has one shared axis. Two repairs for damaged saved charts keep the
// series code within its bounds: more than four securities count as four, and an unknown mode
// counts as absolute.
void NormaliseDefinition(GrafikDefinition& d);

// The security whose scale the single value axis shows at first.
std::uint8_t InitialYAchsenPapier(const GrafikDefinition& normalised);

}  // namespace tresolin
