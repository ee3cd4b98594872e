#include "charts/ui/chart_drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "resources/pictures.h"
#include "store/core/text.h"

namespace tresolin {
namespace {

// Pixel positions of values far outside the area (a damaged price file) are kept within a range
// the painter handles; they are off the area either way.
int Nearest(double v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e6, 1.0e6))); }
int Trunc(double v) { return static_cast<int>(std::trunc(std::clamp(v, -1.0e6, 1.0e6))); }

// Lines run from their first point up to, not including, their last one; Qt's aliased one-pixel
// lines leave out the last pixel just so.
void HLine(QPainter& p, int x1, int x2, int y) {
  if (x2 > x1) p.drawLine(x1, y, x2, y);
  if (x2 < x1) p.drawLine(x2 + 1, y, x1 + 1, y);
}
void VLine(QPainter& p, int x, int y1, int y2) {
  if (y2 > y1) p.drawLine(x, y1, x, y2);
  if (y2 < y1) p.drawLine(x, y2 + 1, x, y1 + 1);
}

QPen SolidPen(const QColor& c) {
  QPen pen(c, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  return pen;
}
QPen DotPen(const QColor& c) {
  QPen pen(c, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setDashPattern({1, 1});
  return pen;
}

// Text with its cell's top-left corner (or top-right corner) at the point.
void TextAt(QPainter& p, const GdiFont& font, int x, int y, const QString& text) {
  p.drawText(x, y + font.metrics.ascent, text);
}
void TextRightAt(QPainter& p, const GdiFont& font, int right, int y, const QString& text) {
  const int w = QFontMetrics(font.font).horizontalAdvance(text);
  p.drawText(right - w, y + font.metrics.ascent, text);
}

QString TwoDigits(int v) { return QString::number(v).rightJustified(2, '0'); }

int Count(const GrafikDefinition& d) { return std::min<int>(d.AnzahlPapiere, kMaxChartSecurities); }

// The value range a security is drawn in: its own in absolute mode, the shared one otherwise.
struct ValueRange {
  bool usable = false;
  double min = 0, max = 0;
};
ValueRange CurveRange(const ChartSeries& s, const GrafikDefinition& d, int i) {
  const SeriesStatistik& st = s.Statistik[static_cast<std::size_t>(i)];
  if (d.Darstellung == 0) return {st.Anzahl > 0, st.Min, st.Max};
  return {s.GesamtDefiniert, s.GesamtMin, s.GesamtMax};
}

// y of a value. A range without extent (a constant price) draws its curve at half height.
struct YScale {
  double null_linie, hoehe, min, scale;
  bool flat;
  YScale(const ChartLayout& l, const ValueRange& r)
      : null_linie(l.null_linie), hoehe(l.hoehe), min(r.min), scale(0), flat(!(r.max > r.min)) {
    if (!flat) scale = l.hoehe / (r.max - r.min);
  }
  int operator()(double v) const { return flat ? Nearest(null_linie - hoehe / 2) : Nearest(null_linie - (v - min) * scale); }
};

void DrawValueAxes(QPainter& p, const ChartLayout& l, const ChartPicture& pic) {
  const ChartSeries& s = *pic.series;
  const GrafikDefinition& d = *pic.definition;
  const int count = Count(d);
  std::array<int, kMaxChartSecurities> axes{};
  int n_axes = 0;
  if (d.MulYAchse) {
    for (int i = 0; i < count; ++i) axes[static_cast<std::size_t>(n_axes++)] = i;
  } else if (pic.y_achsen_papier < count) {
    axes[static_cast<std::size_t>(n_axes++)] = pic.y_achsen_papier;
  }
  double offset = 0;  // widths of the axes of the securities before this one
  for (int a = 0; a < n_axes; ++a) {
    const int i = axes[static_cast<std::size_t>(a)];
    const double axis_x = l.plot_left - offset;
    offset += pic.achsen.Achsenbreiten[static_cast<std::size_t>(i)];
    // Each axis is labelled only when its range has an extent.
    const ValueRange r = CurveRange(s, d, i);
    if (!r.usable || !(r.max > r.min)) continue;
    double step = 0.0001;
    for (int guard = 0; guard < 40 && l.hoehe / ((r.max - r.min) / step) < l.textzeile; ++guard) step *= 10;
    const int ax = Trunc(axis_x);
    p.setPen(SolidPen(pic.colours[0]));
    VLine(p, ax, l.plot_top, l.time_axis_y);
    const QColor text_colour = d.Darstellung == 2 ? pic.colours[0] : pic.colours[static_cast<std::size_t>(i)];
    const int decimals = Nearest(step) > 0 ? 0 : 2;
    const char* percent = d.Darstellung != 0 ? "%" : "";
    double v = std::trunc((r.min + step) / step) * step;
    auto y_of = [&](double value) { return l.null_linie - (value - r.min) * l.hoehe / (r.max - r.min); };
    for (double y = y_of(v); y > l.plot_top + 5; v += step, y = y_of(v)) {
      p.setPen(SolidPen(pic.colours[0]));
      HLine(p, ax, ax - 3, Nearest(y));
      p.setPen(text_colour);
      const QString text = QString::fromStdString(FormatFixed(v, 8, decimals)) + percent;
      TextRightAt(p, pic.font, ax - 4, Nearest(y - l.textzeile / 2.0), text);
    }
  }
}

void DrawTimeAxis(QPainter& p, const ChartLayout& l, const ChartPicture& pic) {
  const ChartSeries& s = *pic.series;
  p.setPen(SolidPen(pic.colours[0]));
  HLine(p, l.plot_left, l.plot_right, l.time_axis_y);
  const std::int32_t days = DaysBetween(s.EffStart, s.EffEnde);
  const int label_slots = (l.plot_right - l.plot_left) / 50;
  double per_label = label_slots <= 0 ? 1.0 : static_cast<double>(days) / label_slots;
  if (per_label < 1) per_label = 1;
  const int step = std::max(1, Nearest(per_label));
  const int text_y = l.plot_bottom - l.textzeile;
  Datum day = s.EffStart;
  for (std::int32_t k = 0; k < days; k += step) {
    const double x = l.plot_left + k * l.pro_tag;
    p.setPen(SolidPen(pic.colours[0]));
    VLine(p, Nearest(x), l.time_axis_y, text_y);
    p.setPen(pic.colours[0]);
    TextAt(p, pic.font, Nearest(x - 13), text_y, TwoDigits(day.Tag) + "." + TwoDigits(day.Monat));
    for (int j = 0; j < step; ++j) day = NextDay(day);
  }
}

void DrawCurves(QPainter& p, const ChartLayout& l, const ChartPicture& pic) {
  const ChartSeries& s = *pic.series;
  const GrafikDefinition& d = *pic.definition;
  const int count = Count(d);
  QPolygon line;
  auto x_of = [&](std::size_t k) { return Nearest(l.plot_left + static_cast<double>(k) * l.pro_tag); };
  for (int i = d.Darstellung == 2 ? 1 : 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const std::vector<KursPunkt>& pts = s.Reihen[slot];
    const ValueRange r = CurveRange(s, d, i);
    if (pts.empty() || s.Statistik[slot].Anzahl == 0 || !r.usable) continue;
    const YScale y_of(l, r);
    const QColor colour = pic.colours[slot];
    p.setPen(SolidPen(colour));

    // The curve joins the days of actual prices; days between them are not drawn point by point.
    std::size_t k = 0;
    while (k < pts.size() && !HasValue(pts[k].Kurs)) ++k;
    if (k < pts.size()) {
      line.clear();
      line << QPoint(x_of(k), y_of(pts[k].Kurs));
      const bool every_value = d.Darstellung == 2;
      for (++k; k < pts.size(); ++k) {
        const KursPunkt& pt = pts[k];
        if (HasValue(pt.Kurs) && (every_value || !pt.Interpoliert)) line << QPoint(x_of(k), y_of(pt.Kurs));
      }
      if (HasValue(pts.back().Kurs)) line << QPoint(x_of(pts.size() - 1), y_of(pts.back().Kurs));
      p.drawPolyline(line);
    }

    if (d.Durchschn && HasValue(s.Statistik[slot].Schnitt))
      HLine(p, l.plot_left, l.plot_right, y_of(s.Statistik[slot].Schnitt));

    const std::array<std::pair<std::uint8_t, double KursPunkt::*>, 3> averages{
        {{d.Tage30, &KursPunkt::Schnitt30}, {d.Tage90, &KursPunkt::Schnitt90}, {d.Tage200, &KursPunkt::Schnitt200}}};
    for (std::size_t a = 0; a < averages.size(); ++a) {
      if (!averages[a].first) continue;
      const auto field = averages[a].second;
      // One security: red, blue and green averages; several: each in its security's colour.
      p.setPen(SolidPen(count >= 2 ? colour : pic.colours[a + 1]));
      std::size_t j = 0;
      while (j < pts.size() && !HasValue(pts[j].*field)) ++j;
      if (j + 1 >= pts.size()) continue;
      line.clear();
      for (; j < pts.size(); ++j)
        if (HasValue(pts[j].*field)) line << QPoint(x_of(j), y_of(pts[j].*field));
      p.drawPolyline(line);
    }
  }
}

}  // namespace

ChartColours StandardChartColours(bool black_background) {
  return {black_background ? QColor(192, 192, 192) : QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255),
          QColor(0, 255, 0)};
}

