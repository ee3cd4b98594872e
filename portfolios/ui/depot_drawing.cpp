#include "portfolios/ui/depot_drawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <map>

#include "framework/cp1252.h"
#include "framework/gdi_font.h"

namespace tresolin {

const GdiFont& TableFont(int height) {
  // Measuring a font reads its tables; every paint of every window uses the same few heights.
  static std::map<int, GdiFont> fonts;
  auto it = fonts.find(height);
  if (it == fonts.end()) it = fonts.emplace(height, CreateGdiFont({.face = "Arial", .height = height})).first;
  return it->second;
}

namespace {

class TableCanvas {
 public:
  TableCanvas(QPainter& p, const QRect& rect, const DepotDrawing& d) : p_(p), rect_(rect), d_(d) {
    font_ = TableFont(d.font_height);
    p_.setFont(font_.font);
    fm_ = std::make_unique<QFontMetricsF>(font_.font, p_.device());
  }

  int X(double k) const { return rect_.left() + UnitX(k, d_.zeichenbreite) - d_.h_offset; }
  int Y(double t) const { return rect_.top() + LineY(t, d_.zeilenhoehe) - d_.v_offset; }

  // Text with its cell top at `top` (pixels from the table origin), in the table font; right
  // aligned texts end at x.
  void Text(double k, int top, const QString& s, bool right = false, bool red = false) {
    if (s.isEmpty()) return;
    Draw(right ? X(k) - fm_->horizontalAdvance(s) : X(k), top, s, red);
  }
  // A value in its column from unit `from` to unit `to`: left-aligned at from or right-aligned
  // at to. A value wider than its column (a gain of 10721.90 %, a long name) ends in an
  // ellipsis there, so that it never runs into its neighbour.
  void Cell(double from, double to, int top, const QString& s, bool right = false, bool red = false) {
    // The blanks that pad a value to its width take no room of their own.
    qsizetype begin = 0, end = s.size();
    if (right)
      while (begin < end && s[begin] == ' ') ++begin;
    else
      while (end > begin && s[end - 1] == ' ') --end;
    QString shown = s.sliced(begin, end - begin);
    const double room = X(to) - X(from);
    double width = fm_->horizontalAdvance(shown);
    if (width > room) {
      shown = fm_->elidedText(shown, Qt::ElideRight, room);
      width = fm_->horizontalAdvance(shown);
    }
    if (!shown.isEmpty()) Draw(right ? X(to) - width : X(from), top, shown, red);
  }

  void Title(int top, const QString& s) {
    const GdiFont& big = TableFont(static_cast<int>(d_.font_height * 1.25));
    p_.setFont(big.font);
    p_.setPen(QColor(0, 0, 0));
    const double w = QFontMetricsF(big.font, p_.device()).horizontalAdvance(s);
    p_.drawText(QPointF(rect_.left() + rect_.width() / 2 - w / 2,
                        rect_.top() + top - d_.v_offset + big.metrics.ascent),
                s);
    p_.setFont(font_.font);
  }

  void Headings(int top) {
    Text(1, top, "Papiername");
    Text(27, top, d_.zusammenfassen ? "letzter Kauf" : "Kaufdatum");
    Text(38, top, "Kaufkurs");
    Text(48, top, QString::fromUtf8("Stückzahl"));
    Text(58, top, "neuester Kurs");
    Text(80, top, "Gesamtwert");
    Text(92, top, "Gewinn");
  }

  void Line(int top, const DepotZeile& line) {
    // Each column keeps half a unit clear of the rule on either side.
    const ZeileTexte t = FormatZeile(line);
    Cell(1, 26, top, FromCp1252(t.Name));
    Cell(27, 37, top, FromCp1252(t.Kaufdatum));
    Cell(38, 47, top, FromCp1252(t.Kaufkurs), true);
    Cell(48, 57, top, FromCp1252(t.Stueckzahl), true);
    Cell(58, 68, top, FromCp1252(t.Kursdatum));
    Cell(69, 79, top, FromCp1252(t.Kurs), true);
    Cell(80, 91, top, FromCp1252(t.Wert), true);
    Cell(92, 102, top, FromCp1252(t.Gewinn), true, t.Rot);
    Cell(103, 112, top, FromCp1252(t.Prozent), true, t.Rot);
  }

