#include "resources/pictures.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>
#include <functional>

namespace tresolin {
namespace {

// One palette for every picture: the light gray of the frame, the 3-D bevel colours and a few
// strong colours for the glyphs.
const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kRed(192, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kPaper(255, 255, 255);
const QColor kBrown(128, 64, 0);

// The device pixel ratio of the screen with the most pixels, which Qt shows a picture of that
// ratio on as it is.
qreal ScreenRatio() { return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0; }

// A picture of w x h pixels of a classic screen, with the pixels of a screen of device pixel
// ratio r: it is drawn through the painter at r times the pixels, not blown up afterwards.
QImage NewImage(qreal r, int w, int h, QColor fill) {
  QImage img(static_cast<int>(std::ceil(w * r)), static_cast<int>(std::ceil(h * r)), QImage::Format_ARGB32);
  img.setDevicePixelRatio(r);
  img.fill(fill);
  return img;
}

// The drawings place their one-pixel lines on whole pixels, which an aliased line of one pixel
// covers to the right of and below its point. A wider pen (one pixel scaled up) is centred on the
// point instead, so on a HiDPI picture the lines move by half a pixel to keep their place.
class PicturePainter : public QPainter {
 public:
  explicit PicturePainter(QImage* img) : QPainter(img) {
    if (img->devicePixelRatio() != 1) translate(0.5, 0.5);
  }
};

// A filled rectangle of whole pixels, wherever the lines were moved.
void Fill(QPainter& p, int x, int y, int w, int h, QColor c) {
  const qreal o = p.device()->devicePixelRatio() != 1 ? 0.5 : 0;
  p.fillRect(QRectF(x - o, y - o, w, h), c);
}

// The raised bevel of a tool bar button: white top and left, black bottom and right with a gray
// inner shadow, the way the classic 3-D buttons look.
void Bevel(QPainter& p) {
  p.setPen(Qt::white);
  p.drawLine(0, 0, 22, 0);
  p.drawLine(0, 0, 0, 22);
  p.setPen(kShadow);
  p.drawLine(1, 22, 22, 22);
  p.drawLine(22, 1, 22, 22);
  p.setPen(Qt::black);
  p.drawLine(0, 23, 23, 23);
  p.drawLine(23, 0, 23, 23);
}

void Box(QPainter& p, int x, int y, int w, int h, QColor fill, QColor line = Qt::black) {
  p.setPen(line);
  p.setBrush(fill);
  p.drawRect(x, y, w - 1, h - 1);
  p.setBrush(Qt::NoBrush);
}

void Arrow(QPainter& p, QPoint tip, int dx, int dy, QColor c) {
  // A solid arrow head of 3 pixels pointing in direction (dx, dy), dx/dy in {-1, 0, 1}.
  p.setPen(c);
  for (int i = 0; i < 4; ++i) {
    QPoint base = tip - QPoint(dx * i, dy * i);
    if (dx != 0)
      p.drawLine(base.x(), base.y() - i, base.x(), base.y() + i);
    else
      p.drawLine(base.x() - i, base.y(), base.x() + i, base.y());
  }
}

void Polyline(QPainter& p, std::initializer_list<QPoint> pts, QColor c) {
  p.setPen(c);
  QPolygon poly(pts);
  p.drawPolyline(poly);
}

// A small price chart: axes and a zig-zag curve.
void MiniChart(QPainter& p, int x, int y, int w, int h, QColor curve) {
  Box(p, x, y, w, h, kPaper);
  p.setPen(kShadow);
  p.drawLine(x + 2, y + 2, x + 2, y + h - 3);
  p.drawLine(x + 2, y + h - 3, x + w - 3, y + h - 3);
  int bottom = y + h - 5;
  int top = y + 3;
  Polyline(p,
           {QPoint(x + 3, bottom), QPoint(x + w / 3, (top + bottom) / 2 + 1), QPoint(x + w / 2, bottom - 1),
            QPoint(x + w - 4, top)},
           curve);
}

void Floppy(QPainter& p, int x, int y) {
  Box(p, x, y, 14, 14, kNavy, kNavy);
  Fill(p, x + 3, y + 1, 8, 5, kPaper);
  Fill(p, x + 4, y + 9, 6, 5, kFace);
  Fill(p, x + 7, y + 10, 2, 3, kNavy);
}

void Document(QPainter& p, int x, int y, int w, int h) {
  Box(p, x, y, w, h, kPaper);
  p.setPen(kShadow);
  for (int ly = y + 3; ly < y + h - 2; ly += 2) p.drawLine(x + 2, ly, x + w - 3, ly);
}

void Briefcase(QPainter& p, int x, int y, int w, int h) {
  p.setPen(Qt::black);
  p.drawRect(x + w / 2 - 3, y, 6, 3);
  Box(p, x, y + 3, w, h - 3, kBrown);
  p.setPen(kYellow);
  p.drawLine(x + w / 2 - 1, y + 7, x + w / 2, y + 7);
  p.setPen(Qt::black);
  p.drawLine(x, y + 7, x + w - 1, y + 7);
}

void Printer(QPainter& p) {
  Box(p, 7, 4, 10, 7, kPaper);
  Box(p, 4, 10, 16, 7, kFace);
  p.setPen(kGreen);
  p.drawPoint(16, 12);
  Box(p, 7, 15, 10, 5, kPaper);
  p.setPen(Qt::black);
  p.drawLine(9, 17, 14, 17);
}

using Painter = std::function<void(QPainter&)>;

QImage Button(qreal r, const Painter& glyph) {
  QImage img = NewImage(r, 24, 24, kFace);
  PicturePainter p(&img);
  Bevel(p);
  glyph(p);
  return img;
}

// The face of a dialog picture button: a printer on a raised (or, pressed, sunken) 48 x 40 button;
// the focused face adds a dotted frame.
QImage PrinterButtonFace(qreal r, bool pressed, bool focused) {
  QImage img = NewImage(r, 48, 40, kFace);
  PicturePainter p(&img);
  p.setPen(pressed ? Qt::black : Qt::white);
  p.drawLine(0, 0, 46, 0);
  p.drawLine(0, 0, 0, 38);
  p.setPen(pressed ? Qt::white : Qt::black);
  p.drawLine(0, 39, 47, 39);
  p.drawLine(47, 0, 47, 39);
  p.setPen(kShadow);
  if (pressed) {
    p.drawLine(1, 1, 45, 1);
    p.drawLine(1, 1, 1, 37);
  } else {
    p.drawLine(1, 38, 46, 38);
    p.drawLine(46, 1, 46, 38);
  }
  const int shift = pressed ? 1 : 0;
  p.translate(12 + shift, 8 + shift);
  Printer(p);
  p.translate(-12 - shift, -8 - shift);
  if (focused) {
    QPen dots(Qt::black);
    dots.setStyle(Qt::DotLine);
    p.setPen(dots);
    p.drawRect(4, 4, 39, 31);
  }
  return img;
}

QImage QuestionMark(qreal r) {
  return Button(r, [](QPainter& p) {
    // Drawn from pixels so that it looks the same on every machine, whatever fonts exist.
    p.setBrush(kNavy);
    p.setPen(kNavy);
    p.drawRect(8, 5, 7, 1);
    p.drawRect(7, 6, 2, 3);
    p.drawRect(14, 6, 2, 4);
    p.drawRect(12, 10, 3, 1);
    p.drawRect(11, 11, 2, 3);
    p.drawRect(11, 16, 2, 2);
  });
}

const QHash<QString, std::function<QImage(qreal)>>& Painters() {
  static const QHash<QString, std::function<QImage(qreal)>> table = {
      {"TB_PROGRAMMENDE",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           // An open door with an arrow leaving through it.
           Box(p, 5, 4, 9, 16, kBrown);
           Fill(p, 6, 5, 7, 14, Qt::black);
           QPolygon door({QPoint(6, 5), QPoint(11, 7), QPoint(11, 20), QPoint(6, 18)});
           p.setPen(Qt::black);
           p.setBrush(kBrown);
           p.drawPolygon(door);
           p.setPen(kYellow);
           p.drawPoint(10, 13);
           p.setPen(kRed);
           p.drawLine(13, 12, 18, 12);
           p.drawLine(13, 13, 18, 13);
           Arrow(p, QPoint(20, 12), 1, 0, kRed);
           Arrow(p, QPoint(20, 13), 1, 0, kRed);
         });
       }},
      {"TB_HILFE", [](qreal r) { return QuestionMark(r); }},
      {"TB_BTXERFASSUNG",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           // A terminal screen with text lines, an arrow into a price file below.
           Box(p, 4, 4, 16, 11, Qt::black);
           p.setPen(kYellow);
           p.drawLine(6, 6, 14, 6);
           p.setPen(Qt::green);
           p.drawLine(6, 8, 17, 8);
           p.drawLine(6, 10, 12, 10);
           p.setPen(Qt::cyan);
           p.drawLine(6, 12, 16, 12);
           Box(p, 8, 15, 8, 3, kFace);
           p.setPen(kGreen);
           p.drawLine(12, 17, 12, 18);
           Arrow(p, QPoint(12, 21), 0, 1, kGreen);
         });
       }},
      {"TB_MANKURSEINGABE",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           // A price grid and a pencil writing into it.
           Box(p, 3, 4, 14, 15, kPaper);
           p.setPen(kShadow);
           for (int y = 8; y < 18; y += 4) p.drawLine(4, y, 15, y);
           p.drawLine(9, 5, 9, 17);
           QPolygon pencil({QPoint(19, 5), QPoint(21, 7), QPoint(13, 15), QPoint(11, 13)});
           p.setPen(Qt::black);
           p.setBrush(kYellow);
           p.drawPolygon(pencil);
           p.setPen(Qt::black);
           p.drawLine(10, 16, 11, 16);
           p.drawPoint(10, 15);
         });
       }},
      {"TB_KURSGRAFIK",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           MiniChart(p, 3, 5, 16, 15, kRed);
           // A star for "new".
           p.setPen(kYellow);
           p.drawLine(17, 2, 17, 8);
           p.drawLine(14, 5, 20, 5);
           p.setPen(QColor(255, 160, 0));
           p.drawLine(15, 3, 19, 7);
           p.drawLine(15, 7, 19, 3);
         });
       }},
      {"TB_LADEN",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           // An open folder with a chart coming out of it.
           MiniChart(p, 8, 3, 12, 10, kRed);
           QPolygon back(
               {QPoint(3, 9), QPoint(7, 9), QPoint(8, 10), QPoint(17, 10), QPoint(17, 19), QPoint(3, 19)});
           p.setPen(Qt::black);
           p.setBrush(QColor(192, 160, 0));
           p.drawPolygon(back);
           QPolygon front({QPoint(3, 19), QPoint(6, 13), QPoint(21, 13), QPoint(17, 19)});
           p.setBrush(kYellow);
           p.drawPolygon(front);
         });
       }},
      {"TB_DEPOT", [](qreal r) { return Button(r, [](QPainter& p) { Briefcase(p, 3, 5, 18, 14); }); }},
      {"TB_BEOPA",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           // The list of watched securities seen through a magnifier.
           Document(p, 3, 3, 13, 17);
           p.setPen(QPen(kNavy, 2));
           p.setBrush(QColor(160, 224, 255));
           p.drawEllipse(11, 9, 7, 7);
           p.drawLine(17, 16, 20, 19);
           p.setBrush(Qt::NoBrush);
         });
       }},
      {"TB_LEER",
       [](qreal r) {
         // The separator cell: no bevel, only a groove down the middle, so that it does not look
         // pressable.
         QImage img = NewImage(r, 24, 24, kFace);
         PicturePainter p(&img);
         p.setPen(kShadow);
         p.drawLine(11, 2, 11, 21);
         p.setPen(Qt::white);
         p.drawLine(12, 2, 12, 21);
         return img;
       }},
      {"TB_KURSGR_PAP_WAHL",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           MiniChart(p, 3, 3, 14, 13, kBlue);
           // A check mark: securities chosen.
           p.setPen(QPen(kGreen, 2));
           p.drawLine(10, 16, 13, 19);
           p.drawLine(13, 19, 20, 10);
         });
       }},
      {"TB_KURSGR_STATUSZEILE",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           // A window whose bottom line is highlighted.
           Box(p, 3, 4, 18, 16, kPaper);
           Fill(p, 4, 5, 16, 3, kNavy);
           Polyline(p, {QPoint(5, 13), QPoint(9, 10), QPoint(13, 12), QPoint(18, 9)}, kRed);
           Fill(p, 4, 16, 16, 3, kFace);
           p.setPen(kShadow);
           p.drawLine(4, 15, 19, 15);
           p.setPen(Qt::black);
           p.drawLine(5, 17, 12, 17);
         });
       }},
      {"TB_KURSGR_YACHSE",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           // The Y axis with ticks and a double arrow: switch the axis labels.
           p.setPen(Qt::black);
           p.drawLine(6, 3, 6, 20);
           for (int y = 5; y <= 19; y += 4) p.drawLine(4, y, 6, y);
           p.setPen(kBlue);
           p.drawLine(11, 11, 18, 11);
           Arrow(p, QPoint(9, 11), -1, 0, kBlue);
           Arrow(p, QPoint(20, 11), 1, 0, kBlue);
         });
       }},
      {"TB_DRUCKEN", [](qreal r) { return Button(r, [](QPainter& p) { Printer(p); }); }},
      {"TB_KOPIEREN",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           Document(p, 3, 3, 10, 13);
           Document(p, 10, 8, 10, 13);
         });
       }},
      {"TB_SPEICHERN", [](qreal r) { return Button(r, [](QPainter& p) { Floppy(p, 5, 5); }); }},
      {"TB_SPEICHERNUNTER",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           Floppy(p, 3, 3);
           // A pencil: under a new name.
           QPolygon pencil({QPoint(19, 10), QPoint(21, 12), QPoint(14, 19), QPoint(12, 17)});
           p.setPen(Qt::black);
           p.setBrush(kYellow);
           p.drawPolygon(pencil);
           p.drawPoint(11, 20);
         });
       }},
      {"TB_KAUFEN",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           Briefcase(p, 2, 8, 15, 12);
           p.setPen(QPen(kGreen, 2));
           p.drawLine(18, 3, 18, 11);
           p.drawLine(14, 7, 22, 7);
         });
       }},
      {"TB_VERKAUFEN",
       [](qreal r) {
         return Button(r, [](QPainter& p) {
           Briefcase(p, 2, 8, 15, 12);
           p.setPen(QPen(kRed, 2));
           p.drawLine(14, 7, 22, 7);
         });
       }},
      {"BMP_STATBARSEPARATOR",
       [](qreal r) {
         // A sunken divider for the status line: a gray and a white line in the middle of a
         // 6 x 18 cell.
         QImage img = NewImage(r, 6, 18, kFace);
         PicturePainter p(&img);
         p.setPen(kShadow);
         p.drawLine(2, 1, 2, 16);
         p.setPen(Qt::white);
         p.drawLine(3, 1, 3, 16);
         return img;
       }},
      // The picture button 903 of the print-cancel dialog, by control id + 1000, + 3000, + 5000.
      {"1903", [](qreal r) { return PrinterButtonFace(r, false, false); }},
      {"3903", [](qreal r) { return PrinterButtonFace(r, true, false); }},
      {"5903", [](qreal r) { return PrinterButtonFace(r, false, true); }},
      {"BORDLGBKGRD",
       [](qreal r) {
         // The light gray pattern behind chart legends: a faint dot grid.
         QImage img = NewImage(r, 8, 8, kFace);
         PicturePainter p(&img);
         p.setPen(QColor(208, 208, 208));
         p.drawPoint(1, 1);
         p.drawPoint(5, 5);
         p.setPen(QColor(176, 176, 176));
         p.drawPoint(2, 2);
         p.drawPoint(6, 6);
         return img;
       }},
  };
  return table;
}