GdiFont ChartFont() {
  GdiFontRequest request;
  request.face = "Arial";
  request.height = 14;
  return CreateGdiFont(request);
}

ChartTextMetrics TextMetricsOf(const GdiFont& font) {
  return {font.metrics.ave_char_width + 3, font.metrics.height};
}

ChartLayout LayoutChart(const QRect& area, const ChartPicture& pic) {
  const GrafikDefinition& d = *pic.definition;
  const ChartSeries& s = *pic.series;
  ChartLayout l;
  l.textzeile = pic.font.metrics.height;
  const int left = area.x(), top = area.y(), right = area.x() + area.width(), bottom = area.y() + area.height();
  int axes = pic.achsen.AchsenLinks;
  if (!d.MulYAchse && pic.y_achsen_papier < kMaxChartSecurities)
    axes = std::max<int>(0, pic.achsen.Achsenbreiten[pic.y_achsen_papier]);
  l.plot_left = left + axes;
  l.plot_top = top;
  l.plot_right = right - 2;
  l.plot_bottom = bottom;
  l.time_axis_y = bottom - l.textzeile - 3;
  l.hoehe = bottom - top - l.textzeile - 6;
  l.null_linie = top + (bottom - top - l.textzeile - 3);
  // A period of a single day is drawn as if it had two, at the plot's left edge.
  const std::int32_t days = std::max<std::int32_t>(1, DaysBetween(s.EffStart, s.EffEnde));
  l.pro_tag = static_cast<double>(l.plot_right - l.plot_left) / days;
  return l;
}

