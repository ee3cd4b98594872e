#include "framework/gdi_font.h"

#include <QList>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace tresolin {
namespace {

// Weights per thousand of the lower-case letters a..z and the space.
constexpr int kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                    56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
constexpr int kSpaceWeight = 166;

// Design-unit measures of the font face: taken at a pixel size equal to the em square, so the
// values are the font's own units and nothing has been hinted or rounded yet.
struct DesignMetrics {
  double units_per_em = 2048;
  double ascent = 0;
  double descent = 0;
  double weighted_width = 0;  // the weighted average, in design units
};

DesignMetrics ReadDesignMetrics(const QFont& font) {
  QRawFont raw = QRawFont::fromFont(font);
  DesignMetrics m;
  if (!raw.isValid()) return m;
  m.units_per_em = raw.unitsPerEm();
  raw.setPixelSize(m.units_per_em);
  m.ascent = raw.ascent();
  m.descent = raw.descent();
  QString text;
  for (char c = 'a'; c <= 'z'; ++c) text.append(QLatin1Char(c));
  text.append(QLatin1Char(' '));
  const QList<quint32> glyphs = raw.glyphIndexesForString(text);
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
  if (advances.size() != 27) return m;
  double sum = 0;
  for (int i = 0; i < 26; ++i) sum += kLetterWeights[i] * advances[i].x();
  sum += kSpaceWeight * advances[26].x();
  m.weighted_width = sum / 1000.0;
  return m;
}

GdiTextMetrics MetricsAt(const DesignMetrics& d, double em) {
  GdiTextMetrics t;
  const double scale = em / d.units_per_em;
  t.em_pixels = em;
  t.ascent = static_cast<int>(std::lround(d.ascent * scale));
  t.descent = static_cast<int>(std::lround(d.descent * scale));
  t.height = t.ascent + t.descent;
  t.ave_char_width = static_cast<int>(std::lround(d.weighted_width * scale));
  return t;
}

}  // namespace

GdiFont CreateGdiFont(const GdiFontRequest& request) {
  QFont font(request.face);
  font.setStyleHint(request.face.contains("Courier", Qt::CaseInsensitive) ? QFont::TypeWriter
                                                                          : QFont::SansSerif);
  font.setWeight(static_cast<QFont::Weight>(request.weight));
  font.setItalic(request.italic);
  font.setUnderline(request.underline);
  font.setStrikeOut(request.strike_out);
  font.setKerning(false);
  // Text is laid out by the metrics below, so glyphs must advance by their design widths.
  font.setHintingPreference(QFont::PreferNoHinting);
  const DesignMetrics d = ReadDesignMetrics(font);
  const int height = request.height == 0 ? 12 : request.height;
  double em = height > 0 ? height * d.units_per_em / (d.ascent + d.descent) : -height;
  if (!(em > 0) || !std::isfinite(em)) em = std::abs(height);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
  return {font, MetricsAt(d, em)};
}

}  // namespace tresolin
