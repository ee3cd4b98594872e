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

QString TwoDigits(int v) { return QString::number(v).rightJustified(2, '0'); }

int Count(const GrafikDefinition& d) { return std::min<int>(d.AnzahlPapiere, kMaxChartSecurities); }

// The value range a security is drawn in: its own in absolute mode, the shared one otherwise.
struct ValueRange {
  bool usable = false;
  double min = 0, max = 0;
};
ValueRange CurveRange(const ChartSeries& s, const GrafikDefinition& d, int i) {
  const SeriesStatistik& st = s.Statistik[static_cast<std::size_t>(i)];
  if (d.Darstellung == DisplayMode::kAbsolute) return {st.Anzahl > 0, st.Min, st.Max};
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
  int operator()(double v) const {
    return flat ? Nearest(null_linie - hoehe / 2) : Nearest(null_linie - (v - min) * scale);
  }
};

// The sizes in which the window and the printed page differ. The window's are fixed pixels; the
// page's follow the print font's line height h and the column unit u.
struct AxisRules {
  int label_slot = 50;        // room of one day text on the time axis
  int tick_end_rise = 0;      // a day tick ends this far above the plot bottom
  bool centred_days = false;  // day texts centred on their tick, not starting 13 pixels left of it
  int min_step = 0;           // a value step needs at least this many pixels
  int tick_length = 3;        // of a value tick, left of the axis
  int label_gap = 4;          // between the axis and the end of its labels
  double label_rise = 0;      // a label's top lies this far above its tick
  int top_margin = 5;         // no tick closer to the plot's top
  std::array<int, kMaxChartSecurities> axes{};  // the securities that get a value axis
  int n_axes = 0;
  bool markers = false;  // the axes of the second and later securities end in their markers
  int marker_half = 0;
};

AxisRules RulesOf(const ChartPicture& pic) {
  const GrafikDefinition& d = *pic.definition;
  const int count = Count(d);
  const int h = pic.font.metrics.height;
  AxisRules r;
  auto add = [&r](int i) { r.axes[static_cast<std::size_t>(r.n_axes++)] = i; };
  if (pic.medium == ChartMedium::kScreen) {
    r.tick_end_rise = h;
    r.min_step = h;
    r.label_rise = h / 2.0;
    if (d.MulYAchse) {
      for (int i = 0; i < count; ++i) add(i);
    } else if (pic.y_achsen_papier < count) {
      add(pic.y_achsen_papier);
    }
    return r;
  }
  // On paper the value axes follow the mode: one per security for prices (the curves are scaled
  // each to its own range), the first security's for percentages, the second's for percentages
  // against the first.
  const int u = pic.column_unit;
  r.label_slot = 7 * u;
  r.tick_end_rise = h * 12 / 10;
  r.centred_days = true;
  r.min_step = h * 3 / 2;
  r.tick_length = u * 3 / 10;
  r.label_gap = u / 2;
  r.label_rise = h / 2;
  r.top_margin = h / 2;
  if (d.Darstellung == DisplayMode::kAbsolute) {
    for (int i = 0; i < count; ++i) add(i);
  } else if (d.Darstellung == DisplayMode::kPercentOfStart) {
    if (count >= 1) add(0);
  } else if (count >= 2) {
    add(1);
  }
  r.markers = UsesMarkers(d, pic.monochrome);
  r.marker_half = h / 2;
  return r;
}

