// The dialogs that create and change securities, driven as a user does, with the master files,
// the number file and the price files checked afterwards.
#include "store/ui/security_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "framework/commands.h"
#include "framework/testing/gui_harness.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/core/real6.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

// The number file is a row of fixed-size records, so a shorter name is filled with zero bytes.
// Records joined in creation order can then be compared with the whole file, and stray bytes or a
// wrong order show up.
std::string NumRecord(const std::string& name) {
  std::string r = name;
  r.resize(kNumRecordSize, '\0');
  return r;
}

// GoogleTest builds a new fixture for each test, so each starts with its own temporary home and
// numbering from 0. A test first queues answers in a DialogDriver and then calls the function that
// opens the dialogs. The call blocks while they are open, so an answer queued after it would come
// too late.
class SecurityDialogsTest : public ::testing::Test {
 protected:
  // Runs once before the tests of the suite, because Qt needs an application object before the
  // first widget is built.
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  void SetUp() override { EnsureCentralFiles(home()); }

  DataHome& home() { return temp_.home(); }
  // Creates a security without a dialog and returns the record as stored, with its number filled
  // in. Numbers follow creation order: the first is 0, the next 1.
  PapierRecord Add(PapierArt art, const std::string& name) {
    return CreateSecurity(home(), NewPapierRecord(art, name));
  }
  // Joins both central files into one string, so a single comparison before and after shows
  // whether either changed. Price files are not part of it.
  std::string Files() {
    return temp_.Read("daten/kurse/papiere.dat") + "|" + temp_.Read("daten/kurse/papiere.num");
  }

  // Asks the dialog for its own focus widget rather than the application for its, so the answer
  // does not depend on the window being active on the desktop.
  static QWidget* Focused(QDialog& d) { return d.focusWidget(); }
  // Types into an edit key by key; letters beyond ASCII arrive as their text, as from a keyboard
  // layout that has them.
  static void TypeInto(QDialog& d, int id, const QString& text) {
    // A failed ASSERT returns from this helper only. The calling answer goes on, so a missing
    // field is reported but the dialog still gets its button press.
    auto* e = qobject_cast<QLineEdit*>(DialogDriver::Item(d, id));
    ASSERT_NE(e, nullptr) << id;
    // Select and delete first, so the text replaces what the field held. With an empty text this
    // step alone leaves the field empty.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    for (QChar c : text) {
      if (c.unicode() < 128) {
        QTest::keyClick(e, c.toLatin1());
      } else {
        // QTest::keyClick takes plain ASCII characters only. Other letters are sent as a key press
        // with no key code but with their text, which is what a line edit inserts; it needs no
        // release.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
      }
    }
  }
  // Answers an entry dialog: types the fields given, then presses OK.
  static DialogDriver::Answer Type(std::vector<std::pair<int, QString>> fields, int button = cmd::kOk) {
    // Copies fields and button, since the answer runs only when the dialog opens, after the
    // arguments are gone. Called at once, as in Type(...)(d), it serves as one step within a
    // longer answer. Fields are typed in the order given.
    return [fields, button](QDialog& d) {
      for (const auto& [id, text] : fields) TypeInto(d, id, text);
      DialogDriver::Press(d, button);
    };
  }

  testing::TempHome temp_;
};

// The buttons are numbered from 102 in the order of the kinds: kind 2 comes up with 104 checked,
// and pressing 105 returns 3.
TEST_F(SecurityDialogsTest, ChooseKindReturnsTheCheckedKindOrNothing) {
  DialogDriver driver;
  driver.Expect("PAPIERAUFNAHME_ART", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Papierart");
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 104))->isChecked());
    EXPECT_EQ(Focused(d), DialogDriver::Item(d, 104));
    DialogDriver::Press(d, 105);
    DialogDriver::Press(d, cmd::kOk);
  });
  // Cancel must give nullopt and not 0, because 0 is itself a kind.
  driver.Expect("PAPIERAUFNAHME_ART", DialogDriver::PressButton(cmd::kCancel));
  EXPECT_EQ(ChooseKind(nullptr, 2, 203), 3);
  EXPECT_EQ(ChooseKind(nullptr, 0, 203), std::nullopt);
}

