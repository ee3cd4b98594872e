/*
 * Prints the watched securities as a paged list, grouped by kind, after a dialog in which the user
 * picks kinds and columns. The printer is opened first, because the dialog measures each choice
 * against the paper width and enables printing only when it fits. Dialog and printout share one
 * column table, one set of fonts and one choice structure, so the width that was checked is the
 * width that is printed. The printout keeps its current height on the page in one member, which
 * drawing a line leaves alone and the calling loop advances.
 */
#include "watchlist/ui/print_securities.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/dialog.h"
#include "framework/gdi_font.h"
#include "framework/printing.h"
#include "framework/today.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/core/real6.h"
#include "store/core/text.h"
#include "ui_PAPIERE_DRUCKEN.h"

namespace tresolin {
namespace {

constexpr int kAllSecurities = 300;
constexpr int kSomeSecurities = 301;
constexpr int kFirstKindBox = 310;  // 310-314 in the order of the kinds
constexpr int kFirstColumnBox = 320;
constexpr int kWarrantInfoBox = 326;
constexpr int kWarrantsBox = 312;
// Also serves as an index: 324 - 320 = 4 is the place of the count column in kColumns. The boxes
// there must therefore stay consecutive and in order.
constexpr int kPriceCountBox = 324;
constexpr int kWidthVerdict = 330;
constexpr int kPrintButton = 107;
constexpr int kHelpContext = 202;

// One printable column: the check box that selects it, its title in UTF-8 and its width in units
// of ListFonts::Unit().
struct Column {
  int box;
  const char* title;
  int units;
};
// The columns in print order; the warrants' three columns (box 326) follow them.
constexpr std::array<Column, 6> kColumns = {{{320, "Papiername", 26},
                                             {321, "WPKN", 7},
                                             {322, "Börsenplatz", 26},
                                             {323, "Währ.", 11},
                                             {324, "Anzahl", 6},
                                             {325, "Zeitraum", 22}}};
constexpr int kUnderlyingUnits = 26, kStrikeUnits = 12, kExpiryUnits = 11;
// 26 + 12 + 11 = 49 units. The six columns above take 98, so a full list with warrants needs 147.
constexpr int kWarrantUnits = kUnderlyingUnits + kStrikeUnits + kExpiryUnits;

// Indexed by the kind's number, so the order must follow PapierArt. The umlauts are UTF-8 and have
// to go through fromUtf8.
constexpr std::array<const char*, kPapierArtCount> kHeadings = {
    "Beobachtete Aktien", "Beobachtete Investmentfonds", "Beobachtete Optionsscheine",
    "Beobachtete Währungen", "Beobachtete Aktien-Indizes"};

// The fonts of the printout, in printer pixels, and the column unit.
struct ListFonts {
  GdiFont title = CreateGdiFont({.height = 50, .underline = true});
  GdiFont heading = CreateGdiFont({.height = 50});
  GdiFont body = CreateGdiFont({.height = 40});
  // Column widths are counted in this unit, the average character width plus 3 pixels: an average
  // of 17 gives 20, and a column of 26 units is then 520 pixels wide.
  int Unit() const { return body.metrics.ave_char_width + 3; }
};

// What the dialog chose.
struct ListChoice {
  std::array<bool, kPapierArtCount> kinds{};
  std::array<bool, kColumns.size()> columns{};
  bool warrant_info = false;
};

// Prints the list on a running job, page by page as the layout rules say.
class ListPrintout {
 public:
  // Job, home and fonts are held by reference and must outlive the printout; the choice is copied.
  ListPrintout(PrintJob& job, const PrinterDC& dc, const DataHome& home, const ListFonts& fonts,
               const ListChoice& choice)
      : job_(job), home_(home), fonts_(fonts), choice_(choice), width_(dc.Width()), height_(dc.Height()) {
    u_ = fonts_.Unit();
    l_ = fonts_.body.metrics.height;
    h_ = fonts_.heading.metrics.height;
    t_ = fonts_.title.metrics.height;
  }