void DrawValueAxes(QPainter& p, const ChartLayout& l, const ChartPicture& pic, const AxisRules& rules) {
  const ChartSeries& s = *pic.series;
  const GrafikDefinition& d = *pic.definition;
  double offset = 0;  // widths of the axes of the securities before this one
  for (int a = 0; a < rules.n_axes; ++a) {
    const int i = rules.axes[static_cast<std::size_t>(a)];
    const double axis_x = l.plot_left - offset;
    offset += pic.achsen.Achsenbreiten[static_cast<std::size_t>(i)];
    // Each axis is labelled only when its range has an extent.
    const ValueRange r = CurveRange(s, d, i);
    if (!r.usable || !(r.max > r.min)) continue;
    double step = 0.0001;
    for (int guard = 0; guard < 40 && l.hoehe / ((r.max - r.min) / step) < rules.min_step; ++guard)
      step *= 10;
    const int ax = Trunc(axis_x);
    p.setPen(SolidPen(pic.colours[0]));
    VLine(p, ax, l.plot_top, l.time_axis_y);
    if (rules.markers && i > 0) {
      // Below the time axis the axis leads to the marker of its security's curve.
      const int end = l.plot_bottom - rules.marker_half;
      VLine(p, ax, l.time_axis_y, end);
      DrawMarker(p, i, QPoint(ax, end), rules.marker_half);
    }
    const QColor text_colour = d.Darstellung == DisplayMode::kPercentOfFirst
                                   ? pic.colours[0]
                                   : pic.colours[static_cast<std::size_t>(i)];
    const int decimals = Nearest(step) > 0 ? 0 : 2;
    const char* percent = d.Darstellung != DisplayMode::kAbsolute ? "%" : "";
    double v = std::trunc((r.min + step) / step) * step;
    auto y_of = [&](double value) { return l.null_linie - (value - r.min) * l.hoehe / (r.max - r.min); };
    for (double y = y_of(v); y > l.plot_top + rules.top_margin; v += step, y = y_of(v)) {
      p.setPen(SolidPen(pic.colours[0]));
      HLine(p, ax, ax - rules.tick_length, Nearest(y));
      p.setPen(text_colour);
      const QString text = QString::fromStdString(FormatFixed(v, 8, decimals)) + percent;
      ChartText(p, pic.font, ax - rules.label_gap, Nearest(y - rules.label_rise), text, Qt::AlignRight);
    }
  }
}

void DrawTimeAxis(QPainter& p, const QRect& area, const ChartLayout& l, const ChartPicture& pic,
                  const AxisRules& rules) {
  const ChartSeries& s = *pic.series;
  p.setPen(SolidPen(pic.colours[0]));
  HLine(p, l.plot_left, l.plot_right, l.time_axis_y);
  const std::int32_t days = DaysBetween(s.EffStart, s.EffEnde);
  const int label_slots = rules.label_slot > 0 ? (l.plot_right - l.plot_left) / rules.label_slot : 0;
  double per_label = label_slots <= 0 ? 1.0 : static_cast<double>(days) / label_slots;
  if (per_label < 1) per_label = 1;
  const int step = std::max(1, Nearest(per_label));
  const int text_y = l.plot_bottom - l.textzeile;
  const QFontMetrics metrics(pic.font.font, p.device());
  Datum day = s.EffStart;
  for (std::int32_t k = 0; k < days; k += step) {
    const double x = l.plot_left + k * l.pro_tag;
    p.setPen(SolidPen(pic.colours[0]));
    VLine(p, Nearest(x), l.time_axis_y, l.plot_bottom - rules.tick_end_rise);
    p.setPen(pic.colours[0]);
    const QString text = TwoDigits(day.Tag) + "." + TwoDigits(day.Monat);
    const int width = metrics.horizontalAdvance(text);
    const int text_left = rules.centred_days ? Nearest(x) - width / 2 : Nearest(x - 13);
    // A day near the right edge keeps its tick; its text would be cut there ("27.1"), so it has none.
    if (text_left + width <= area.x() + area.width()) ChartText(p, pic.font, text_left, text_y, text);
    for (int j = 0; j < step; ++j) day = NextDay(day);
  }
}

