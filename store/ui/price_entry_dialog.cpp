#include "store/ui/price_entry_dialog.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

#include "framework/ask_datum.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "framework/mdi_frame.h"
#include "framework/today.h"
#include "store/core/master_file.h"
#include "store/core/real6.h"
#include "store/core/text.h"
#include "ui_KURSEINGABE.h"

namespace tresolin {
namespace {

constexpr int kHelpContext = 210;
const QString kNoReference = "----------";

QString PriceText(double kurs) { return QString::fromStdString(FormatFixed(kurs, 8, 2)); }

QString DateText(const Datum& d) { return QString::fromStdString(FormatDatum(d)); }

}  // namespace

PriceEntryDialog::PriceEntryDialog(QWidget* parent, const DataHome& home)
    : Dialog("KURSEINGABE", parent, kHelpContext), home_(home) {
  Hourglass hourglass;
  Ui::KURSEINGABE ui;
  SetUp(ui);
  hbar_ = Control<QScrollBar>(kHScroll);
  vbar_ = Control<QScrollBar>(kVScroll);
  connect(hbar_, &QScrollBar::sliderReleased, this, &PriceEntryDialog::ThumbReleased);
  connect(vbar_, &QScrollBar::sliderReleased, this, &PriceEntryDialog::ThumbReleased);

  range_end_ = ProgramToday();
  current_ = range_end_;
  previous_ = PreviousDay(current_);
  ReadRows(false);
  // The calendar reaches back to the oldest price there is, and at least to yesterday.
  std::vector<std::int32_t> numbers;
  numbers.reserve(rows_.size());
  for (const Row& r : rows_) numbers.push_back(r.nummer);
  range_start_ = previous_;
  for (const std::optional<KursRecord>& first : ReadFirstPrices(home_, numbers))
    if (first && DatumBefore(first->Datum, range_start_)) range_start_ = first->Datum;

  const int count = static_cast<int>(rows_.size());
  setting_ = true;
  hbar_->setRange(0, DaysBetween(range_start_, range_end_));
  hbar_->setSingleStep(1);
  hbar_->setPageStep(kDayPage);
  hbar_->setValue(hbar_->maximum());
  vbar_->setRange(0, std::max(0, count - kRows));
  vbar_->setSingleStep(1);
  vbar_->setPageStep(kRows);
  vbar_->setValue(0);
  setting_ = false;
  hpos_ = hbar_->value();

  cell_width_ = Edit(0)->minimumWidth();
  for (int i = 0; i < kRows; ++i) {
    Edit(i)->installEventFilter(this);
    if (i >= count) Edit(i)->hide();
  }
  ShowNames();
  Refresh();
  SetChecked(kEingabereihenfolge, true);
  ShowHeaders();
  if (count > 0) Edit(0)->setFocus();
}

QLineEdit* PriceEntryDialog::Edit(int i) const { return Control<QLineEdit>(kFirstEdit + i); }

// The name of row 5 shares its number with the "&Datum" button, which keeps it; the name labels
// are therefore found by their object names.
QLabel* PriceEntryDialog::NameLabel(int i) const {
  return findChild<QLabel*>(QString("static_%1").arg(kFirstName + i));
}

// Undoes the doubling done by ShowNames, so callers get the name as it is stored.
QString PriceEntryDialog::RowName(int i) const { return NameLabel(i)->text().replace("&&", "&"); }

const MessageMap<PriceEntryDialog>& PriceEntryDialog::Map() {
  static const MessageMap<PriceEntryDialog> map{{
      {kHScroll, Notify::Scroll, &PriceEntryDialog::HScroll},
      {kVScroll, Notify::Scroll, &PriceEntryDialog::VScroll},
      {kEingabereihenfolge, Notify::Clicked, &PriceEntryDialog::Order},
      {kAlphabetisch, Notify::Clicked, &PriceEntryDialog::Order},
      {kDatum, Notify::Clicked, &PriceEntryDialog::JumpToDate},
      {cmd::kOk, Notify::Clicked, &PriceEntryDialog::Ok},
  }};
  return map;
}

bool PriceEntryDialog::Dispatch(int id, Notify what) { return Map().Dispatch(*this, id, what); }

void PriceEntryDialog::ReadRows(bool alphabetical) {
  std::vector<NamedSecurity> all = ReadSecurityNames(home_);
  if (alphabetical) {
    std::stable_sort(all.begin(), all.end(), [](const NamedSecurity& a, const NamedSecurity& b) {
      return CompareNoCase(a.Name, b.Name) < 0;
    });
  }
  rows_.clear();
  rows_.reserve(all.size());
  for (NamedSecurity& s : all) rows_.push_back({std::move(s.Name), s.Nummer});
}

// The number of rows on the page that have a security: 3 securities give 3, and 20 with first_row_
// at 5 give 15. Loops that index rows_ rely on this bound.
int PriceEntryDialog::VisibleRows() const {
  return std::clamp(static_cast<int>(rows_.size()) - first_row_, 0, kRows);
}

void PriceEntryDialog::ShowNames() {
  for (int i = 0; i < kRows; ++i) {
    const int row = first_row_ + i;
    // The label names its price cell, so an "&" in a name must stay a character.
    const QString name = row < static_cast<int>(rows_.size())
                             ? FromCp1252(rows_[static_cast<std::size_t>(row)].name)
                             : QString();
    NameLabel(i)->setText(QString(name).replace("&", "&&"));
    Edit(i)->setAccessibleName(name);
  }
}

void PriceEntryDialog::ShowHeaders() {
  SetItemText(kPreviousHeader, DateText(previous_));
  SetItemText(kCurrentHeader, DateText(current_));
}

void PriceEntryDialog::Refresh() {
  for (int i = 0; i < kRows; ++i) {
    if (i >= VisibleRows()) {
      SetItemText(kFirstReference + i, "");
      Edit(i)->setText("");
      continue;
    }
    const std::int32_t nummer = rows_[static_cast<std::size_t>(first_row_ + i)].nummer;
    const std::optional<double> before = FindPrice(home_, nummer, previous_);
    const std::optional<double> now = FindPrice(home_, nummer, current_);
    QString reference = before ? PriceText(*before) : kNoReference;
    QString input = now ? PriceText(*now) : QString();
    // What was typed and not yet written shows as the files will have it after OK: a price
    // replaces, -1 deletes, and anything else changes nothing.
    for (const PriceEntry& e : pending_) {
      if (e.Nummer != nummer) continue;
      if (e.Kurs != kEmptyReal && e.Kurs <= 0) continue;
      if (DatumEqual(e.Datum, previous_)) reference = e.Kurs > 0 ? PriceText(e.Kurs) : kNoReference;
      if (DatumEqual(e.Datum, current_)) input = e.Kurs > 0 ? PriceText(e.Kurs) : QString();
    }
    SetItemText(kFirstReference + i, reference);
    SetItemText(kFirstEdit + i, input);  // clears the modified flag
  }
  FitPriceCells();
}

void PriceEntryDialog::FitPriceCells() {
  // A price too large for the drawn cells widens its column, so that every digit shows at once;
  // the column of reference prices grows by itself with its labels.
  const QFontMetrics metrics(Edit(0)->font());
  // An edit's own size hint is seventeen "x" wide plus its frame and margins.
  const int frame = Edit(0)->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
  int width = cell_width_;
  for (int i = 0; i < kRows; ++i) width = std::max(width, metrics.horizontalAdvance(Edit(i)->text()) + frame);
  for (int i = 0; i < kRows; ++i) Edit(i)->setMinimumWidth(width);
}

bool PriceEntryDialog::TakeOver() {
  for (int i = 0; i < VisibleRows(); ++i) {
    QLineEdit* edit = Edit(i);
    if (!edit->isModified()) continue;
    const QString text = edit->text().trimmed();
    double kurs = kEmptyReal;  // an emptied cell deletes the day's price
    if (!text.isEmpty()) {
      const std::optional<double> v = ParseNumber(text.toStdString());
      if (!v || !FitsReal6(*v)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        Beep();
        return false;
      }
      kurs = *v;
    }
    pending_.push_back(
        {static_cast<std::int16_t>(rows_[static_cast<std::size_t>(first_row_ + i)].nummer), kurs, current_});
    edit->setModified(false);
  }
  return true;
}

void PriceEntryDialog::SetScroll(QScrollBar* bar, int value) {
  setting_ = true;
  bar->setValue(value);
  setting_ = false;
}

void PriceEntryDialog::HScroll() {
  if (setting_) return;
  const int pos = hbar_->value();
  if (!TakeOver()) {
    // The day has not changed yet, so the bar goes back to the position that matches current_.
    SetScroll(hbar_, hpos_);
    return;
  }
  // Steps one day at a time and keeps hpos_ in step with current_: from 10 to 7 it calls
  // PreviousDay three times.
  for (; hpos_ < pos; ++hpos_) current_ = NextDay(current_);
  for (; hpos_ > pos; --hpos_) current_ = PreviousDay(current_);
  // previous_ and the prices stay behind during a drag; ThumbReleased brings them up to date.
  SetItemText(kCurrentHeader, DateText(current_));
  // While the thumb is dragged only the date follows it.
  if (hbar_->isSliderDown()) return;
  previous_ = PreviousDay(current_);
  ShowHeaders();
  Refresh();
}

void PriceEntryDialog::VScroll() {
  if (setting_) return;
  if (!TakeOver()) {
    SetScroll(vbar_, first_row_);
    return;
  }
  first_row_ = vbar_->value();
  ShowNames();
  // Names follow the thumb, but the prices wait for its release, since a full page costs 30 price
  // lookups.
  if (!vbar_->isSliderDown()) Refresh();
}

// Serves both bars. After a vertical drag current_ is unchanged, so previous_ just gets the same
// day again.
void PriceEntryDialog::ThumbReleased() {
  previous_ = PreviousDay(current_);
  ShowHeaders();
  Refresh();
}

void PriceEntryDialog::Order() {
  const bool alphabetical = IsChecked(kAlphabetisch);
  // A click on the order already in force must not throw the list back to its first row.
  if (alphabetical == alphabetical_) return;
  if (!TakeOver()) {
    // The click has already moved the mark, so it is set back to the order still shown.
    SetChecked(alphabetical_ ? kAlphabetisch : kEingabereihenfolge, true);
    return;
  }
  Hourglass hourglass;
  alphabetical_ = alphabetical;
  first_row_ = 0;
  SetScroll(vbar_, 0);
  ReadRows(alphabetical_);
  ShowNames();
  Refresh();
}

void PriceEntryDialog::JumpToDate() {
  if (!TakeOver()) return;
  const Datum d = AskDatum(this, Datum{0, 0, 0});
  if (d.Jahr < 1 || IsOpenDatum(d)) return;
  if (DatumBefore(range_end_, d)) {
    Beep();
    return;
  }
  if (DatumBefore(d, range_start_)) {
    range_start_ = d;
    setting_ = true;
    hbar_->setRange(0, DaysBetween(range_start_, range_end_));
    setting_ = false;
  }
  current_ = d;
  hpos_ = DaysBetween(range_start_, d);
  SetScroll(hbar_, hpos_);
  previous_ = PreviousDay(current_);
  ShowHeaders();
  Refresh();
  FocusFirstPrice();
}

// After a move to another day the user types that day's prices from the top; the selected text
// is replaced by the first key, so a price already there does not get digits appended.
void PriceEntryDialog::FocusFirstPrice() {
  if (VisibleRows() > 0) FocusItem(kFirstEdit);  // with its text selected
}

void PriceEntryDialog::Ok() {
  // An unusable cell keeps the dialog open and nothing is written.
  if (!TakeOver()) return;
  {
    Hourglass hourglass;
    StorePrices(home_, pending_);
  }
  EndDialog(cmd::kOk);
}

bool PriceEntryDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return Dialog::eventFilter(watched, event);
  int cell = -1;
  for (int i = 0; i < kRows; ++i)
    if (watched == Edit(i)) cell = i;
  if (cell < 0) return Dialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
  const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
  switch (key->key()) {
    case Qt::Key_Right:
    case Qt::Key_Left: {
      if (!ctrl) return false;
      const Datum before = current_;
      if (key->key() == Qt::Key_Right)
        hbar_->triggerAction(shift ? QAbstractSlider::SliderPageStepAdd
                                   : QAbstractSlider::SliderSingleStepAdd);
      else
        hbar_->triggerAction(shift ? QAbstractSlider::SliderPageStepSub
                                   : QAbstractSlider::SliderSingleStepSub);
      // A failed take-over has put the focus on the wrong price, and at either end of the
      // calendar nothing moved: the focus stays in both cases.
      if (!DatumEqual(before, current_)) FocusFirstPrice();
      return true;
    }
    case Qt::Key_PageDown:
      vbar_->triggerAction(QAbstractSlider::SliderPageStepAdd);
      return true;
    case Qt::Key_PageUp:
      vbar_->triggerAction(QAbstractSlider::SliderPageStepSub);
      return true;
    case Qt::Key_Down:
      if (cell + 1 < VisibleRows())
        Edit(cell + 1)->setFocus(Qt::TabFocusReason);
      else if (TakeOver())
        vbar_->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return true;
    case Qt::Key_Up:
      if (cell > 0)
        Edit(cell - 1)->setFocus(Qt::BacktabFocusReason);
      else if (TakeOver())
        vbar_->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return true;
    default:
      return false;
  }
}

void RunPriceEntry(MdiFrame& frame, const DataHome& home) {
  if (CountSecurities(home) == 0) {
    Beep();
    return;
  }
  PriceEntryDialog dialog(&frame, home);
  dialog.Execute();
}

}  // namespace tresolin
