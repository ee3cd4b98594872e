// Charts as a user works with them: define a chart through the tool bar, save it, save it again,
// refuse to overwrite, reopen and delete it through Ctrl+G with the saved-charts file checked byte
// by byte; the definition dialog's messages; the program settings and a chart's own settings.
#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <functional>

#include "charts/ui/kurs_window.h"
#include "controls/tool_bar.h"
#include "framework/commands.h"
#include "shell/tests/program_fixture.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

class ChartFlowTest : public ProgramTest {
 protected:
  void SetUp() override {
    WriteIni("[HAUPTFENSTER]\nx=20\ny=20\nw=900\nh=650\nmax=0\n");
    EnsureMasterFiles(home_.home());
    AddSecurity("Alpha", {{1, 3, 1994}, {2, 3, 1994}, {20, 4, 1994}});
    AddSecurity("Beta", {{1, 3, 1994}, {1, 6, 1994}});
    AddSecurity("Gamma", {{1, 3, 1994}});
    Start();
  }
  void AddSecurity(const std::string& name, std::initializer_list<Datum> days) {
    PapierRecord r;
    r.Name = name;
    const PapierRecord created = CreateSecurity(home_.home(), r);
    std::vector<PriceEntry> entries;
    double price = 100;
    for (const Datum& d : days) entries.push_back({static_cast<std::int16_t>(created.Nummer), price += 5, d});
    StorePrices(home_.home(), entries);
  }
  void ClickTool(int index) {
    ToolBar* bar = frame().Tools();
    const QPoint pos(index * ToolBar::kCell + 12, 12);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, pos);
    testing::ProcessEvents();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), static_cast<Qt::Key>(key), mods);
    testing::ProcessEvents();
  }
  // "&Kursgrafik", then the item's letter.
  void ChartMenu(Qt::Key item) { Choose(Qt::Key_K, 2, item); }
  // A chart of one security through "&Kursgrafik", "&Neu...".
  void NewChart(const QString& security) {
    DialogDriver driver;
    driver.Expect("KURSDARSTELLUNG", [security](QDialog& d) {
      Pick(d, 301, security);
      DialogDriver::Press(d, 202);
      DialogDriver::Press(d, 1);
    });
    ChartMenu(Qt::Key_N);
  }
  KursWindow* Chart() { return qobject_cast<KursWindow*>(frame().ActiveChild()); }
  // A click on the entry of a list, as the user picks it.
  static void Pick(QDialog& d, int list_id, const QString& text) {
    auto* list = qobject_cast<QListWidget*>(DialogDriver::Item(d, list_id));
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  static QString LabelText(QDialog& d, int id) {
    return qobject_cast<QLabel*>(DialogDriver::Item(d, id))->text();
  }
  static QStringList Entries(QDialog& d, int list_id) {
    QStringList out;
    auto* list = qobject_cast<QListWidget*>(DialogDriver::Item(d, list_id));
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static std::string Record(const std::string& name, std::string definition, char statuszeile) {
    std::string r = name + std::string(41 - name.size(), '\0') + definition + statuszeile;
    EXPECT_EQ(r.size(), 71u);
    return r;
  }
  std::string SavedCharts() { return home_.Read("daten/kugrabes.dat"); }

  // The tool bar while a chart of two securities is active: the frame's eight, then the chart's.
  static constexpr int kToolEinstellungen = 9, kToolStatuszeile = 10, kToolSpeichern = 14,
                       kToolSpeichernUnter = 15;
};

// Alpha and Beta, open period, 30-day average, absolute prices.
const std::string kAlphaBeta30(
    "\x02"
    "\x00\x00\x01\x00\xff\xff\xff\xff\xff\xff"
    "\xfe\xff\x00\x00\x01\x00"
    "\xfe\xff\x00\x00\xb8\x0b"
    "\x01\x00\x00\x00\x00\x00",
    29);

// Follows one chart through its life: defined, saved, saved again, refused under its own name,
// closed, reopened, deleted and saved anew. The comparisons with the same 71 bytes show at each
// stage whether the file was touched.
TEST_F(ChartFlowTest, DefineSaveReopenAndDeleteAChart) {
  DialogDriver driver;
  driver.Expect("KURSDARSTELLUNG", [](QDialog& d) {
    EXPECT_EQ(LabelText(d, 230), "erstes    ");
    EXPECT_EQ(LabelText(d, 231), "letztes   ");
    // With no security chosen yet there is nothing to draw, so OK is still disabled.
    EXPECT_FALSE(DialogDriver::Item(d, 1)->isEnabled());
    Pick(d, 301, "Alpha");
    DialogDriver::Press(d, 202);
    Pick(d, 301, "Beta");
    DialogDriver::Press(d, 202);
    EXPECT_EQ(Entries(d, 302), (QStringList{"Alpha", "Beta"}));
    // Switches on the 30-day average, which is read back below as tage30=1 in the profile and as
    // Tage30 in the reopened chart.
    DialogDriver::Press(d, 210);
    DialogDriver::Press(d, 1);
  });
  ClickTool(4);
  KursWindow* chart = Chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), "Kursgrafik #1");
  EXPECT_EQ(Ini("DIAL_KURSGR", "tage30"), "1");
  EXPECT_EQ(Ini("DIAL_KURSGR", "darstellung"), "0");
  for (int id : {cmd::kGrafikSpeichern, cmd::kGrafikSpeichernUnter, cmd::kGrafikEinstellungen,
                 cmd::kGrafikStatuszeile, cmd::kGrafikKopieren, cmd::kGrafikYAchse, cmd::kDrucken})
    EXPECT_TRUE(frame().IsMenuItemEnabled(id)) << id;
  EXPECT_TRUE(frame().IsMenuItemChecked(cmd::kGrafikStatuszeile));
  // Eight buttons of the frame and eight more for the chart; the last two, index 14 and 15, are
  // the ones for saving.
  ASSERT_EQ(frame().Tools()->Count(), 16);
  EXPECT_TRUE(frame().ChildShowsSecurity(1));

  // "Speichern" of a chart never saved asks for a name.
  driver.Expect("KURSGR_SPEICHERN", DialogDriver::TypeAndPress(101, "Autos", 131));
  ClickTool(kToolSpeichern);
  EXPECT_EQ(chart->windowTitle(), "Autos");
  // The first save gives the chart the number 99, and reopening it gives 99 again, while the
  // unsaved chart of the settings test has 1.
  EXPECT_EQ(chart->Kursgrafiknummer(), 99);
  const std::string saved = Record("Autos", kAlphaBeta30, 1);
  EXPECT_EQ(SavedCharts(), saved);
  // Now it replaces its record without a question.
  ClickTool(kToolSpeichern);
  // Had the record been appended instead of replaced, the file would have 142 bytes.
  EXPECT_EQ(SavedCharts(), saved);
  // Saving under a name in use asks; "Abbruch" asks for the name again, with an empty field.
  driver.Expect("KURSGR_SPEICHERN", DialogDriver::TypeAndPress(101, "Autos", 131))
      .Expect("KURSGR_NAMEVORHANDEN", DialogDriver::PressButton(2))
      .Expect("KURSGR_SPEICHERN", [](QDialog& d) {
        EXPECT_EQ(DialogDriver::Text(d, 101), "");
        DialogDriver::Press(d, 2);
      });
  ClickTool(kToolSpeichernUnter);
  EXPECT_EQ(SavedCharts(), saved);
  EXPECT_EQ(driver.Pending(), 0);

  chart->SubWindow()->close();
  testing::ProcessEvents();
  EXPECT_FALSE(frame().ChildShowsSecurity(1));
  // Closing the chart takes its eight buttons away again, 16 back to 8, and disables its menu
  // items.
  EXPECT_EQ(frame().Tools()->Count(), 8);
  EXPECT_FALSE(frame().IsMenuItemEnabled(cmd::kGrafikSpeichern));

  driver.Expect("KURSGR_LADEN", [](QDialog& d) {
    EXPECT_EQ(Entries(d, 101), QStringList{"Autos"});
    DialogDriver::Press(d, 130);
  });
  Key(Qt::Key_G);
  chart = Chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), "Autos");
  EXPECT_EQ(chart->Kursgrafiknummer(), 99);
  EXPECT_TRUE(chart->Statuszeile());
  EXPECT_EQ(chart->Definition().Tage30, 1);

  // Deleting the only entry leaves the list empty, and with nothing to choose the button that
  // opens a chart is disabled.
  driver.Expect("KURSGR_LADEN", [](QDialog& d) {
    DialogDriver::Press(d, 102);
    EXPECT_TRUE(Entries(d, 101).isEmpty());
    EXPECT_FALSE(DialogDriver::Item(d, 130)->isEnabled());
    DialogDriver::Press(d, 2);
  });
  Key(Qt::Key_G);
  EXPECT_EQ(SavedCharts(), "");
  // The open window of the deleted chart saves itself anew.
  ClickTool(kToolSpeichern);
  // No dialog is expected for this save: the window kept its name, so the record returns without a
  // question and with the same bytes.
  EXPECT_EQ(SavedCharts(), saved);
}

