/*
 * Converts a chart description to and from its 29 saved bytes and brings a description within the
 * bounds the series code needs; decoding keeps damaged values, so normalising must come before
 * use.
 */
#include "charts/core/grafik_definition.h"

#include <algorithm>

namespace tresolin {

// Field order and widths are the file format and must mirror DecodeGrafikDefinition.
void EncodeGrafikDefinition(const GrafikDefinition& d, ByteWriter& w) {
  w.U8(d.AnzahlPapiere);
  for (std::int16_t nummer : d.Papiere) w.I16(nummer);
  w.Date(d.Startdatum);
  w.Date(d.Enddatum);
  w.U8(d.Tage30);
  w.U8(d.Tage90);
  w.U8(d.Tage200);
  w.U8(d.Durchschn);
  w.U8(d.MulYAchse);
  w.U8(static_cast<std::uint8_t>(d.Darstellung));
}

GrafikDefinition DecodeGrafikDefinition(ByteReader& r) {
  GrafikDefinition d;
  d.AnzahlPapiere = r.U8();
  for (std::int16_t& nummer : d.Papiere) nummer = r.I16();
  d.Startdatum = r.Date();
  d.Enddatum = r.Date();
  d.Tage30 = r.U8();
  d.Tage90 = r.U8();
  d.Tage200 = r.U8();
  d.Durchschn = r.U8();
  d.MulYAchse = r.U8();
  d.Darstellung = static_cast<DisplayMode>(r.U8());
  return d;
}

void NormaliseDefinition(GrafikDefinition& d) {
  d.AnzahlPapiere = std::min<std::uint8_t>(d.AnzahlPapiere, kMaxChartSecurities);
  // Repaired before the mode tests below: a mode byte of 7 becomes kAbsolute and so keeps its
  // averages and MulYAchse.
  if (static_cast<std::uint8_t>(d.Darstellung) > static_cast<std::uint8_t>(DisplayMode::kPercentOfFirst))
    d.Darstellung = DisplayMode::kAbsolute;
  if (d.Darstellung == DisplayMode::kPercentOfFirst) {
    d.Tage30 = 0;
    d.Tage90 = 0;
    d.Tage200 = 0;
  }
  if (d.Darstellung != DisplayMode::kAbsolute) d.MulYAchse = 0;
}

std::uint8_t InitialYAchsenPapier(const GrafikDefinition& normalised) {
  // 1 is the index of the second security.
  return normalised.Darstellung == DisplayMode::kPercentOfFirst ? 1 : 0;
}

}  // namespace tresolin