ChartLayout DrawChart(QPainter& p, const QRect& area, const ChartPicture& pic) {
  const ChartLayout l = LayoutChart(area, pic);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setBackgroundMode(Qt::TransparentMode);
  p.setFont(pic.font.font);
  DrawTimeAxis(p, l, pic);
  DrawValueAxes(p, l, pic);
  const ChartSeries& s = *pic.series;
  if (pic.definition->Darstellung == 1 && s.GesamtDefiniert && !s.Reihen[0].empty()) {
    // The 0 % line: the first value of the first security.
    const auto first = std::find_if(s.Reihen[0].begin(), s.Reihen[0].end(),
                                    [](const KursPunkt& pt) { return HasValue(pt.Kurs); });
    if (first != s.Reihen[0].end()) {
      const YScale y_of(l, {true, s.GesamtMin, s.GesamtMax});
      p.setPen(DotPen(pic.colours[0]));
      HLine(p, l.plot_left, l.plot_right, y_of(first->Kurs));
    }
  }
  DrawCurves(p, l, pic);
  p.restore();
  return l;
}

int CursorLineX(const ChartLayout& l, const ChartSeries& s, const Datum& cursordatum) {
  return Trunc(DaysBetween(s.EffStart, cursordatum) * l.pro_tag) + l.plot_left;
}

void DrawCursorLine(QPainter& p, int x, int top, int time_axis_y, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(DotPen(colour));
  VLine(p, x, top, time_axis_y);
  p.restore();
}

int LegendHeight(const GrafikDefinition& d) { return Count(d) * 12 + 25; }