TEST_F(ChartFlowTest, DefinitionDialogRefusesWhatCannotBeDrawn) {
  DialogDriver driver;
  driver
      .Expect("KURSDARSTELLUNG",
              [](QDialog& d) {
                Pick(d, 301, "Gamma");
                DialogDriver::Press(d, 202);  // one price only
                EXPECT_TRUE(Entries(d, 302).isEmpty());
                Pick(d, 301, "Alpha");
                for (int i = 0; i < 4; ++i) DialogDriver::Press(d, 202);
                EXPECT_EQ(Entries(d, 302).size(), 4);
                EXPECT_FALSE(DialogDriver::Item(d, 202)->isEnabled());  // no fifth
                Pick(d, 302, "Alpha");
                for (int i = 0; i < 3; ++i) DialogDriver::Press(d, 201);
                EXPECT_EQ(Entries(d, 302), QStringList{"Alpha"});
                DialogDriver::Press(d, 222);
                DialogDriver::Press(d, 1);  // relative to the first needs two
                DialogDriver::Press(d, 220);
                EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 220))->isChecked());
                QTest::mouseClick(DialogDriver::Item(d, 310), Qt::LeftButton);  // after Alpha's last price
                EXPECT_EQ(LabelText(d, 230), "01.01.1995");
                DialogDriver::Press(d, 1);
                DialogDriver::Press(d, 2);
              })
      .Expect("KURSGR_ZUWENIGKURSE", DialogDriver::PressButton(1))
      .Expect("KURSGR_ZUWENIGPAPIERE", DialogDriver::PressButton(1))
      .Expect("DATUM_EINGEBEN", DialogDriver::TypeAndPress(102, "01.01.1995", 1))
      .Expect("KURSGR_DATUMPROBLEME", DialogDriver::PressButton(1));
  ClickTool(4);
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(Chart(), nullptr);
  // OK wrote the defaults before it found the period empty.
  EXPECT_EQ(Ini("DIAL_KURSGR", "darstellung"), "0");
  EXPECT_EQ(Ini("DIAL_KURSGR", "mulyachse"), "0");
}

