// Writes every picture of the program as a PNG into the folder given as the only argument:
// <NAME>.png for bitmaps and icons, tresolin.png (the program icon at 64 x 64) and
// hicolor/<size>x<size>/apps/tresolin.png for the desktop's menu and icon theme, and sheet.png,
// every picture four times enlarged side by side, for judging them.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "resources/pictures.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: tresolin_pictures <folder>\n");
    return 2;
  }
  QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.mkpath(".")) return 1;
  bool ok = true;
  for (const QString& name : tresolin::PictureNames())
    ok = tresolin::PictureImage(name).save(dir.filePath(name + ".png")) && ok;
  for (const QString& name : tresolin::IconNames())
    ok = tresolin::LoadIcon(name).pixmap(32, 32).save(dir.filePath(name + ".png")) && ok;
  ok = tresolin::LoadCursor("WEISSES_KREUZ").pixmap().save(dir.filePath("WEISSES_KREUZ.png")) && ok;
  ok = tresolin::LoadIcon("AMAIN_ICON").pixmap(64, 64).save(dir.filePath("tresolin.png")) && ok;
  // The program icon in the sizes of the desktop's icon theme.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QString("hicolor/%1x%1/apps").arg(size);
    ok = dir.mkpath(folder) &&
         tresolin::IconImage("AMAIN_ICON", size).save(dir.filePath(folder + "/tresolin.png")) && ok;
  }
  const QStringList names = tresolin::PictureNames();
  int sheet_width = 0;
  for (const QString& name : names) sheet_width += (tresolin::PictureImage(name).width() + 2) * 4;
  QImage sheet(std::max(sheet_width, 6 * 26 * 4), 42 * 4 + 128, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  {
    QPainter p(&sheet);
    int x = 0;
    for (const QString& name : names) {
      QImage img = tresolin::PictureImage(name);
      p.drawImage(QRect(x, 0, img.width() * 4, img.height() * 4), img);
      x += (img.width() + 2) * 4;
    }
    x = 0;
    for (const QString& name : tresolin::IconNames()) {
      p.drawPixmap(x, 42 * 4, tresolin::LoadIcon(name).pixmap(64, 64));
      x += 26 * 4;
    }
    QImage cross = tresolin::LoadCursor("WEISSES_KREUZ").pixmap().toImage();
    p.fillRect(x, 42 * 4, 128, 128, Qt::black);
    p.drawImage(QRect(x, 42 * 4, 128, 128), cross);
  }
  ok = sheet.save(dir.filePath("sheet.png")) && ok;
  return ok ? 0 : 1;
}
