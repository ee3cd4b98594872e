// The printed list of watched securities: the width check of PAPIERE_DRUCKEN, and the printout
// on a CUPS printer and in a PDF file (sections, order, columns, page breaks, counts), cancelled
// from the cancel dialog while the list dialog is still open.
#include "watchlist/ui/print_securities.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "framework/dialog.h"
#include "framework/printing.h"
#include "framework/testing/gui_harness.h"
#include "framework/testing/pdf_printer.h"
#include "framework/today.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

// The day of the printout's title, fixed, so that a run across midnight sees one day.
const Datum kStand{24, 3, 1994};
// The same day as kStand in the form the printout uses; a change to one needs the same change to
// the other.
const QString kToday = "24.03.1994";
const QString kFits = QString::fromUtf8("Papierbreite ist für Informationen ausreichend!");
const QString kTooNarrow = QString::fromUtf8("Papierbreite ist für Informationen nicht ausreichend!");

// A word of a PDF page with its box in points.
struct Word {
  // The text is matched whole by Find, so "3" does not match a word that merely contains a 3.
  QString text;
  double x_min, y_min, x_max;
  // Counted from 1 in the order of the page tags.
  int page;
};

// Runs pdftotext with -bbox, which writes one HTML element per word with its coordinates, to
// standard output because of "-". The words keep the order of that output, on which the nth
// argument of Find depends.
QList<Word> Words(const QString& pdf) {
  const QString html = testing::RunTool("pdftotext", {"-bbox", pdf, "-"});
  QList<Word> words;
  int page = 0;
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    // The page alternative of the pattern captures no groups. The counter rises before the words
    // of that page are read, so the first page gets 1.
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    // Only the ampersand is turned back from its HTML form; a word with another entity keeps it as
    // written.
    words.append({m.captured(4).replace("&amp;", "&"), m.captured(1).toDouble(), m.captured(2).toDouble(),
                  m.captured(3).toDouble(), page});
  }
  return words;
}

// Counts matches from 0: nth is lowered only when the text agrees. For "bank" with nth 1, the
// first hit compares 1 with 0 and goes on, the second compares 0 with 0 and is returned. The
// pointer leads into `words`, so the list must outlive it unchanged; null means too few matches.
const Word* Find(const QList<Word>& words, const QString& text, int nth = 0) {
  for (const Word& w : words)
    if (w.text == text && nth-- == 0) return &w;
  return nullptr;
}

// The text line of the printout that starts with `name`.
QString LineOf(const QString& text, const QString& name) {
  // The blank after the name keeps "Aktie" from matching a line that starts with "Aktien".
  // simplified() shrinks the gaps between columns to one blank, so an empty column leaves no trace
  // in the result.
  for (const QString& line : text.split('\n'))
    if (line.trimmed().startsWith(name + " ") || line.trimmed() == name) return line.simplified();
  return {};
}