// A double click on a security moves it between the lists of the definition, and one on a saved
// chart loads it, as the buttons "&hinzu", "&zurück" and "La&den" do.
TEST_F(ChartFlowTest, DoubleClicksMoveSecuritiesAndLoadASavedChart) {
  DialogDriver driver;
  driver.Expect("KURSDARSTELLUNG", [](QDialog& d) {
    DialogDriver::DoubleClick(d, 301, "Alpha");
    DialogDriver::DoubleClick(d, 301, "Beta");
    EXPECT_EQ(Entries(d, 302), (QStringList{"Alpha", "Beta"}));
    DialogDriver::DoubleClick(d, 302, "Alpha");
    EXPECT_EQ(Entries(d, 302), QStringList{"Beta"});
    DialogDriver::DoubleClick(d, 301, "Alpha");
    EXPECT_EQ(Entries(d, 302), (QStringList{"Beta", "Alpha"}));
    DialogDriver::Press(d, 1);
  });
  ClickTool(4);
  ASSERT_NE(Chart(), nullptr);
  EXPECT_EQ(Chart()->Definition().Papiere[0], 1);
  EXPECT_EQ(Chart()->Definition().Papiere[1], 0);
  driver.Expect("KURSGR_SPEICHERN", DialogDriver::TypeAndPress(101, "Autos", 131));
  ClickTool(kToolSpeichern);
  Chart()->SubWindow()->close();
  testing::ProcessEvents();
  ASSERT_EQ(Chart(), nullptr);

  driver.Expect("KURSGR_LADEN", [](QDialog& d) { DialogDriver::DoubleClick(d, 101, "Autos"); });
  Key(Qt::Key_G);
  EXPECT_EQ(driver.Pending(), 0);
  ASSERT_NE(Chart(), nullptr);
  EXPECT_EQ(Chart()->windowTitle(), "Autos");
}