TEST_F(SecurityDialogsTest, NewSecurityOfEveryResourceWritesRecordNameAndEmptyPriceFile) {
  Add(PapierArt::Aktie, "Basis AG");
  // The next security gets number 1 and so this file name. Its twelve old bytes must be gone
  // afterwards, or the new security would start with foreign prices.
  temp_.Write("daten/kurse/kurs1", std::string(12, 'x'));  // left behind by an old deletion
  DialogDriver driver;
  driver.Expect("PAPIERAUFNAHME_AKTIE", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Aktie aufnehmen");
    EXPECT_EQ(DialogDriver::Text(d, 102), "Vorschlag");
    EXPECT_EQ(qobject_cast<QLineEdit*>(DialogDriver::Item(d, 102))->maxLength(), 25);
    EXPECT_EQ(qobject_cast<QLineEdit*>(DialogDriver::Item(d, 103))->maxLength(), 6);
    EXPECT_EQ(qobject_cast<QLineEdit*>(DialogDriver::Item(d, 105))->maxLength(), 10);
    EXPECT_EQ(DialogDriver::Item(d, 111), nullptr);
    Type({{102, "Dollar"}, {103, "123456"}, {104, "Frankfurt"}, {105, "USD"}})(d);
  });
  // The result is 1000 plus the number of the new security, so number 1 gives 1001. Kind 3 shares
  // the dialog of kind 0; only the stored record tells them apart.
  EXPECT_EQ(NewSecurity(nullptr, home(), 3, "Vorschlag"), 1001);

  driver.Expect("PAPIERAUFNAHME_FOND", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Investmentfond aufnehmen");
    // The proposed 5 is not touched by the answer, so it must reach the record as
    // Ausgabeaufschlag.
    EXPECT_EQ(DialogDriver::Text(d, 106), "5");
    Type({{102, "Fonds Ä"}})(d);
  });
  EXPECT_EQ(NewSecurity(nullptr, home(), 1, ""), 1002);

  driver.Expect("PAPIERAUFNAHME_OPTION", [](QDialog& d) {
    auto* combo = qobject_cast<QComboBox*>(DialogDriver::Item(d, 106));
    // The list holds the three securities made so far, with none selected. Typing "Ba" picks the
    // first entry, whose number 0 is expected below as Bezugspapier.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Basis AG");
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->setFocus();
    QTest::keyClicks(combo, "Ba");
    EXPECT_EQ(combo->currentText(), "Basis AG");
    // June has 30 days, so 31.6.97 rolls over and is stored as 1 July 1997; the two-digit year is
    // taken as 19xx.
    Type({{102, "Call"}, {107, "31.6.97"}, {108, "12.5"}})(d);
  });
  EXPECT_EQ(NewSecurity(nullptr, home(), 2, ""), 1003);

  PapierRecord aktie = NewPapierRecord(PapierArt::Waehrung, "Dollar");
  aktie.Nummer = 1;
  aktie.Kennummer = "123456";
  aktie.Boersenplatz = "Frankfurt";
  aktie.Waehrung = "USD";
  // The files hold Windows-1252, where Ä is the single byte C4, while the dialog was given the
  // letter itself.
  PapierRecord fonds = NewPapierRecord(PapierArt::Investmentfonds, "Fonds \xC4");
  fonds.Nummer = 2;
  fonds.Ausgabeaufschlag = 5;
  PapierRecord call = NewPapierRecord(PapierArt::Optionsschein, "Call");
  call.Nummer = 3;
  call.Bezugspapier = 0;
  call.Bezugskurs = 12.5;
  call.Ablaufdatum = Datum{1, 7, 1997};
  EXPECT_EQ(ReadSecurity(home(), 1), aktie);
  EXPECT_EQ(ReadSecurity(home(), 2), fonds);
  EXPECT_EQ(ReadSecurity(home(), 3), call);
  // Compares the whole file, so the four names must stand in number order with nothing before,
  // between or after them.
  EXPECT_EQ(temp_.Read("daten/kurse/papiere.num"),
            NumRecord("Basis AG") + NumRecord("Dollar") + NumRecord("Fonds \xC4") + NumRecord("Call"));
  for (const char* f : {"daten/kurse/kurs1", "daten/kurse/kurs2", "daten/kurse/kurs3"}) {
    EXPECT_TRUE(temp_.Exists(f)) << f;
    EXPECT_EQ(temp_.Read(f), "") << f;
  }
}