void DrawCurves(QPainter& p, const ChartLayout& l, const ChartPicture& pic) {
  const ChartSeries& s = *pic.series;
  const GrafikDefinition& d = *pic.definition;
  const int count = Count(d);
  const bool markers = pic.medium == ChartMedium::kPaper && UsesMarkers(d, pic.monochrome);
  const int marker_half = pic.font.metrics.height / 2;
  QPolygon line, marks;
  auto x_of = [&](std::size_t k) { return Nearest(l.plot_left + static_cast<double>(k) * l.pro_tag); };
  for (int i = d.Darstellung == DisplayMode::kPercentOfFirst ? 1 : 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const KursPunkte& pts = s.Reihen[slot];
    const ValueRange r = CurveRange(s, d, i);
    if (pts.empty() || s.Statistik[slot].Anzahl == 0 || !r.usable) continue;
    const YScale y_of(l, r);
    const QColor colour = pic.colours[slot];
    p.setPen(SolidPen(colour));

    // The curve joins the days of actual prices; days between them are not drawn point by point.
    // With markers, one goes about every tenth of the plot's width onto the curve's last
    // drawn point.
    std::size_t k = 0;
    while (k < pts.size() && !HasValue(pts[k].Kurs)) ++k;
    if (k < pts.size()) {
      line.clear();
      marks.clear();
      const int spacing = (l.plot_right - l.plot_left) / 10;
      int threshold = spacing;
      auto mark = [&](std::size_t at) {
        if (!markers || i == 0 || !HasValue(pts[at].Kurs) ||
            Trunc(static_cast<double>(at) * l.pro_tag) <= threshold)
          return;
        threshold += spacing;
        marks << line.last();
      };
      line << QPoint(x_of(k), y_of(pts[k].Kurs));
      mark(k);
      const bool every_value = d.Darstellung == DisplayMode::kPercentOfFirst;
      for (++k; k < pts.size(); ++k) {
        const KursPunkt& pt = pts[k];
        if (HasValue(pt.Kurs) && (every_value || !pt.Interpoliert)) line << QPoint(x_of(k), y_of(pt.Kurs));
        mark(k);
      }
      if (HasValue(pts.back().Kurs)) line << QPoint(x_of(pts.size() - 1), y_of(pts.back().Kurs));
      p.drawPolyline(line);
      for (const QPoint& at : marks) DrawMarker(p, i, at, marker_half);
    }

    if (d.Durchschn && HasValue(s.Statistik[slot].Schnitt))
      HLine(p, l.plot_left, l.plot_right, y_of(s.Statistik[slot].Schnitt));

    const std::array<std::pair<std::uint8_t, double KursPunkt::*>, 3> averages{
        {{d.Tage30, &KursPunkt::Schnitt30},
         {d.Tage90, &KursPunkt::Schnitt90},
         {d.Tage200, &KursPunkt::Schnitt200}}};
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

// A chart without a single value has nothing to scale its axes by, and its period may be open.
void DrawNoPricesNote(QPainter& p, const QRect& area, const ChartPicture& pic) {
  const QStringList lines = NoPricesNote().split('\n');
  const int h = pic.font.metrics.height;
  int y = area.center().y() - static_cast<int>(lines.size()) * h / 2;
  p.setPen(pic.colours[0]);
  for (const QString& line : lines) {
    ChartText(p, pic.font, area.center().x(), y, line, Qt::AlignHCenter);
    y += h;
  }
}

}  // namespace

QString NoPricesNote() {
  // In the words of the definition dialog's refusal of a security without prices.
  return QString::fromUtf8(
      "Kursdarstellung nicht möglich!\nFür die gewählten Papiere sind\n"
      "im Zeitraum keine Kurse vorhanden!");
}

void ChartText(QPainter& p, const GdiFont& font, int x, int y, const QString& text, Qt::Alignment align) {
  // Widths are measured on the painter's device: a printer measures text without the screen's
  // hinting.
  if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
    const int w = QFontMetrics(font.font, p.device()).horizontalAdvance(text);
    x -= (align & Qt::AlignRight) ? w : w / 2;
  }
  p.drawText(x, y + font.metrics.ascent, text);
}

bool UsesMarkers(const GrafikDefinition& d, bool monochrome) {
  return monochrome && d.Darstellung == DisplayMode::kAbsolute && Count(d) >= 2;
}