// The chart window's commands from the "&Kursgrafik" menu: "Status&zeile" (and its tool bar button)
// takes the legend away and back with the check mark following it, "&Y-Achse wechseln" labels the
// axis for the next security, and Ctrl+Ins copies the window's picture.
TEST_F(ChartFlowTest, ChartMenuTogglesTheLegendAndTheYAxisAndCtrlInsCopies) {
  DialogDriver driver;
  driver.Expect("KURSDARSTELLUNG", [](QDialog& d) {
    for (const char* name : {"Alpha", "Beta"}) {
      Pick(d, 301, name);
      DialogDriver::Press(d, 202);
    }
    DialogDriver::Press(d, 1);
  });
  ClickTool(4);
  KursWindow* chart = Chart();
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(chart->Legend(), nullptr);
  // The menu item and the tool bar's button each way; the mark follows the legend either way.
  const std::function<void()> toggles[] = {[&] { ChartMenu(Qt::Key_Z); },
                                           [&] { ClickTool(kToolStatuszeile); }};
  for (const std::function<void()>& toggle : toggles) {
    for (bool shown : {false, true}) {
      SCOPED_TRACE(shown);
      toggle();
      EXPECT_EQ(chart->Statuszeile(), shown);
      EXPECT_EQ(chart->Legend() != nullptr, shown);
      EXPECT_EQ(frame().IsMenuItemChecked(cmd::kGrafikStatuszeile), shown);
    }
  }
  ClickTool(kToolStatuszeile);
  ChartMenu(Qt::Key_Z);
  EXPECT_TRUE(chart->Statuszeile());
  EXPECT_TRUE(frame().IsMenuItemChecked(cmd::kGrafikStatuszeile));
  for (int papier : {1, 0}) {
    ChartMenu(Qt::Key_Y);
    EXPECT_EQ(chart->YAchsenPapier(), papier);
  }

  QApplication::clipboard()->clear();
  Key(Qt::Key_Insert);
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_TRUE(copied.convertToFormat(QImage::Format_RGB32) ==
              chart->ClientImage().convertToFormat(QImage::Format_RGB32));
}