namespace {

GdiFont LegendFont() {
  // The small variable-pitch font of classic dialogs. Arial is wider than that bitmap font at the
  // same height: at 12 pixels "Cursordatum" still ends before the next title 65 pixels on, and a
  // row fits the 12-pixel row spacing.
  GdiFontRequest request;
  request.face = "Arial";
  request.height = 12;
  GdiFont font = CreateGdiFont(request);
  // The dialog font it stands in for is a bitmap font: its small text is crisp, one colour.
  font.font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

struct LegendRow {
  QString name, datum, cursor, min, max, schnitt;
  bool values = false;
};

LegendRow RowOf(const LegendPicture& lg, int i) {
  const ChartSeries& s = *lg.series;
  const GrafikDefinition& d = *lg.definition;
  const auto slot = static_cast<std::size_t>(i);
  LegendRow row;
  row.name = lg.names[slot];
  if (d.Darstellung == 2 && i == 0) return row;
  row.values = true;
  row.datum = QString::fromStdString(FormatDatum(lg.cursordatum));
  row.cursor = QString::fromStdString(CursorValueText(s.Reihen[slot], lg.cursordatum, d.Darstellung));
  const SeriesStatistik& st = s.Statistik[slot];
  row.min = QString::fromStdString(StatistikText(st, st.Min, d.Darstellung));
  row.max = QString::fromStdString(StatistikText(st, st.Max, d.Darstellung));
  row.schnitt = QString::fromStdString(StatistikText(st, st.Schnitt, d.Darstellung));
  return row;
}

}  // namespace

void DrawLegend(QPainter& p, const QRect& area, const LegendPicture& lg) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.translate(area.topLeft());
  const int w = area.width(), h = area.height();
  p.fillRect(QRect(0, 0, w, h), QBrush(LoadPicture("BORDLGBKGRD")));
  p.setPen(Qt::black);
  HLine(p, 0, w, 0);
  p.setPen(Qt::white);
  HLine(p, 0, w, 1);
  const QColor light(192, 192, 192), grey(128, 128, 128);
  // The sunken box of the rows and the header band above it.
  const int box_h = h - 23;
  p.fillRect(QRect(5, 18, 515, box_h), light);
  p.setPen(grey);
  HLine(p, 5, 5 + 515, 18);
  VLine(p, 5, 18, 18 + box_h);
  p.setPen(Qt::white);
  HLine(p, 5, 5 + 515, 18 + box_h - 1);
  VLine(p, 5 + 515 - 1, 18, 18 + box_h);
  p.fillRect(QRect(5, 5, 516, 12), light);

  const GdiFont font = LegendFont();
  p.setFont(font.font);
  p.setBackgroundMode(Qt::TransparentMode);
  p.setPen(Qt::black);
  const std::pair<int, const char*> titles[] = {{7, "Papiere"},    {210, "Cursordatum"}, {275, "Cursorkurs"},
                                                {340, "Min.Kurs"}, {400, "Max.Kurs"},    {460, "Durchschn."}};
  for (const auto& [x, title] : titles) TextAt(p, font, x, 5, QString::fromUtf8(title));
  for (int i = 0; i < Count(*lg.definition); ++i) {
    if (lg.definition->Papiere[static_cast<std::size_t>(i)] == -1) continue;
    const LegendRow row = RowOf(lg, i);
    const int y = 12 * i + 18;
    p.setPen(i == 0 ? QColor(Qt::black) : lg.colours[static_cast<std::size_t>(i)]);
    TextAt(p, font, 7, y, row.name);
    if (!row.values) continue;
    TextAt(p, font, 210, y, row.datum);
    TextRightAt(p, font, 330, y, row.cursor);
    TextRightAt(p, font, 390, y, row.min);
    TextRightAt(p, font, 450, y, row.max);
    TextRightAt(p, font, 510, y, row.schnitt);
  }
  p.restore();
}

QString LegendText(const LegendPicture& lg) {
  QStringList lines;
  for (int i = 0; i < Count(*lg.definition); ++i) {
    if (lg.definition->Papiere[static_cast<std::size_t>(i)] == -1) continue;
    const LegendRow row = RowOf(lg, i);
    if (!row.values) {
      lines << row.name;
      continue;
    }
    auto bare = [](QString v) { return v.remove(' '); };
    lines << QString("%1: Cursordatum %2, Cursorkurs %3, Min.Kurs %4, Max.Kurs %5, Durchschn. %6")
                 .arg(row.name, row.datum, bare(row.cursor), bare(row.min), bare(row.max), bare(row.schnitt));
  }
  return lines.join('\n');
}

}  // namespace tresolin