void DrawMarker(QPainter& p, int index, QPoint c, int m) {
  if (index <= 0 || index >= kMaxChartSecurities || m <= 0) return;
  p.save();
  p.setBrush(Qt::white);
  switch (index) {
    case 1:  // a square of side 2m
      p.drawRect(c.x() - m, c.y() - m, 2 * m - 1, 2 * m - 1);
      break;
    case 2:  // a circle of diameter 2m
      p.drawEllipse(c, m, m);
      break;
    default:  // the diagonals of the 2m square
      p.drawLine(c.x() - m, c.y() - m, c.x() + m, c.y() + m);
      p.drawLine(c.x() + m, c.y() - m, c.x() - m, c.y() + m);
      break;
  }
  p.restore();
}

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
  const int left = area.x(), top = area.y(), right = area.x() + area.width(),
            bottom = area.y() + area.height();
  l.plot_top = top;
  l.plot_bottom = bottom;
  if (pic.medium == ChartMedium::kPaper) {
    // The page keeps room for every security's label column, whatever the mode shows.
    const int rise = l.textzeile * 3 / 2;
    l.plot_left = left + pic.achsen.AchsenLinks;
    l.plot_right = right;
    l.time_axis_y = bottom - rise;
    l.hoehe = bottom - top - rise;
    l.null_linie = bottom - rise;
  } else {
    int axes = pic.achsen.AchsenLinks;
    if (!d.MulYAchse && pic.y_achsen_papier < kMaxChartSecurities)
      axes = std::max<int>(0, pic.achsen.Achsenbreiten[pic.y_achsen_papier]);
    l.plot_left = left + axes;
    l.plot_right = right - 2;
    l.time_axis_y = bottom - l.textzeile - 3;
    l.hoehe = bottom - top - l.textzeile - 6;
    l.null_linie = top + (bottom - top - l.textzeile - 3);
  }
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
  if (HasNoValues(*pic.series)) {
    DrawNoPricesNote(p, area, pic);
    p.restore();
    return l;
  }
  const AxisRules rules = RulesOf(pic);
  DrawTimeAxis(p, area, l, pic, rules);
  DrawValueAxes(p, l, pic, rules);
  const ChartSeries& s = *pic.series;
  if (pic.definition->Darstellung == DisplayMode::kPercentOfStart && s.GesamtDefiniert &&
      !s.Reihen[0].empty()) {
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
// The sunken box of the rows, from the legend's left margin; the averages end inside it.
constexpr int kLegendBoxLeft = 5, kLegendBoxWidth = 515;
}  // namespace

int LegendWidth() { return 2 * kLegendBoxLeft + kLegendBoxWidth + 1; }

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
  if (d.Darstellung == DisplayMode::kPercentOfFirst && i == 0) return row;
  row.values = true;
  row.datum = QString::fromStdString(ChartDatumText(lg.cursordatum));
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
  const int box_h = h - 23, x0 = kLegendBoxLeft, x1 = kLegendBoxLeft + kLegendBoxWidth;
  p.fillRect(QRect(x0, 18, kLegendBoxWidth, box_h), light);
  p.setPen(grey);
  HLine(p, x0, x1, 18);
  VLine(p, x0, 18, 18 + box_h);
  p.setPen(Qt::white);
  HLine(p, x0, x1, 18 + box_h - 1);
  VLine(p, x1 - 1, 18, 18 + box_h);
  p.fillRect(QRect(x0, 5, kLegendBoxWidth + 1, 12), light);

  const GdiFont font = LegendFont();
  p.setFont(font.font);
  p.setBackgroundMode(Qt::TransparentMode);
  p.setPen(Qt::black);
  const std::pair<int, const char*> titles[] = {{7, "Papiere"},    {210, "Cursordatum"}, {275, "Cursorkurs"},
                                                {340, "Min.Kurs"}, {400, "Max.Kurs"},    {460, "Durchschn."}};
  for (const auto& [x, title] : titles) ChartText(p, font, x, 5, QString::fromUtf8(title));
  // A value in its column from `left` to `right`, a few pixels short of the next column: one wider
  // than that (a price past a million, a long name) ends in an ellipsis inside it, so that two
  // values never touch.
  const QFontMetrics metrics(font.font, p.device());
  auto cell = [&](int left, int right, int y, const QString& text, Qt::Alignment align) {
    constexpr int kGap = 4;
    const int room = right - left - kGap;
    const QString shown =
        metrics.horizontalAdvance(text) > room ? metrics.elidedText(text, Qt::ElideRight, room) : text;
    ChartText(p, font, align & Qt::AlignRight ? right : left, y, shown, align);
  };
  for (int i = 0; i < Count(*lg.definition); ++i) {
    if (lg.definition->Papiere[static_cast<std::size_t>(i)] == -1) continue;
    const LegendRow row = RowOf(lg, i);
    const int y = 12 * i + 18;
    p.setPen(i == 0 ? QColor(Qt::black) : lg.colours[static_cast<std::size_t>(i)]);
    cell(7, 210, y, row.name, Qt::AlignLeft);
    if (!row.values) continue;
    cell(210, 270, y, row.datum, Qt::AlignLeft);
    cell(270, 330, y, row.cursor, Qt::AlignRight);
    cell(330, 390, y, row.min, Qt::AlignRight);
    cell(390, 450, y, row.max, Qt::AlignRight);
    cell(450, 510, y, row.schnitt, Qt::AlignRight);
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