// Alt+H belongs to "&hinzu" alone (the help button gave its letter up; F1 still reaches it): the
// letter adds the chosen security at once instead of moving the focus between two buttons.
TEST_F(ChartFlowTest, AltHAddsTheChosenSecurity) {
  DialogDriver driver;
  driver.Expect("KURSDARSTELLUNG", [](QDialog& d) {
    QApplication::setActiveWindow(&d);
    QTest::keyClick(&d, Qt::Key_H, Qt::AltModifier);
    testing::ProcessEvents();
    EXPECT_EQ(Entries(d, 302), QStringList{"Alpha"});  // the first watched security, selected on opening
    EXPECT_FALSE(DialogDriver::Item(d, 998)->hasFocus());
    DialogDriver::Press(d, 2);
  });
  ClickTool(4);
  EXPECT_EQ(driver.Pending(), 0);
}

// The first click on a later entry of each list chooses it: its button acts on that entry.
TEST_F(ChartFlowTest, TheFirstClickOnALaterEntryOfEachListChoosesIt) {
  DialogDriver driver;
  driver.Expect("KURSDARSTELLUNG", [](QDialog& d) {
    DialogDriver::FirstClickOnEntry(d, 301, 1);
    ASSERT_TRUE(DialogDriver::Item(d, 202)->isEnabled());
    DialogDriver::Press(d, 202);
    DialogDriver::FirstClickOnEntry(d, 301, 0);
    DialogDriver::Press(d, 202);
    EXPECT_EQ(Entries(d, 302), (QStringList{"Beta", "Alpha"}));
    DialogDriver::FirstClickOnEntry(d, 302, 1);
    ASSERT_TRUE(DialogDriver::Item(d, 201)->isEnabled());
    DialogDriver::Press(d, 201);
    EXPECT_EQ(Entries(d, 302), QStringList{"Beta"});
    DialogDriver::Press(d, 202);  // Alpha is still chosen on the left
    DialogDriver::Press(d, 1);
  });
  driver.Expect("KURSGR_SPEICHERN", DialogDriver::TypeAndPress(101, "Autos", 131));
  ClickTool(4);
  ClickTool(kToolSpeichernUnter);
  driver.Expect("KURSGR_SPEICHERN", DialogDriver::TypeAndPress(101, "Banken", 131));
  ClickTool(kToolSpeichernUnter);
  ASSERT_EQ(SavedCharts().size(), 2 * 71u);
  Chart()->SubWindow()->close();
  testing::ProcessEvents();

  driver.Expect("KURSGR_LADEN", [](QDialog& d) {
    EXPECT_EQ(Entries(d, 101), (QStringList{"Autos", "Banken"}));
    DialogDriver::FirstClickOnEntry(d, 101, 1);
    ASSERT_TRUE(DialogDriver::Item(d, 130)->isEnabled());
    DialogDriver::Press(d, 130);
  });
  Key(Qt::Key_G);
  ASSERT_NE(Chart(), nullptr);
  EXPECT_EQ(Chart()->windowTitle(), "Banken");
}

TEST_F(ChartFlowTest, ProgramSettingsBlackenChartsAndChartSettingsRecreateTheWindow) {
  DialogDriver driver;
  driver.Expect("KURSDARSTELLUNG", [](QDialog& d) {
    Pick(d, 301, "Alpha");
    DialogDriver::Press(d, 202);
    DialogDriver::Press(d, 1);
  });
  ClickTool(4);
  KursWindow* chart = Chart();
  ASSERT_NE(chart, nullptr);
  testing::ProcessEvents(20);
  EXPECT_NE(chart->Area()->grab().toImage().pixelColor(chart->Area()->width() - 1, 1), QColor(Qt::black));

  driver.Expect("PROGRAMMEINSTELLUNGEN", [](QDialog& d) {
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 300))->isChecked());
    DialogDriver::Press(d, 301);
    DialogDriver::Press(d, 131);
    DialogDriver::Press(d, 1);
  });
  // Datei > Programmeinstellungen by keys.
  QApplication::setActiveWindow(&frame());
  QTest::keyClick(&frame(), Qt::Key_D, Qt::AltModifier);
  testing::ProcessEvents(20);
  ASSERT_TRUE(frame().Popup(0)->isVisible());
  QTest::keyClick(frame().Popup(0), Qt::Key_P);
  testing::ProcessEvents(20);
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(Ini("OPTIONEN", "KwBkr"), "1");
  EXPECT_EQ(chart->Area()->grab().toImage().pixelColor(chart->Area()->width() - 1, 1), QColor(Qt::black));

  driver.Expect("KURSDARSTELLUNG", [](QDialog& d) {
    EXPECT_EQ(Entries(d, 302), QStringList{"Alpha"});
    DialogDriver::Press(d, 221);
    DialogDriver::Press(d, 1);
  });
  ClickTool(kToolEinstellungen);
  testing::ProcessEvents(20);
  ASSERT_EQ(frame().Children().size(), 1);
  KursWindow* changed = Chart();
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->windowTitle(), "Kursgrafik #1");
  EXPECT_EQ(changed->Kursgrafiknummer(), 1);
  EXPECT_EQ(changed->Definition().Darstellung, DisplayMode::kPercentOfStart);
}