  void Print() {
    std::array<std::vector<PapierRecord>, kPapierArtCount> lists;
    // The records are moved out of the temporary list. One whose kind is outside the known range
    // is left out, as it would index past the arrays.
    for (PapierRecord& r : ReadAllSecurities(home_))
      if (r.Art < kPapierArtCount) lists[r.Art].push_back(std::move(r));
    // Sorting is stable and ignores case, so names that differ in case alone keep the order in
    // which they were read.
    for (auto& list : lists)
      std::stable_sort(list.begin(), list.end(), [](const PapierRecord& a, const PapierRecord& b) {
        return CompareNoCase(a.Name, b.Name) < 0;
      });

    const QString title = "Beobachtete Papiere Stand " + QString::fromStdString(FormatDatum(ProgramToday()));
    Centred(fonts_.title, title, 2);
    y_ = t_ + 4;
    long printed = 0;
    for (int kind = 0; kind < kPapierArtCount && !job_.Aborted(); ++kind) {
      if (!choice_.kinds[kind]) continue;
      kind_ = kind;
      // Counts the whole section at once. A chosen kind without securities adds 0 but still gets
      // its heading and column titles.
      printed += static_cast<long>(lists[kind].size());
      // Keeps a heading from standing alone at the foot of a page. With a heading height of 50 and
      // a line height of 40 it needs 50 + 200 + 5 = 255 pixels, so on a page of 3000 a new one
      // starts once y_ exceeds 2745. No titles are asked for, because they follow the heading
      // anyway.
      if (y_ + h_ + 5 * l_ + 5 > height_) EndPage(false);
      Text(fonts_.heading, 1, y_, QString::fromUtf8(kHeadings[kind]));
      y_ += h_ + 2;
      ColumnTitles();
      for (const PapierRecord& r : lists[kind]) {
        if (job_.Aborted()) break;
        Line(r);
        y_ += l_;
        // The next line and the page number below it must both fit; otherwise the page ends here
        // and the section goes on under repeated titles.
        if (y_ + l_ + h_ > height_) EndPage(true);
      }
    }
    kind_ = -1;
    // The closing lines need more room than a row. A new page already starts at the top, so the
    // blank line is added only when they stay on this page.
    if (y_ + 4 * l_ + h_ > height_)
      EndPage(false);
    else
      y_ += l_;
    Text(fonts_.body, 1, y_, QString("Anzahl der beobachteten Papiere: %1").arg(printed));
    y_ += l_;
    // The total is summed while the count column is printed, so without that column there is no
    // sum to show.
    if (choice_.columns[kPriceCountBox - kFirstColumnBox])
      Text(fonts_.body, 1, y_, QString("Anzahl der Kurse insgesamt: %1").arg(total_prices_));
    // The last page also ends here, which gives it its page number.
    EndPage(false);
  }

 private:
  // Text with its top at y.
  void Text(const GdiFont& font, int x, int y, const QString& text) {
    // drawText expects the baseline, so the ascent is added to turn the top edge y into it.
    QPainter& p = job_.Painter();
    p.setFont(font.font);
    p.drawText(x, y + font.metrics.ascent, text);
  }
  void RightAligned(int right, int y, const QString& text) {
    QPainter& p = job_.Painter();
    // The font must be set before the text is measured, since the painter's metrics are those of
    // its current font.
    p.setFont(fonts_.body.font);
    p.drawText(right - p.fontMetrics().horizontalAdvance(text), y + fonts_.body.metrics.ascent, text);
  }
  void Centred(const GdiFont& font, const QString& text, int y) {
    QPainter& p = job_.Painter();
    p.setFont(font.font);
    Text(font, width_ / 2 - p.fontMetrics().horizontalAdvance(text) / 2, y, text);
  }
  // True only inside the section of warrants and with box 326 checked; titles and rows both ask
  // here, so they agree on the extra columns.
  bool Warrants() const {
    return kind_ == static_cast<int>(PapierArt::Optionsschein) && choice_.warrant_info;
  }

  // The titles of the chosen columns at y, the rule below them, and y below the rule.
  void ColumnTitles() {
    int x = 1;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      // A column not chosen takes no space; the following ones move left. Line() steps in the same
      // way, which keeps values under their titles.
      if (!choice_.columns[i]) continue;
      Text(fonts_.body, x, y_, QString::fromUtf8(kColumns[i].title));
      x += kColumns[i].units * u_;
    }
    if (Warrants()) {
      Text(fonts_.body, x, y_, "Bezugspapier");
      Text(fonts_.body, x + kUnderlyingUnits * u_, y_, "Bez.Kurs");
      Text(fonts_.body, x + (kUnderlyingUnits + kStrikeUnits) * u_, y_, "Ablauf");
    }
    y_ += l_ + 2;
    QPainter& p = job_.Painter();
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(1, y_, width_, y_);
    y_ += 2;
  }