// Icons: one 32 x 32 drawing each, on a transparent ground.
QImage DrawIcon(const QString& name, int size) {
  QImage img(size, size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.scale(size / 32.0, size / 32.0);
  if (name == "AMAIN_ICON") {
    // The program: a rising price chart on a gold coin.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBrown, 1.5));
    p.setBrush(QColor(240, 200, 40));
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setBrush(QColor(255, 228, 96));
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(7, 22);
    path.lineTo(13, 16);
    path.lineTo(17, 19);
    path.lineTo(25, 9);
    p.drawPath(path);
    p.setPen(QPen(kGreen, 2));
    p.drawLine(QPointF(21, 9), QPointF(25.5, 8.5));
    p.drawLine(QPointF(25.5, 8.5), QPointF(25, 13));
  } else if (name == "KURS_ICON") {
    Box(p, 2, 4, 28, 24, kPaper);
    p.fillRect(3, 5, 26, 4, kNavy);
    p.setPen(Qt::black);
    p.drawLine(6, 11, 6, 25);
    p.drawLine(6, 25, 27, 25);
    Polyline(p, {QPoint(7, 22), QPoint(12, 16), QPoint(17, 20), QPoint(26, 11)}, kRed);
    Polyline(p, {QPoint(7, 18), QPoint(14, 19), QPoint(20, 14), QPoint(26, 16)}, kBlue);
  } else if (name == "DEPOT_ICON") {
    Briefcase(p, 2, 6, 28, 22);
    p.setPen(kYellow);
    p.drawRect(14, 14, 3, 3);
  } else {
    return {};
  }
  return img;
}

}  // namespace

