// What a window manager does to the program's dialogs. A dialog asks for a title bar and a close
// box only; a manager that offers maximising whatever the window asks (openbox draws every button
// of its theme and maximises on a double click on any title bar) must not leave a dialog spread over
// the screen.
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include "shell/tests/program_fixture.h"
#include "store/core/master_file.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

// Sends real pointer events through the X server, so that the window manager gets them.
void XClick(QPoint at, int clicks) {
  QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                                "--repeat", QString::number(clicks), "--delay", "80", "1"});
}

// The motif hints the window gives the manager: flags, functions, decorations.
QList<unsigned> MotifHints(const QWidget& w) {
  QProcess xprop;
  xprop.start("xprop", {"-id", QString::number(w.windowHandle()->winId()), "_MOTIF_WM_HINTS"});
  xprop.waitForFinished();
  // _MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x26, 0x1e, 0x0, 0x0
  const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
  QList<unsigned> values;
  for (const QString& v : out.section('=', 1).split(',', Qt::SkipEmptyParts))
    values.push_back(v.trimmed().toUInt(nullptr, 16));
  return values;
}

class WindowManagerTest : public ProgramTest {
 protected:
  void SetUp() override {
    WriteIni("[HAUPTFENSTER]\nx=20\ny=20\nw=900\nh=650\nmax=0\n");
    EnsureMasterFiles(home_.home());
  }
};

struct MaximiseWay {
  const char* name;
  QPoint (*where)(const QRect& frame, const QRect& client);
  int clicks;
};

TEST_F(WindowManagerTest, ADialogOffersNeitherMinimiseNorMaximiseAndStaysAsItIsWhenTheManagerMaximisesIt) {
  const MaximiseWay ways[] = {
      {"double click on the title bar",
       [](const QRect& f, const QRect& c) { return QPoint(f.center().x(), (f.top() + c.top()) / 2); }, 2},
      // openbox's theme puts iconify, maximise and close at the right end of the title bar.
      {"the maximise button",
       [](const QRect& f, const QRect& c) { return QPoint(f.right() - 25, (f.top() + c.top()) / 2); }, 1},
  };
  Start();
  for (const MaximiseWay& way : ways) {
    SCOPED_TRACE(way.name);
    DialogDriver driver;
    driver.Expect("BEOBACHTETE_PAPIERE", [&](QDialog& d) {
      ASSERT_TRUE(
          testing::WaitUntil([&] { return d.isActiveWindow() && d.frameGeometry() != d.geometry(); }));
      constexpr unsigned kFunctions = 1, kMinimise = 0x8, kMaximise = 0x10;
      const QList<unsigned> hints = MotifHints(d);
      ASSERT_EQ(hints.size(), 5);
      EXPECT_TRUE(hints[0] & kFunctions);
      EXPECT_EQ(hints[1] & (kMinimise | kMaximise), 0u) << "functions " << hints[1];
      EXPECT_EQ(hints[2] & (0x20u | 0x40u), 0u) << "decorations " << hints[2];

      const QRect before = d.geometry();
      XClick(way.where(d.frameGeometry(), d.geometry()), way.clicks);
      // The manager maximises it; the dialog goes back to its own size.
      testing::ProcessEvents(500);
      EXPECT_TRUE(testing::WaitUntil(
          [&] { return d.windowState() == Qt::WindowNoState && d.geometry().size() == before.size(); }, 3000))
          << "now " << d.geometry().width() << "x" << d.geometry().height() << ", was " << before.width()
          << "x" << before.height();
      DialogDriver::Press(d, 1);
    });
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), Qt::Key_P, Qt::ControlModifier);
    testing::ProcessEvents();
    EXPECT_EQ(driver.Pending(), 0);
  }
}

}  // namespace
}  // namespace tresolin
