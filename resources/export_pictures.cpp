// Writes every picture of the program as a PNG into the folder given as the only argument:
// <NAME>.png for bitmaps and icons, and tresolin.png (the program icon at 64 x 64) for the
// desktop menu.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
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
  return ok ? 0 : 1;
}