class PrintSecuritiesTest : public testing::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    // This return leaves only this function, so a derived SetUp has to test printer_ again before
    // it adds data.
    if (printer_ == nullptr) return;
    frame_.resize(500, 400);
    frame_.show();
    EnsureMasterFiles(home());
  }
  const DataHome& home() { return temp_.home(); }

  // Texts are Windows-1252 bytes, as in the master file. The returned record carries the number it
  // was given, which Prices and a warrant's Bezugspapier need.
  PapierRecord Add(PapierArt art, const char* name, const char* kennummer = "", const char* platz = "",
                   const char* waehrung = "") {
    PapierRecord r = NewPapierRecord(art, name);
    r.Kennummer = kennummer;
    r.Boersenplatz = platz;
    r.Waehrung = waehrung;
    return CreateSecurity(home(), r);
  }
  // Every entry has the same price, since the printout shows only how many prices there are and
  // the period they span. The number is narrowed to 16 bits for the price entry.
  void Prices(const PapierRecord& r, std::vector<Datum> dates) {
    std::vector<PriceEntry> entries;
    for (const Datum& d : dates) entries.push_back({static_cast<std::int16_t>(r.Nummer), 10.0, d});
    StorePrices(home(), entries);
  }
  // Every kind but indices; names whose order needs the a-z folding; a warrant with all its
  // extras and one without; securities with and without prices.
  void BuildList() {
    // The tests' totals come from here: seven securities, and 3 + 2 + 1 = 6 prices for "bank",
    // "Aktie" and "Fonds Eins". Adding a security or a price changes the expected counts.
    const PapierRecord bank = Add(PapierArt::Aktie, "bank", "123456", "Frankfurt", "DM");
    Prices(bank, {{1, 2, 1993}, {15, 3, 1994}, {30, 6, 1994}});
    Add(PapierArt::Aktie, "Bank2", "654321", "Berlin", "DM");
    Prices(Add(PapierArt::Aktie, "Aktie", "111111", "Frankfurt", "DM"), {{4, 1, 1994}, {5, 1, 1994}});
    Prices(Add(PapierArt::Investmentfonds, "Fonds Eins", "222222", "M\xfcnchen", "DM"), {{7, 7, 1994}});
    PapierRecord a = NewPapierRecord(PapierArt::Optionsschein, "Schein A");
    a.Bezugspapier = bank.Nummer;
    a.Bezugskurs = 12.5;
    a.Ablaufdatum = {31, 12, 1995};
    CreateSecurity(home(), a);
    // With these three values the warrant's extra columns stay blank: its line is expected to read
    // just "Schein B 0".
    PapierRecord b = NewPapierRecord(PapierArt::Optionsschein, "Schein B");
    b.Bezugspapier = -1;
    b.Bezugskurs = -1.0;
    b.Ablaufdatum = {255, 0, 0};
    CreateSecurity(home(), b);
    // A hex escape swallows every hex digit that follows it. These end where they should because r
    // and s are not hex digits; before a letter from a to f the literal would have to be split.
    Add(PapierArt::Waehrung, "Dollar", "", "B\xf6rse D\xfcsseldorf", "DM");
  }

  // Works the button through the keyboard, so the dialog reacts as it does to a user. On a check
  // box a second click undoes the first. The ASSERT leaves only this helper, not the calling test.
  static void Click(QDialog& d, int id) {
    auto* b = qobject_cast<QAbstractButton*>(DialogDriver::Item(d, id));
    ASSERT_NE(b, nullptr);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
  }

  // Has to run before PrintSecurities, which then prints to pdf_ with the chosen orientation. The
  // driver ends with this function, so the test can set up its own for the list dialog.
  void SetUpPdfFile(bool landscape) {
    pdf_ = dir_.filePath("papiere.pdf");
    DialogDriver driver;
    driver.Expect("PrinterSetup", testing::ChoosePdfFile(pdf_, landscape));
    PrinterSetup(frame_);
  }
  // Looks at a page as a person would: the image lands in the build folder.
  static void SavePage(const QString& pdf, int page, const QString& name) {
    EXPECT_FALSE(
        testing::PdfPage(pdf, page, 100, QString(TRESOLIN_SCREENSHOT_DIR) + "/" + name + ".png").isNull());
  }

  // Declared first, so the fixed day is in force before the other members of this class are built
  // and until they are gone.
  const FixedToday today_{kStand};
  testing::TempHome temp_;
  QMainWindow frame_;
  QTemporaryDir dir_;
  QString pdf_;
};