TEST_F(SecurityDialogsTest, WrongInputBeepsFocusesTheLastFailingFieldAndWritesNothing) {
  Add(PapierArt::Aktie, "Basis AG");
  const std::string before = Files();
  struct Case {
    int kind;
    std::vector<std::pair<int, QString>> fields;
    int focus;
    bool duplicate;
  };
  // Fields are typed in the order listed, and focus names the field that must have the focus after
  // OK. Several fields may fail at once: in the last case 102, 107 and 108 are all wrong, so the
  // focus ends on 108. A known name together with a bad 106 still brings up the name message, yet
  // the focus goes to 106.
  const Case cases[] = {
      {0, {{102, ""}}, 102, false},
      {0, {{102, "Basis AG"}}, 102, true},
      {0, {{102, "Zloty \u0142"}}, 102, false},  // not a character of the files
      {1, {{102, "Basis AG"}, {106, "x"}}, 106, true},
      {1, {{102, "Fonds"}, {106, ""}}, 106, false},
      {1, {{102, "Fonds"}, {106, "-1"}}, 106, false},
      {2, {{102, "Put"}, {107, "31.13.x"}}, 107, false},
      {2, {{102, "Put"}, {108, "12,5"}}, 108, false},
      {2, {{102, ""}, {107, "kein"}, {108, "1e999"}}, 108, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.back().second.toStdString());
    // Made anew for each case, so the count starts at zero. One beep is expected even when several
    // fields fail.
    testing::BeepCounter beeps;
    DialogDriver driver;
    driver.Expect(c.kind == 1   ? "PAPIERAUFNAHME_FOND"
                  : c.kind == 2 ? "PAPIERAUFNAHME_OPTION"
                                : "PAPIERAUFNAHME_AKTIE",
                  [&](QDialog& d) {
                    // Type presses OK, which must be refused, so the dialog is still open here.
                    // The Cancel at the end closes it and gives NewSecurity its result.
                    Type(c.fields)(d);
                    EXPECT_TRUE(d.isVisible());
                    EXPECT_EQ(Focused(d), DialogDriver::Item(d, c.focus));
                    if (auto* e = qobject_cast<QLineEdit*>(DialogDriver::Item(d, c.focus))) {
                      // The whole text is selected, so the next key typed replaces it. For an
                      // empty field both sides are empty.
                      EXPECT_EQ(e->selectedText(), e->text());
                    }
                    DialogDriver::Press(d, cmd::kCancel);
                  });
    // The message opens while the entry dialog's answer is still running, inside its press of OK,
    // so its answer has to be queued before NewSecurity is called.
    if (c.duplicate)
      driver.Expect("BEKANNTER_NAME", [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Name schon vorhanden");
        DialogDriver::Press(d, cmd::kOk);
      });
    EXPECT_EQ(NewSecurity(nullptr, home(), c.kind, ""), cmd::kCancel);
    EXPECT_EQ(beeps.count(), 1);
  }
  EXPECT_EQ(Files(), before);
  // The next free number is 1, so a refused entry that had already made its price file would have
  // left this one.
  EXPECT_FALSE(temp_.Exists("daten/kurse/kurs1"));

  // Names that differ only in case are different names.
  DialogDriver driver;
  driver.Expect("PAPIERAUFNAHME_AKTIE", Type({{102, "BASIS AG"}}));
  // Number 1 is still free, which also shows that none of the refused entries used one up.
  EXPECT_EQ(NewSecurity(nullptr, home(), 0, ""), 1001);
}

TEST_F(SecurityDialogsTest, ChangeKeepsNumberAndPositionAndRefusesAnotherSecuritysName) {
  Add(PapierArt::Aktie, "Alpha");
  PapierRecord beta = Add(PapierArt::Aktie, "Beta");
  // The length is given because the bytes contain zeros, at which a plain C string would end. The
  // twelve bytes count as one price, checked again after the change of kind.
  temp_.Write("daten/kurse/kurs1", std::string("\x81\0\0\0\0\0\x18\0\x03\0\xca\x07", 12));
  DialogDriver driver;
  driver.Expect("PAPIERAENDERN_AKTIE", [](QDialog& d) {
    EXPECT_EQ(DialogDriver::Text(d, 102), "Beta");
    // OK with the name of security 0 is refused and the same dialog stays open, so the second Type
    // works on it. Only that second OK ends the dialog with 1001.
    Type({{102, "Alpha"}})(d);
    EXPECT_EQ(Focused(d), DialogDriver::Item(d, 102));
    Type({{102, "Beta"}, {104, "Xetra"}})(d);  // its own name is fine
  });
  driver.Expect("BEKANNTER_NAME", DialogDriver::PressButton(cmd::kOk));
  EXPECT_EQ(ChangeSecurity(nullptr, home(), 1), 1001);
  beta.Boersenplatz = "Xetra";
  EXPECT_EQ(ReadSecurity(home(), 1), beta);

  // "&Typ ändern" to a currency keeps name, number and prices; what was typed before it is gone.
  driver.Expect("PAPIERAENDERN_AKTIE", [](QDialog& d) { Type({{103, "999"}}, kTypAendern)(d); });
  driver.Expect("PAPIERAUFNAHME_ART", [](QDialog& d) {
    // The kind dialog starts with the present kind checked: 102 stands for kind 0, and 105 then
    // picks kind 3.
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 102))->isChecked());
    DialogDriver::Press(d, 105);
    DialogDriver::Press(d, cmd::kOk);
  });
  driver.Expect("PAPIERAENDERN_AKTIE", [](QDialog& d) {
    // The 999 typed before the change of kind was never stored, and the dialog that opens
    // afterwards is filled from the record again.
    EXPECT_EQ(DialogDriver::Text(d, 103), "");
    DialogDriver::Press(d, cmd::kOk);
  });
  EXPECT_EQ(ChangeSecurity(nullptr, home(), 1), 1001);
  beta.Art = static_cast<std::uint8_t>(PapierArt::Waehrung);
  EXPECT_EQ(ReadSecurity(home(), 1), beta);
  EXPECT_EQ(PriceCount(home(), 1), 1u);

  // ... and cancelling the kind dialog writes nothing.
  const std::string before = Files();
  driver.Expect("PAPIERAENDERN_AKTIE", DialogDriver::PressButton(kTypAendern));
  // No further entry dialog is queued: cancelling here ends the whole change instead of going back
  // to the fields.
  driver.Expect("PAPIERAUFNAHME_ART", [](QDialog& d) {
    DialogDriver::Press(d, 103);
    DialogDriver::Press(d, cmd::kCancel);
  });
  EXPECT_EQ(ChangeSecurity(nullptr, home(), 1), cmd::kCancel);
  EXPECT_EQ(Files(), before);
}