  void Totals(int top, const std::vector<DepotZeile>& lines) {
    const SummenTexte s = FormatTotals(DepotTotals(lines));
    Cell(80, 91, top, FromCp1252(s.Gesamtwert), true);
    Cell(92, 102, top, FromCp1252(s.Gewinn), true, s.Rot);
    Cell(103, 112, top, FromCp1252(s.Prozent), true, s.Rot);
  }

  // The rules of a table of n lines; e is where the total box ends, shift moves every rule down
  // by whole lines (the printed page has its title above the table).
  void Rules(int n, double e, double shift) {
    p_.setPen(QPen(QColor(0, 0, 0), 0));
    p_.setBrush(Qt::NoBrush);
    const double top = 0.75 + shift, head = 2.25 + shift, bottom = n + 2.75 + shift, box = n + e + shift;
    // The outline of a rectangle covers its left and top edge up to one pixel short of the right
    // and bottom edge, and a line stops one pixel short of its end point.
    const int l = X(0.5), r = X(112.5);
    HLine(l, r, Y(top));
    HLine(l, r, Y(head) - 1);
    VLine(l, Y(top), Y(head));
    VLine(r - 1, Y(top), Y(head));
    VLine(l, Y(top), Y(bottom));
    HLine(l, r, Y(bottom));
    for (double k : {26.5, 37.5, 47.5, 57.5}) VLine(X(k), Y(top), Y(bottom));
    VLine(X(68.5), Y(head), Y(bottom));
    for (double k : {79.5, 91.5, 112.5}) VLine(X(k), Y(top), Y(box));
    VLine(X(102.5), Y(head), Y(box));
    HLine(X(79.5), X(112.5), Y(box));
  }

 private:
  void Draw(double x, int top, const QString& s, bool red) {
    p_.setPen(red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    p_.drawText(QPointF(x, rect_.top() + top - d_.v_offset + font_.metrics.ascent), s);
  }
  // From x1 up to x2 - 1 (and y1 up to y2 - 1).
  void HLine(int x1, int x2, int y) {
    if (x2 > x1) p_.drawLine(x1, y, x2 - 1, y);
  }
  void VLine(int x, int y1, int y2) {
    if (y2 > y1) p_.drawLine(x, y1, x, y2 - 1);
  }

  QPainter& p_;
  QRect rect_;
  const DepotDrawing& d_;
  GdiFont font_;
  std::unique_ptr<QFontMetricsF> fm_;
};

}  // namespace

void DrawDepot(QPainter& painter, const QRect& rect, const DepotDrawing& d) {
  static const std::vector<DepotZeile> kNone;
  const std::vector<DepotZeile>& lines = d.lines != nullptr ? *d.lines : kNone;
  const int L = d.zeilenhoehe;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setClipRect(rect, Qt::IntersectClip);
  TableCanvas c(painter, rect, d);

  if (!d.printing) {
    c.Headings(LineY(1, L));
    const int first = L + LineY(1.5, L);
    const int n = static_cast<int>(lines.size());
    // Only the lines that reach into the visible part of the rectangle are formatted and drawn.
    const QRect visible = painter.clipBoundingRect().toAlignedRect().intersected(rect);
    const int from_px = visible.top() - rect.top() + d.v_offset - first;
    const int to_px = visible.bottom() - rect.top() + d.v_offset - first;
    const int lo = std::clamp(from_px / L - 1, 0, n);
    const int hi = std::clamp(to_px / L + 1, 0, n - 1);
    for (int i = lo; i <= hi && i < n; ++i) c.Line(first + i * L, lines[static_cast<std::size_t>(i)]);
    c.Totals(first + n * L + LineY(0.5, L), lines);
    c.Rules(n, 4, 0);
    painter.restore();
    return;
  }

  // The printed form, page by page.
  const int headings = LineY(3, L);
  const int first = headings + LineY(1.5, L);
  auto head = [&] {
    c.Title(LineY(1, L), d.title);
    c.Headings(headings);
  };
  head();
  int on_page = 0;
  for (const DepotZeile& line : lines) {
    c.Line(first + on_page * L, line);
    ++on_page;
    if (on_page > d.rows_per_page) {
      c.Rules(on_page, 2.75, 2);
      if (d.new_page) d.new_page();
      head();
      on_page = 0;
    }
  }
  c.Totals(first + on_page * L + LineY(0.5, L), lines);
  c.Rules(on_page, 4, 2);
  painter.restore();
}

}  // namespace tresolin