  // Draws one security at y_ and leaves y_ unchanged; Print() moves on and decides about the page
  // break.
  void Line(const PapierRecord& r) {
    int x = 1;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      if (!choice_.columns[i]) continue;
      const int right = x + kColumns[i].units * u_;
      switch (kColumns[i].box) {
        case 320:
          Text(fonts_.body, x, y_, FromCp1252(r.Name));
          break;
        case 321:
          Text(fonts_.body, x, y_, FromCp1252(r.Kennummer));
          break;
        case 322:
          Text(fonts_.body, x, y_, FromCp1252(r.Boersenplatz));
          break;
        case 323:
          Text(fonts_.body, x, y_, FromCp1252(r.Waehrung));
          break;
        case 324: {
          // The prices are counted only for a column that is printed, and the same number feeds
          // the total at the end.
          const std::uint32_t count = PriceCount(home_, r.Nummer);
          total_prices_ += count;
          // Ends one unit before the column does, so the number does not touch the next column.
          // With x = 1, 6 units and 20 pixels per unit the column ends at 121 and the number at
          // 101.
          RightAligned(right - u_, y_, QString::number(count));
          break;
        }
        case 325: {
          const std::optional<KursRecord> first = FirstPrice(home_, r.Nummer);
          // A security without prices leaves the column blank; x still moves on after the switch.
          if (first) {
            const std::optional<KursRecord> last = LastPrice(home_, r.Nummer);
            Text(fonts_.body, x, y_,
                 QString::fromStdString(FormatDatum(first->Datum) + "-" +
                                        FormatDatum(last ? last->Datum : first->Datum)));
          }
          break;
        }
      }
      x = right;
    }
    // Here x stands just behind the last chosen column, where the titles of the warrants' columns
    // begin as well.
    if (!Warrants()) return;
    // A negative number means no underlying security. Missing values stay blank, but x advances
    // regardless, so the later columns keep their place.
    if (r.Bezugspapier >= 0) Text(fonts_.body, x, y_, FromCp1252(SecurityName(home_, r.Bezugspapier)));
    x += kUnderlyingUnits * u_;
    if (r.Bezugskurs != kEmptyReal)
      RightAligned(x + kStrikeUnits * u_ - u_, y_, QString::fromStdString(FormatFixed(r.Bezugskurs, 11, 2)));
    x += kStrikeUnits * u_;
    // Day 255 marks a missing expiry date.
    if (r.Ablaufdatum.Tag != 255)
      Text(fonts_.body, x, y_, QString::fromStdString(FormatDatum(r.Ablaufdatum)));
  }

  // The page number at the foot, then the next page, with the column titles inside a section.
  void EndPage(bool with_titles) {
    // Drawn before the page is ended, in the strip of height h_ that the checks in Print() leave
    // free.
    Centred(fonts_.heading, QString("Seite %1").arg(page_), height_ - h_ - 2);
    ++page_;
    job_.EndPage();
    // Must be reset before the titles are drawn, because they start at y_ and move it below their
    // rule.
    y_ = 1;
    if (with_titles) ColumnTitles();
  }

  PrintJob& job_;
  const DataHome& home_;
  const ListFonts& fonts_;
  ListChoice choice_;
  int width_, height_;
  int u_ = 0, l_ = 0, h_ = 0, t_ = 0;
  int y_ = 0;
  int page_ = 1;
  // Index of the section being printed, or -1 outside of one, where Warrants() is false.
  int kind_ = -1;
  long long total_prices_ = 0;
};

class PrintSecuritiesDialog : public Dialog {
 public:
  PrintSecuritiesDialog(QWidget& frame, const DataHome& home, const PrinterDC& dc)
      : Dialog("PAPIERE_DRUCKEN", &frame, kHelpContext), frame_(frame), home_(home), dc_(dc) {
    Ui::PAPIERE_DRUCKEN ui;
    SetUp(ui);
    SetChecked(kAllSecurities, true);
    for (const Column& c : kColumns) SetChecked(c.box, true);
    SetChecked(kWarrantInfoBox, true);
    // Brings the dialog in line with the boxes just set: kind boxes disabled, width judged, print
    // button on or off.
    KindsChosen();
  }