// A subscription price longer than the field's ten characters shows in full, and OK after
// another change keeps it as stored.
TEST_F(SecurityDialogsTest, ALongSubscriptionPriceSurvivesAChangeOfTheName) {
  PapierRecord call = NewPapierRecord(PapierArt::Optionsschein, "Call");
  // Rounded before it is stored, so that the record read back can be compared for equality at the
  // end.
  call.Bezugskurs = RoundToReal6(12345678901.25);
  call = CreateSecurity(home(), call);
  DialogDriver driver;
  driver.Expect("PAPIERAENDERN_OPTION", [](QDialog& d) {
    // Fourteen characters. OK reads the field again even when only the name was changed, so a text
    // cut to ten would alter the stored price.
    EXPECT_EQ(DialogDriver::Text(d, 108), "12345678901.25");
    Type({{102, "Call 2"}})(d);
  });
  EXPECT_EQ(ChangeSecurity(nullptr, home(), 0), 1000);
  call.Name = "Call 2";
  EXPECT_EQ(ReadSecurity(home(), 0), call);
}

TEST_F(SecurityDialogsTest, ChangingAWarrantShowsItsFieldsAndAFundItsKind) {
  Add(PapierArt::Aktie, "Basis");
  PapierRecord call = NewPapierRecord(PapierArt::Optionsschein, "Call");
  call.Bezugspapier = 0;
  call.Bezugskurs = 7.0;
  call.Ablaufdatum = Datum{24, 3, 1994};
  // The returned record replaces the local one because it carries the number given on creation;
  // the comparison below needs it.
  call = CreateSecurity(home(), call);
  PapierRecord fonds = NewPapierRecord(PapierArt::Investmentfonds, "Fonds");
  fonds.Fondart = 2;
  fonds.Ausgabeaufschlag = 3;
  fonds = CreateSecurity(home(), fonds);
  DialogDriver driver;
  driver.Expect("PAPIERAENDERN_OPTION", [](QDialog& d) {
    EXPECT_EQ(qobject_cast<QComboBox*>(DialogDriver::Item(d, 106))->currentText(), "Basis");
    EXPECT_EQ(DialogDriver::Text(d, 107), "24.03.1994");
    // Two decimals, right-aligned to ten characters: six blanks and "7.00".
    EXPECT_EQ(DialogDriver::Text(d, 108), "      7.00");
    Type({{107, ""}, {108, ""}})(d);
  });
  EXPECT_EQ(ChangeSecurity(nullptr, home(), 1), 1001);
  // Emptied fields are stored as fixed marks for no value: -1 for the price and day 255 with month
  // and year 0 for the date.
  call.Bezugskurs = -1.0;
  call.Ablaufdatum = Datum{255, 0, 0};
  EXPECT_EQ(ReadSecurity(home(), 1), call);

  driver.Expect("PAPIERAENDERN_FOND", [](QDialog& d) {
    EXPECT_EQ(DialogDriver::Text(d, 106), "3");
    // The kind of fund is 112 plus Fondart: 2 checks 114, and pressing 113 stores 1.
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 114))->isChecked());
    DialogDriver::Press(d, 113);
    DialogDriver::Press(d, cmd::kOk);
  });
  EXPECT_EQ(ChangeSecurity(nullptr, home(), 2), 1002);
  fonds.Fondart = 1;
  EXPECT_EQ(ReadSecurity(home(), 2), fonds);
}

