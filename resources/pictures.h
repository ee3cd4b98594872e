// The program's own pictures: tool bar faces, the status line separator, the legend pattern, the
// window icons and the white cross-hair cursor. They are drawn here at run time, so that every
// picture shares one palette and one bevel and no binary image has to be kept in step by hand.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>

namespace tresolin {

// A bitmap resource by name, matched without regard to case ("tb_Depot" finds TB_DEPOT), drawn
// for a screen of device pixel ratio `ratio` (the size in pixels of a classic screen times the
// ratio, and the ratio set). A null image for a name the program does not have.
QImage PictureImage(const QString& name, qreal ratio = 1);
// The picture for the program's screens.
QPixmap LoadPicture(const QString& name);
// AMAIN_ICON, KURS_ICON, DEPOT_ICON.
QIcon LoadIcon(const QString& name);
// An icon drawn at size x size pixels (the drawings are made for 32 and scale as drawings, not as
// pixels), for the desktop's icon theme.
QImage IconImage(const QString& name, int size);
// WEISSES_KREUZ.
QCursor LoadCursor(const QString& name);

// Every bitmap, icon and cursor name, in upper case.
QStringList PictureNames();
QStringList IconNames();

}  // namespace tresolin