QImage PictureImage(const QString& name, qreal ratio) {
  const auto& table = Painters();
  auto it = table.find(name.toUpper());
  if (it == table.end()) return {};
  return it.value()(ratio);
}

QPixmap LoadPicture(const QString& name) {
  QImage img = PictureImage(name, ScreenRatio());
  return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

QImage IconImage(const QString& name, int size) { return DrawIcon(name.toUpper(), size); }

QIcon LoadIcon(const QString& name) {
  QImage img = DrawIcon(name.toUpper(), 32);
  if (img.isNull()) return {};
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(img));
  icon.addPixmap(QPixmap::fromImage(img.scaledToWidth(16, Qt::SmoothTransformation)));
  icon.addPixmap(QPixmap::fromImage(img.scaledToWidth(64, Qt::SmoothTransformation)));
  return icon;
}

QCursor LoadCursor(const QString& name) {
  if (name.toUpper() != "WEISSES_KREUZ") return {};
  // A white cross-hair with a black rim so that it stays visible on the black chart background
  // and on white alike; the hot spot is its centre.
  QImage img = NewImage(ScreenRatio(), 32, 32, Qt::transparent);
  PicturePainter p(&img);
  Fill(p, 14, 3, 3, 26, Qt::black);
  Fill(p, 3, 14, 26, 3, Qt::black);
  p.setPen(Qt::white);
  p.drawLine(15, 4, 15, 27);
  p.drawLine(4, 15, 27, 15);
  p.end();
  return QCursor(QPixmap::fromImage(img), 15, 15);
}

QStringList PictureNames() {
  QStringList names = Painters().keys();
  names.sort();
  return names;
}

QStringList IconNames() { return {"AMAIN_ICON", "KURS_ICON", "DEPOT_ICON"}; }

}  // namespace tresolin