TEST_F(PrintSecuritiesTest, TheWidthCheckFollowsKindsAndColumnsAndGuardsThePrintButton) {
  BuildList();
  DialogDriver driver;
  driver.Expect("PAPIERE_DRUCKEN", [](QDialog& d) {
    auto* print = DialogDriver::Item(d, 107);
    EXPECT_EQ(d.windowTitle(), "Beobachtete Papiere drucken");
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 300))->isChecked());
    // The boxes for single kinds are locked as long as "all kinds" (300) is chosen.
    for (int id = 310; id <= 314; ++id) EXPECT_FALSE(DialogDriver::Item(d, id)->isEnabled()) << id;
    for (int id = 320; id <= 326; ++id)
      EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, id))->isChecked()) << id;
    // A4 portrait at 300 dpi is 2395 pixels wide; the unit of Arial 40 is 16 + 3 = 19 pixels.
    struct Step {
      // The id of the control to click; 0 checks the dialog as it opened.
      int click;
      bool fits;  // all 147 units = 2793 do not fit, 98 and 121 do
    };
    // The steps build on each other, each starting from the state the one before left. At 19
    // pixels a unit, 2395 pixels hold 126 units: 121 take 2299 and fit, 147 do not. Leaving out
    // "Börsenplatz" saves its 26 units, 147 - 26 = 121.
    const Step steps[] = {
        {0, false},    // all kinds, all columns: 147 units
        {301, true},   // chosen kinds, none of them warrants: 98
        {312, false},  // with warrants: 147
        {326, true},   // without their extras: 98
        {326, false},  // 147
        {300, false},  // all kinds again: 147
        {322, true},   // without "Börsenplatz": 121
    };
    for (const Step& s : steps) {
      if (s.click != 0) Click(d, s.click);
      SCOPED_TRACE(s.click);
      EXPECT_EQ(qobject_cast<QLabel*>(DialogDriver::Item(d, 330))->text(), s.fits ? kFits : kTooNarrow);
      EXPECT_EQ(print->isEnabled(), s.fits);
      // The next step clicks 312, which would ignore the key if it were still disabled.
      if (s.click == 301) {
        for (int id = 310; id <= 314; ++id) EXPECT_TRUE(DialogDriver::Item(d, id)->isEnabled()) << id;
      }
    }
    DialogDriver::Press(d, 2);
  });
  PrintSecurities(frame_, home());
  EXPECT_TRUE(printer_->NothingPrinted(0));
}

TEST_F(PrintSecuritiesTest, TheListGoesToTheCupsPrinterWithSectionsOrderAndCounts) {
  BuildList();
  DialogDriver driver;
  driver.Expect("PAPIERE_DRUCKEN", [](QDialog& d) {
    Click(d, 322);  // without "Börsenplatz" the list fits on portrait paper
    DialogDriver::Press(d, 107);
  });
  PrintSecurities(frame_, home());
  EXPECT_TRUE(frame_.isEnabled());

  // Printing through CUPS goes on after the call has returned, so the job has to be waited for.
  const QString pdf = printer_->WaitForJob();
  ASSERT_FALSE(pdf.isEmpty());
  SavePage(pdf, 1, "papiere_cups");
  EXPECT_EQ(testing::PdfInfo(pdf, "Pages"), "1");
  const QString text = testing::PdfText(pdf);
  EXPECT_TRUE(text.contains("Beobachtete Papiere Stand " + kToday));
  qsizetype at = 0;
  // The index section is expected although BuildList adds no index: a kind without securities
  // still gets its heading.
  for (const char* heading :
       {"Beobachtete Aktien", "Beobachtete Investmentfonds", "Beobachtete Optionsscheine",
        "Beobachtete Währungen", "Beobachtete Aktien-Indizes", "Anzahl der beobachteten Papiere: 7",
        "Anzahl der Kurse insgesamt: 6", "Seite 1"}) {
    // Each search starts at the heading found last, so a heading out of order is missed and gives
    // -1. The max below then keeps the old position, and the remaining headings are still checked.
    const qsizetype next = text.indexOf(QString::fromUtf8(heading), at);
    EXPECT_GT(next, at) << heading;
    at = std::max(at, next);
  }
  // The blanks keep "Aktie" apart from "Aktien" and "bank" from "Bank2". In plain byte order
  // "Bank2" would come before "bank", because capitals sort first.
  EXPECT_LT(text.indexOf("Aktie "), text.indexOf("bank "));
  EXPECT_LT(text.indexOf("bank "), text.indexOf("Bank2 "));
  EXPECT_EQ(LineOf(text, "Papiername"), QString::fromUtf8("Papiername WPKN Währ. Anzahl Zeitraum"));
  EXPECT_EQ(text.count("Bezugspapier"), 1);  // in the warrants' section only
  // The period runs from the earliest to the latest of the three prices.
  EXPECT_EQ(LineOf(text, "bank"), "bank 123456 DM 3 01.02.1993-30.06.1994");
  EXPECT_EQ(LineOf(text, "Bank2"), "Bank2 654321 DM 0");
  EXPECT_EQ(LineOf(text, "Schein A"), "Schein A 0 bank 12.50 31.12.1995");
  EXPECT_EQ(LineOf(text, "Schein B"), "Schein B 0");
  // "bank" and "Aktie" both have this place, so its absence shows that the column was really left
  // out.
  EXPECT_FALSE(text.contains("Frankfurt"));
}

