// What a screen reader hears of a window of the test program, read through AT-SPI by a client in
// a process of its own, as Orca reads it. Needs the environment of a SCREEN_READER test (see
// tresolin_add_test).
#pragma once

#include <QString>
#include <QStringList>

namespace tresolin::testing {

// Every object of the window titled `title`, as "role<TAB>name", in tree order ("label\tvon:
// 24.03.1994", "push button\tOK"). The events run meanwhile, so that the program answers. Empty,
// with a failure, when the client finds no such window.
QStringList ScreenReaderView(const QString& title);

}  // namespace tresolin::testing