TEST_F(ChartFlowTest, SaveAsRefusesAnEmptyOrBlankName) {
  NewChart("Alpha");
  KursWindow* chart = Chart();
  ASSERT_NE(chart, nullptr);
  testing::BeepCounter beeps;
  DialogDriver driver;
  driver.Expect("KURSGR_SPEICHERN", [&](QDialog& d) {
    int expected_beeps = 0;
    for (const char* name : {"", "   "}) {
      DialogDriver::SetText(d, 101, name);
      DialogDriver::Press(d, 131);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(beeps.count(), ++expected_beeps) << "'" << name << "'";
      EXPECT_EQ(d.focusWidget(), DialogDriver::Item(d, 101));
      EXPECT_EQ(SavedCharts(), "");
    }
    DialogDriver::Press(d, 2);
  });
  ChartMenu(Qt::Key_U);  // "Speichern &unter..."
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(chart->windowTitle(), "Kursgrafik #1");
  EXPECT_EQ(chart->Kursgrafiknummer(), 1);
  EXPECT_EQ(SavedCharts(), "");
}

// A chart whose settings change comes back as it was, not maximised because another window once
// was. The user maximises the first of three charts; each new one opens maximised and the area
// restores the one before, which keeps its flag; tiling restores the third. Its change closes it
// and activates the second, the first keeps its stale flag.
TEST_F(ChartFlowTest, ChangedSettingsKeepTheWindowsStateWhenAnotherWasMaximised) {
  NewChart("Alpha");
  KursWindow* first = Chart();
  ASSERT_NE(first, nullptr);
  QMdiSubWindow* sub = first->SubWindow();
  testing::DoubleClickCaption(sub);  // maximised
  testing::ProcessEvents(20);
  ASSERT_TRUE(sub->isMaximized());
  NewChart("Beta");
  NewChart("Alpha");
  KursWindow* third = Chart();
  ASSERT_EQ(frame().Children().size(), 3);
  ASSERT_TRUE(third->SubWindow()->isMaximized());
  Choose(Qt::Key_F, 4, Qt::Key_N);  // "&Fenster", "&Nebeneinander"
  ASSERT_EQ(Chart(), third);
  ASSERT_FALSE(third->SubWindow()->isMaximized());
  const QRect place = third->SubWindow()->geometry();

  DialogDriver driver;
  driver.Expect("KURSDARSTELLUNG", DialogDriver::PressButton(1));
  ChartMenu(Qt::Key_E);  // "&Einstellungen ändern..."
  EXPECT_EQ(driver.Pending(), 0);
  ASSERT_EQ(frame().Children().size(), 3);
  KursWindow* changed = Chart();
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->windowTitle(), "Kursgrafik #3");
  EXPECT_FALSE(changed->SubWindow()->isMaximized());
  EXPECT_FALSE(changed->IsMaximised());
  EXPECT_EQ(changed->SubWindow()->geometry(), place);
}

}  // namespace
}  // namespace tresolin