TEST_F(PrintSecuritiesTest, InAPdfFileTheColumnsStandAtTheirUnits) {
  BuildList();
  SetUpPdfFile(true);  // landscape: all 147 units fit
  DialogDriver driver;
  driver.Expect("PAPIERE_DRUCKEN", [](QDialog& d) {
    EXPECT_EQ(qobject_cast<QLabel*>(DialogDriver::Item(d, 330))->text(), kFits);
    DialogDriver::Press(d, 107);
  });
  PrintSecurities(frame_, home());
  // The output went to the file, so the CUPS printer must have received nothing.
  EXPECT_TRUE(printer_->NothingPrinted(0));
  SavePage(pdf_, 1, "papiere_pdf_quer");
  const QString text = testing::PdfText(pdf_);
  EXPECT_EQ(LineOf(text, "Dollar"), QString::fromUtf8("Dollar Börse Düsseldorf DM 0"));
  EXPECT_EQ(LineOf(text, "Fonds Eins"),
            QString::fromUtf8("Fonds Eins 222222 München DM 1 07.07.1994-07.07.1994"));

  // In points: a unit is 19 pixels of 300 dpi, a line 40 pixels.
  const double unit = 19 * 72.0 / 300, line = 40 * 72.0 / 300;
  const QList<Word> words = Words(pdf_);
  const Word* name = Find(words, "bank");
  const Word* wpkn = Find(words, "123456");
  const Word* platz = Find(words, "Frankfurt");
  // Only "bank" has three prices, so this word is unique on the page.
  const Word* count = Find(words, "3");
  const Word* period = Find(words, "01.02.1993-30.06.1994");
  const Word* next = Find(words, "Bank2");
  const Word* strike = Find(words, "12.50");
  // The second "bank" is the underlying in the line of "Schein A", as the warrants come after the
  // shares.
  const Word* underlying = Find(words, "bank", 1);
  for (const Word* w : {name, wpkn, platz, count, period, next, strike, underlying}) ASSERT_NE(w, nullptr);
  EXPECT_NEAR(wpkn->x_min - name->x_min, 26 * unit, 0.5);
  // 26 units for the name and 7 for the WPKN: 33 units of 4.56 points are about 150.5 points.
  EXPECT_NEAR(platz->x_min - name->x_min, 33 * unit, 0.5);
  // "Anzahl" ends one unit before its column's right edge, "Bez.Kurs" likewise.
  EXPECT_NEAR(count->x_max - name->x_min, (26 + 7 + 26 + 11 + 6 - 1) * unit, 1.0);
  EXPECT_NEAR(period->x_min - name->x_min, (26 + 7 + 26 + 11 + 6) * unit, 0.5);
  // The warrants' extras begin where the general columns end, at the 98 units that the width check
  // counts without them.
  EXPECT_NEAR(underlying->x_min - name->x_min, 98 * unit, 0.5);
  EXPECT_NEAR(strike->x_max - name->x_min, (98 + 26 + 12 - 1) * unit, 1.0);
  // "Bank2" must stand on the very next line, 9.6 points lower.
  EXPECT_NEAR(next->y_min - name->y_min, line, 0.5);
  // The title is centred on the page.
  const Word* title = Find(words, "Beobachtete");
  const Word* stand = Find(words, "Stand");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(stand, nullptr);
  // The long side of A4 in points, as the page is landscape.
  const double page_width = 842;
  const double title_end = Find(words, kToday)->x_max;
  EXPECT_NEAR((title->x_min + title_end) / 2, page_width / 2, 20);
}

TEST_F(PrintSecuritiesTest, NoKindChosenPrintsTitleCountAndPageNumber) {
  BuildList();
  SetUpPdfFile(false);
  DialogDriver driver;
  driver.Expect("PAPIERE_DRUCKEN", [](QDialog& d) {
    // No single kind is ticked after this click, and without the warrants' columns the list fits
    // on portrait paper.
    Click(d, 301);
    DialogDriver::Press(d, 107);
  });
  PrintSecurities(frame_, home());
  EXPECT_EQ(testing::PdfInfo(pdf_, "Pages"), "1");
  const QString text = testing::PdfText(pdf_);
  // The totals cover what is printed, not the seven securities on file.
  EXPECT_TRUE(text.contains("Anzahl der beobachteten Papiere: 0"));
  EXPECT_TRUE(text.contains("Anzahl der Kurse insgesamt: 0"));
  EXPECT_TRUE(text.contains("Seite 1"));
  EXPECT_FALSE(text.contains("Beobachtete Aktien"));
}