 protected:
  bool Dispatch(int id, Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  static const MessageMap<PrintSecuritiesDialog>& Map() {
    using D = PrintSecuritiesDialog;
    // Every kind box (310-314) and every column box (320-326) changes the width of the list.
    static const MessageMap<D> map{{
        {kAllSecurities, Notify::Clicked, &D::KindsChosen},
        {kSomeSecurities, Notify::Clicked, &D::KindsChosen},
        {kFirstKindBox, Notify::Clicked, &D::CheckWidth},
        {kFirstKindBox + 1, Notify::Clicked, &D::CheckWidth},
        {kFirstKindBox + 2, Notify::Clicked, &D::CheckWidth},
        {kFirstKindBox + 3, Notify::Clicked, &D::CheckWidth},
        {kFirstKindBox + 4, Notify::Clicked, &D::CheckWidth},
        {kFirstColumnBox, Notify::Clicked, &D::CheckWidth},
        {kFirstColumnBox + 1, Notify::Clicked, &D::CheckWidth},
        {kFirstColumnBox + 2, Notify::Clicked, &D::CheckWidth},
        {kFirstColumnBox + 3, Notify::Clicked, &D::CheckWidth},
        {kFirstColumnBox + 4, Notify::Clicked, &D::CheckWidth},
        {kFirstColumnBox + 5, Notify::Clicked, &D::CheckWidth},
        {kWarrantInfoBox, Notify::Clicked, &D::CheckWidth},
        {kPrintButton, Notify::Clicked, &D::Print},
    }};
    // The map lists the boxes one by one. A sixth kind or a moved warrant box stops the build here
    // instead of leaving a box without effect.
    static_assert(kPapierArtCount == 5 && kWarrantInfoBox == kFirstColumnBox + 6);
    return map;
  }

  // The kind boxes matter only for a selection. Switching between all and some changes the set of
  // kinds and possibly the width, so that is judged again.
  void KindsChosen() {
    const bool some = IsChecked(kSomeSecurities);
    for (int i = 0; i < kPapierArtCount; ++i) EnableItem(kFirstKindBox + i, some);
    CheckWidth();
  }

  ListChoice Choice() const {
    ListChoice c;
    const bool all = IsChecked(kAllSecurities);
    // With all kinds chosen the separate boxes are ignored but keep their checks for a later
    // switch back.
    for (int i = 0; i < kPapierArtCount; ++i) c.kinds[i] = all || IsChecked(kFirstKindBox + i);
    for (std::size_t i = 0; i < kColumns.size(); ++i) c.columns[i] = IsChecked(kColumns[i].box);
    c.warrant_info = IsChecked(kWarrantInfoBox);
    return c;
  }

  void CheckWidth() {
    const ListChoice c = Choice();
    int units = 0;
    for (std::size_t i = 0; i < kColumns.size(); ++i)
      if (c.columns[i]) units += kColumns[i].units;
    // The extra columns count only if warrants are printed at all, the same condition the printout
    // applies in Warrants().
    if (c.warrant_info && c.kinds[static_cast<int>(PapierArt::Optionsschein)]) units += kWarrantUnits;
    // At 20 pixels per unit the full 147 units need 2940 pixels of paper width; exactly that much
    // still fits.
    const bool fits = dc_.Width() >= units * fonts_.Unit();
    EnableItem(kPrintButton, fits);
    SetItemText(kWidthVerdict,
                fits ? QString::fromUtf8("Papierbreite ist für Informationen ausreichend!")
                     : QString::fromUtf8("Papierbreite ist für Informationen nicht ausreichend!"));
  }

  void Print() {
    const ListChoice choice = Choice();
    {
      // The inner block destroys the job before the dialog ends.
      PrintJob job(dc_, frame_, "Beobachtete Papiere");
      ListPrintout(job, dc_, home_, fonts_, choice).Print();
      job.End();
    }
    EndDialog(cmd::kOk);
  }

  QWidget& frame_;
  const DataHome& home_;
  PrinterDC dc_;
  const ListFonts fonts_;  // for the width check and the printout
};

}  // namespace

// Without a printer there is no width to check against, so the dialog is not shown at all.
void PrintSecurities(QWidget& frame, const DataHome& home) {
  const std::optional<PrinterDC> dc = OpenPrinterDC(frame);
  if (!dc) return;
  PrintSecuritiesDialog dialog(frame, home, *dc);
  dialog.Execute();
}

}  // namespace tresolin