TEST_F(SecurityDialogsTest, MemoIsKeptWithCrLfAndWrittenOnlyWithTheEntryDialogsOk) {
  Add(PapierArt::Aktie, "Alpha");
  const std::string before = Files();
  // Builds an answer for the memo dialog. The old text is selected, so the first key replaces it,
  // and each line break is entered with the Return key.
  auto memo = [](const QString& text, int button) {
    return [text, button](QDialog& d) {
      auto* edit = qobject_cast<QPlainTextEdit*>(DialogDriver::Item(d, 101));
      edit->setFocus();
      edit->selectAll();
      const QStringList lines = text.split('\n');
      for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines[i]);
      }
      DialogDriver::Press(d, button);
    };
  };
  DialogDriver driver;
  // Pressing 110 opens the memo dialog inside this answer. Its OK hands the text to the entry
  // dialog only, so the Cancel that follows drops it.
  driver.Expect("PAPIERAENDERN_AKTIE", [](QDialog& d) {
    DialogDriver::Press(d, 110);
    DialogDriver::Press(d, cmd::kCancel);
  });
  driver.Expect("MEMOFELDEINGABE", memo("verworfen", cmd::kOk));
  EXPECT_EQ(ChangeSecurity(nullptr, home(), 0), cmd::kCancel);
  EXPECT_EQ(Files(), before);

  // The memo is opened twice before anything is saved. The second time it must show the text
  // accepted the first time, and its Cancel must leave that text alone.
  driver.Expect("PAPIERAENDERN_AKTIE", [](QDialog& d) {
    DialogDriver::Press(d, 110);
    DialogDriver::Press(d, 110);
    DialogDriver::Press(d, cmd::kOk);
  });
  driver.Expect("MEMOFELDEINGABE", [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Notizzettel");
    memo("Kauf\nbei 12", cmd::kOk)(d);
  });
  driver.Expect("MEMOFELDEINGABE", [&](QDialog& d) {
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(DialogDriver::Item(d, 101))->toPlainText(), "Kauf\nbei 12");
    memo("anders", cmd::kCancel)(d);
  });
  EXPECT_EQ(ChangeSecurity(nullptr, home(), 0), 1000);
  EXPECT_EQ(ReadSecurity(home(), 0).Notiz, "Kauf\r\nbei 12");

  // 255 bytes at most, a line break counting two.
  testing::BeepCounter beeps;
  driver.Expect("PAPIERAENDERN_AKTIE", [](QDialog& d) {
    DialogDriver::Press(d, 110);
    DialogDriver::Press(d, cmd::kOk);
  });
  // 126 letters and two bytes for the break leave 255 - 128 = 127 for the second line. Of the 130
  // letters typed there, the last b, the c and the d are refused with a beep each, which makes
  // three.
  driver.Expect("MEMOFELDEINGABE", memo(QString(126, 'a') + "\n" + QString(128, 'b') + "cd", cmd::kOk));
  EXPECT_EQ(ChangeSecurity(nullptr, home(), 0), 1000);
  EXPECT_EQ(ReadSecurity(home(), 0).Notiz, std::string(126, 'a') + "\r\n" + std::string(127, 'b'));
  EXPECT_EQ(beeps.count(), 3);
}

TEST_F(SecurityDialogsTest, TheTenThousandthSecurityIsTheLast) {
  // Fills the numbers 0 to 9998, leaving 9999 as the last one free. With 9999 securities a new one
  // is still allowed; with 10000 it is refused.
  temp_.WriteSecurities(9999, [](int n) { return "P" + std::to_string(n); });
  EXPECT_FALSE(RefuseWhenTooManySecurities(nullptr, home()));
  DialogDriver driver;
  driver.Expect("PAPIERAUFNAHME_AKTIE", Type({{102, "Letztes"}}));
  EXPECT_EQ(NewSecurity(nullptr, home(), 0, ""), 1000 + 9999);
  EXPECT_EQ(ReadSecurity(home(), 9999).Nummer, 9999);
  driver.Expect("ZUVIELE_PAPIERE", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Zuviele Papiere");
    DialogDriver::Press(d, cmd::kOk);
  });
  EXPECT_TRUE(RefuseWhenTooManySecurities(nullptr, home()));
}

}  // namespace
}  // namespace tresolin