class LongListTest : public PrintSecuritiesTest {
 protected:
  void SetUp() override {
    PrintSecuritiesTest::SetUp();
    if (printer_ == nullptr) return;
    // Three digits with leading zeros, "Aktie 000" to "Aktie 099", give every name the form that
    // the page test counts by.
    for (int i = 0; i < 100; ++i)
      Add(PapierArt::Aktie, QString("Aktie %1").arg(i, 3, 10, QChar('0')).toLatin1().constData(), "100000",
          "", "DM");
  }
};

TEST_F(LongListTest, PagesBreakWithColumnTitlesAndNumbers) {
  SetUpPdfFile(false);
  DialogDriver driver;
  driver.Expect("PAPIERE_DRUCKEN", [](QDialog& d) {
    // Without the warrants' extras the list needs 98 units and fits on portrait paper; otherwise
    // the print button would stay disabled.
    Click(d, 326);
    DialogDriver::Press(d, 107);
  });
  PrintSecurities(frame_, home());
  SavePage(pdf_, 2, "papiere_seite_2");
  const int pages = testing::PdfInfo(pdf_, "Pages").toInt();
  // pdftotext ends each page with a form feed, so the empty piece after the last one is dropped
  // and the pieces match the pages.
  const QStringList texts = testing::PdfText(pdf_).split('\f', Qt::SkipEmptyParts);
  ASSERT_GE(pages, 2);
  ASSERT_EQ(texts.size(), pages);
  int names = 0;
  for (int page = 0; page < pages; ++page) {
    SCOPED_TRACE(page + 1);
    const QString& t = texts[page];
    EXPECT_TRUE(t.contains(QString("Seite %1").arg(page + 1)));
    // Every page of the section repeats the column titles.
    EXPECT_TRUE(t.simplified().contains("Papiername WPKN"));
    // Summed over all pages, so a row lost or repeated at a page break shows up as a total other
    // than 100.
    names += static_cast<int>(t.count(QRegularExpression(R"(Aktie \d\d\d )")));
  }
  EXPECT_EQ(names, 100);
  EXPECT_TRUE(texts.last().contains("Anzahl der beobachteten Papiere: 100"));
  EXPECT_TRUE(texts.first().contains("Beobachtete Aktien"));
}

TEST_F(LongListTest, CancellingFromTheCancelDialogPrintsNothingAndFreesTheFrame) {
  // The user presses "Abbruch" as soon as the cancel dialog shows, while PAPIERE_DRUCKEN is up.
  const testing::CancelWhenPrinting user(frame_, 5);
  DialogDriver driver;
  driver.Expect("PAPIERE_DRUCKEN", [](QDialog& d) {
    Click(d, 326);
    DialogDriver::Press(d, 107);
  });
  PrintSecurities(frame_, home());
  EXPECT_TRUE(user.FrameWasDisabled());
  EXPECT_TRUE(frame_.isEnabled());
  // A cancelled print must not leave its job registered as the active one.
  EXPECT_EQ(ActivePrintJob(), nullptr);
  EXPECT_TRUE(printer_->NothingPrinted());
}

TEST_F(PrintSecuritiesTest, WithoutAPrinterTheSetUpComesFirstAndCancellingItEndsTheCommand) {
  // Has to live until the end of the test, so that no default printer is found when the command
  // runs.
  testing::NoDefaultPrinter none_at_all;
  QMainWindow other;
  DialogDriver driver;
  driver.Expect("PrinterSetup", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  PrintSecurities(other, home());
  // The list dialog must not appear at all once the set-up has been cancelled.
  EXPECT_EQ(driver.Seen(), QStringList{"PrinterSetup"});
  EXPECT_TRUE(printer_->NothingPrinted(0));
}

}  // namespace
}  // namespace tresolin
