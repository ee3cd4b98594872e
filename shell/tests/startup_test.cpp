// Start-up and exit: profile defaults, placement, the maximised flag, the central data files, the
// greyed manual price entry, and a damaged master file.
#include <QLabel>
#include <QMdiArea>
#include <QProcess>
#include <QWindow>

#include "framework/commands.h"
#include "shell/tests/program_fixture.h"
#include "store/core/papier_record.h"

namespace tresolin {
namespace {

using StartupTest = ProgramTest;

// The frame's window state each time it goes on screen: the state a window manager maps it in.
class FrameShowStates : public QObject {
 public:
  FrameShowStates() { QApplication::instance()->installEventFilter(this); }
  ~FrameShowStates() override { QApplication::instance()->removeEventFilter(this); }
  const QList<Qt::WindowStates>& States() const { return states_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == "HAUPTFENSTER") {
      const auto* w = static_cast<QWidget*>(watched);
      states_.append(w->windowHandle() != nullptr ? w->windowHandle()->windowStates() : w->windowState());
    }
    return false;
  }

 private:
  QList<Qt::WindowStates> states_;
};

// Nothing is written before Start(), so each value and file checked here comes from start-up
// itself, working on an empty home.
TEST_F(StartupTest, FirstStartWritesTheDefaultsAndOpensMaximised) {
  Start();
  EXPECT_EQ(Ini("OPTIONEN", "KwBkr"), "0");
  EXPECT_EQ(Ini("HAUPTFENSTER", "x"), "50");
  EXPECT_EQ(Ini("HAUPTFENSTER", "y"), "40");
  EXPECT_EQ(Ini("HAUPTFENSTER", "w"), "500");
  EXPECT_EQ(Ini("HAUPTFENSTER", "h"), "400");
  EXPECT_EQ(Ini("HAUPTFENSTER", "max"), "1");
  for (const char* key : {"tage30", "tage90", "tage200", "durchschn", "mulyachse", "darstellung"})
    EXPECT_EQ(Ini("DIAL_KURSGR", key), "0") << key;
  EXPECT_EQ(Ini("BTXERMITTELUNG", "Datei_loeschen"), "0");
  EXPECT_EQ(Ini("BTXERMITTELUNG", "PFAD"), "<missing>");  // a path has no default
  EXPECT_EQ(Ini("DEPOTFENSTER", "kopierart"), "0");
  EXPECT_EQ(Ini("DEPOTFENSTER", "sortierung"), "0");
  EXPECT_EQ(Ini("DEPOTFENSTER", "zusammenfassen"), "0");
  EXPECT_TRUE(frame().isMaximized());
  // Although the window is maximised, the frame still knows the rectangle it will have when
  // restored, and that rectangle equals the x, y, w and h defaults above.
  EXPECT_EQ(frame().NormalOuterGeometry(), QRect(50, 40, 500, 400));
  EXPECT_FALSE(program_->session->BlackChartBackground());
  for (const char* f : {"daten/depots/depots.dat", "daten/kugrabes.dat", "daten/kurse/papiere.dat",
                        "daten/kurse/papiere.num", "daten/BTXBESNA.DAT"})
    EXPECT_TRUE(home_.Exists(f)) << f;
  EXPECT_EQ(home_.Read("daten/BTXBESNA.DAT").size(), 41u);
}

TEST_F(StartupTest, TheFrameGoesOnScreenInItsFinalStateWithTheProfilesNormalPlacement) {
  // Maximising a frame the window manager is still mapping races with it, and the window then
  // ends maximised or at its normal place by chance: a frame to open maximised is maximised
  // before it is first shown, and shown once.
  struct Case {
    const char* ini;  // nullptr: a first start without a profile
    bool maximised;
    QRect normal;
  };
  const Case cases[] = {
      {nullptr, true, QRect(50, 40, 500, 400)},
      {"[HAUPTFENSTER]\nx=120\ny=90\nw=640\nh=480\nmax=1\n", true, QRect(120, 90, 640, 480)},
      {"[HAUPTFENSTER]\nx=120\ny=90\nw=640\nh=480\nmax=0\n", false, QRect(120, 90, 640, 480)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini != nullptr ? c.ini : "first start");
    program_.reset();
    std::filesystem::remove(IniPath());
    if (c.ini != nullptr) WriteIni(c.ini);
    FrameShowStates shown;
    Start();
    ASSERT_EQ(shown.States().size(), 1);
    EXPECT_EQ(shown.States()[0].testFlag(Qt::WindowMaximized), c.maximised);
    EXPECT_EQ(frame().isMaximized(), c.maximised);
    EXPECT_EQ(frame().FrameMaximised(), c.maximised);
    EXPECT_EQ(frame().NormalOuterGeometry(), c.normal);
    frame().close();
    EXPECT_EQ(Ini("HAUPTFENSTER", "max"), c.maximised ? "1" : "0");
    EXPECT_EQ(Ini("HAUPTFENSTER", "x"), std::to_string(c.normal.x()));
    EXPECT_EQ(Ini("HAUPTFENSTER", "y"), std::to_string(c.normal.y()));
    EXPECT_EQ(Ini("HAUPTFENSTER", "w"), std::to_string(c.normal.width()));
    EXPECT_EQ(Ini("HAUPTFENSTER", "h"), std::to_string(c.normal.height()));
  }
}

// The counterpart of the first start: the profile exists beforehand, so its values must win over
// the defaults. KwBkr=1 turns the black chart background on, where the default 0 leaves it off.
TEST_F(StartupTest, StoredPlacementWithMaxZeroOpensNormal) {
  WriteIni(
      "[HAUPTFENSTER]\nx=120\ny=90\nw=640\nh=480\nmax=0\n[OPTIONEN]\nKwBkr=1\n[DIAL_KURSGR]\ntage30=1\n");
  Start();
  EXPECT_EQ(Ini("DIAL_KURSGR", "tage30"), "1");  // stored settings stay as they are
  EXPECT_FALSE(frame().isMaximized());
  // The stored rectangle is the outer one, title bar and border included.
  EXPECT_EQ(frame().frameGeometry(), QRect(120, 90, 640, 480));
  // The inner and outer rectangles must differ here. With a window that had no title bar or
  // border, the check above would pass even if the stored size were applied to the wrong one.
  EXPECT_NE(frame().geometry(), frame().frameGeometry());
  EXPECT_TRUE(program_->session->BlackChartBackground());
  EXPECT_EQ(program_->session->chart_colours[0], QColor(192, 192, 192));
}

// Two runs share one profile. The first starts normal, is maximised and ends through the menu
// command; the second starts from what the first wrote, is restored, moved and resized, and ends
// through close().
TEST_F(StartupTest, MaximiseThenCloseWritesMaxAndThePlacementBeforeMaximising) {
  WriteIni("[HAUPTFENSTER]\nx=120\ny=90\nw=640\nh=480\nmax=0\n");
  Start();
  frame().showMaximized();
  testing::ProcessEvents();
  ASSERT_TRUE(frame().isMaximized());
  frame().DispatchCommand(cmd::kBeenden);
  EXPECT_FALSE(frame().isVisible());
  // The flag records the maximised state, while x, y, w and h keep the rectangle from before it.
  // Storing the maximised size instead would leave nothing to restore to.
  EXPECT_EQ(Ini("HAUPTFENSTER", "max"), "1");
  EXPECT_EQ(Ini("HAUPTFENSTER", "x"), "120");
  EXPECT_EQ(Ini("HAUPTFENSTER", "y"), "90");
  EXPECT_EQ(Ini("HAUPTFENSTER", "w"), "640");
  EXPECT_EQ(Ini("HAUPTFENSTER", "h"), "480");
  EXPECT_FALSE(frame().CleanUpTimer().isActive());

  // Restoring before closing writes 0 and the placement as moved. Restored for the first time,
  // the frame takes the stored outer rectangle.
  program_.reset();
  Start();
  // No WriteIni precedes this second start, so the maximised state can only come from the max=1
  // written at the first close.
  ASSERT_TRUE(frame().isMaximized());
  frame().showNormal();
  testing::ProcessEvents();
  EXPECT_EQ(frame().frameGeometry(), QRect(120, 90, 640, 480));
  frame().move(70, 60);
  // resize() takes the inner size, so the step is given as a difference. The border stays the
  // same, and the outer size shrinks by the same amount: 640 - 40 = 600 and 480 - 30 = 450, the
  // values expected in the profile.
  frame().resize(frame().size() - QSize(40, 30));
  testing::ProcessEvents();
  frame().close();
  EXPECT_EQ(Ini("HAUPTFENSTER", "max"), "0");
  EXPECT_EQ(Ini("HAUPTFENSTER", "x"), "70");
  EXPECT_EQ(Ini("HAUPTFENSTER", "y"), "60");
  EXPECT_EQ(Ini("HAUPTFENSTER", "w"), "600");
  EXPECT_EQ(Ini("HAUPTFENSTER", "h"), "450");
}

TEST_F(StartupTest, ManualPriceEntryIsGreyedWhileNoSecurityExists) {
  Start();
  EXPECT_FALSE(frame().IsMenuItemEnabled(cmd::kManuelleKurseingabe));
  // The first security, added while the program runs, enables it; the next start has it enabled.
  home_.Write("daten/kurse/papiere.dat", std::string(PapierRecord::kSize, '\0'));
  // The file was written past the running program, so the frame has to be told before it looks at
  // the securities again.
  static_cast<MdiFrame&>(frame()).SecuritiesChanged();
  EXPECT_TRUE(frame().IsMenuItemEnabled(cmd::kManuelleKurseingabe));
  program_.reset();
  Start();
  EXPECT_TRUE(frame().IsMenuItemEnabled(cmd::kManuelleKurseingabe));
}

// papiere.dat is deliberately absent while neupapi.dat holds the new order. If start-up created
// the missing files first, an empty master file would stand where the reordered one belongs.
TEST_F(StartupTest, AnInterruptedReorderIsFinishedBeforeMissingFilesAreCreated) {
  // The reorder died after writing the new master file and before renaming it over the old one.
  std::string reordered;
  for (const char* name : {"Beta", "Alpha"}) {
    PapierRecord r = NewPapierRecord(PapierArt::Aktie, name);
    // The file order is Beta, Alpha, but the numbers are 1 and 0, so a record's place in the file
    // differs from its Nummer.
    r.Nummer = name[0] == 'A' ? 0 : 1;
    std::string b(PapierRecord::kSize, '\0');
    EncodePapierRecord(r, reinterpret_cast<std::uint8_t*>(b.data()));
    reordered += b;
  }
  home_.Write("daten/kurse/neupapi.dat", reordered);
  // Each name fills a slot of 26 bytes: 5 + 21 for Alpha and 4 + 22 for Beta. The slots follow
  // Nummer, so Alpha comes first here although it is second in the master file.
  home_.Write("daten/kurse/papiere.num",
              std::string("Alpha") + std::string(21, '\0') + "Beta" + std::string(22, '\0'));
  home_.Write("daten/kurse/kurs0", "");
  home_.Write("daten/kurse/kurs1", "");
  Start();
  EXPECT_EQ(home_.Read("daten/kurse/papiere.dat"), reordered);
  EXPECT_TRUE(frame().IsMenuItemEnabled(cmd::kManuelleKurseingabe));
}

TEST_F(StartupTest, DamagedMasterFileShowsTheRuntimeErrorAndChangesNothing) {
  // The profile already holds every default that a first start writes. Start-up thus has no reason
  // to add a key, and the comparison at the end can demand identical bytes.
  WriteIni(
      "[OPTIONEN]\nKwBkr=0\n[HAUPTFENSTER]\nx=50\ny=40\nw=500\nh=400\nmax=1\n"
      "[BTXERMITTELUNG]\nDatei_loeschen=0\n[DIAL_KURSGR]\ntage30=0\ntage90=0\ntage200=0\ndurchschn=0\n"
      "mulyachse=0\ndarstellung=0\n[DEPOTFENSTER]\nkopierart=0\nsortierung=0\nzusammenfassen=0\n");
  const std::pair<const char*, std::string> files[] = {
      {"daten/kurse/papiere.dat", std::string(PapierRecord::kSize + 7, 'A')},
      {"daten/kurse/papiere.num", std::string(26, '\0')},
      {"daten/depots/depots.dat", ""},
      {"daten/kugrabes.dat", ""},
      {"daten/BTXBESNA.DAT", std::string(41, '\0')},
  };
  for (const auto& [name, bytes] : files) home_.Write(name, bytes);
  const std::string ini_before = home_.Read("config/tresolin/tresolin.INI");

  // The recorder and the driver must be in place before StartProgram, because the error box opens
  // and the program ends inside that call.
  testing::ProgramEndRecorder end;
  testing::DialogDriver driver;
  QString text;
  bool frame_behind = false;
  driver.Expect("RUNTIME_ERROR", [&](QDialog& d) {
    text = d.findChild<QLabel*>("qt_msgbox_label") ? d.findChild<QLabel*>("qt_msgbox_label")->text() : "";
    // The program's window is on screen behind the box, even when it is to open maximised.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "HAUPTFENSTER" && w->isVisible() && d.parentWidget() == w) frame_behind = true;
    testing::DialogDriver::Press(d, 1);
  });
  // Called directly, since Start() asserts a program and here a null result is the expected one.
  auto program = StartProgram(Env(), std::make_unique<PosixFileSystem>());
  EXPECT_EQ(program, nullptr);
  EXPECT_TRUE(end.ended());
  EXPECT_EQ(end.code(), 100);
  EXPECT_TRUE(text.startsWith("Runtime error 100 at ")) << text.toStdString();
  EXPECT_TRUE(text.contains("papiere.dat")) << text.toStdString();
  EXPECT_TRUE(frame_behind);
  for (const auto& [name, bytes] : files) EXPECT_EQ(home_.Read(name), bytes) << name;
  EXPECT_EQ(home_.Read("config/tresolin/tresolin.INI"), ini_before);
}

TEST_F(StartupTest, ASecondProgramOnTheSameDataIsToldWhoUsesThemAndEndsOrTriesAgain) {
  // The other program is the real one, in its own process, on the same data home.
  QProcess other;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TRESOLIN_HOME", QString::fromStdString(home_.root().string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((home_.root() / "other-config").string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  other.setProcessEnvironment(env);
  other.start(TRESOLIN_PROGRAM, {});
  ASSERT_TRUE(other.waitForStarted());
  const std::string other_holder = std::to_string(other.processId()) + " tresolin\n";
  // It holds the lock before it finishes what a crash left, so it is up only once it has made the
  // master files, the last of its start-up; a neuord.dat written sooner would be its leftover.
  ASSERT_FALSE(home_.Exists("daten/kurse/papiere.dat"));
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        return home_.Read("daten/tresolin.lck") == other_holder && home_.Exists("daten/kurse/papiere.dat");
      },
      60000));
  // It has a reorder open: its neuord.dat is live.
  home_.Write("daten/kurse/neuord.dat", "");

  testing::DialogDriver driver;
  QStringList texts;
  driver.Expect("DATEN_BELEGT", [&](QDialog& d) {
    for (QLabel* label : d.findChildren<QLabel*>()) texts << label->text();
    testing::DialogDriver::Press(d, 2);
  });
  EXPECT_EQ(StartProgram(Env(), std::make_unique<PosixFileSystem>()), nullptr);
  const QString by =
      QStringLiteral("werden gerade von tresolin (Prozess %1) benutzt.").arg(other.processId());
  EXPECT_TRUE(texts.contains(by)) << texts.join('|').toStdString();
  EXPECT_TRUE(home_.Exists("daten/kurse/neuord.dat"));

  // Asked again, the user ends the other program (here it crashes) and tries again: this one
  // takes the lock over and finishes the reorder the other one left.
  driver.Expect("DATEN_BELEGT", [&](QDialog& d) {
    other.kill();
    other.waitForFinished();
    testing::DialogDriver::Press(d, 1);
  });
  Start();
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(home_.Read("daten/tresolin.lck"),
            std::to_string(QCoreApplication::applicationPid()) + " tresolin\n");
  EXPECT_FALSE(home_.Exists("daten/kurse/neuord.dat"));
}

}  // namespace
}  // namespace tresolin
