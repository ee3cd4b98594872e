/*
 * Runs the dialogs that buy, sell, change and delete the holdings of one portfolio. An Ok handler
 * turns the fields into code page 1252 text and has it checked; the check yields either a record
 * to store or the number of the control in error, which Refuse then focuses. The row in a holding
 * list is also the index used to read, change or delete that holding, so a list that stays open is
 * refilled after each change. EditDialog uses the purchase dialog for its changes, and the Run
 * functions at the end are the way in for callers.
 */
#include "portfolios/ui/holdings_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <algorithm>

#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/dialog.h"
#include "framework/hourglass.h"
#include "framework/today.h"
#include "portfolios/core/depot_files.h"
#include "portfolios/core/holdings_entry.h"
#include "store/core/master_file.h"
#include "ui_DEPOT_EDIT.h"
#include "ui_DEPOT_PAPIER_KAUFEN.h"
#include "ui_DEPOT_PAPIER_VERKAUFEN.h"
#include "ui_DEPOT_VERKAUFERLOES.h"

namespace tresolin {
namespace {

// The sale and the edit dialog both give their list this number, which lets the helpers below
// serve either one.
constexpr int kHoldingList = 300;
constexpr int kAendern = 103, kLoeschen = 102;

// The holding lists show their columns in a fixed-pitch font under one line of headings that
// stands at the same character positions: the name (25), the date (10), the quantity and the
// price right-aligned in 10 each, with a blank between them.
void SetUpHoldingList(Dialog& dialog) {
  const QFont fixed = Dialog::FixedPitchFont();
  auto* list = dialog.Control<QListWidget>(kHoldingList);
  list->setFont(fixed);
  // The headings fill 25 + 10 + 10 + 1 + 10 = 56 characters; the list gets room for 58 and 30
  // pixels more.
  list->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(58, 'x')) + 30);
  if (auto* headings = dialog.findChild<QLabel*>("headings")) {
    headings->setFont(fixed);
    const QString text = QString("Papiername").leftJustified(25) + QString("Kaufdatum").leftJustified(10) +
                         QString::fromUtf8("Stückzahl").rightJustified(10) + " " +
                         QString("Kaufkurs").rightJustified(10);
    headings->setText(text);
    // The list draws its items a frame and a margin in from its edge.
    headings->setIndent(list->frameWidth() + 3);
  }
}

// Rows are added in the order of HoldingListLines, and callers use the row as the holding's index,
// so the list must not be sorted or filtered. After a refill the first row is selected, whichever
// was selected before.
void FillHoldingList(Dialog& dialog, const DataHome& home, std::uint32_t depot) {
  auto* list = dialog.Control<QListWidget>(kHoldingList);
  const QSignalBlocker block(list);
  list->clear();
  for (const std::string& line : HoldingListLines(home, depot)) list->addItem(FromCp1252(line));
  if (list->count() > 0) list->setCurrentRow(0);
}

// Ctrl+click removes the selection but leaves the item current, so both are tested. The result -1
// stands for an empty list as well as for no choice; RefuseUnchosenHolding tells them apart by the
// count.
int SelectedRow(const Dialog& dialog) {
  auto* list = dialog.Control<QListWidget>(kHoldingList);
  return list->currentItem() != nullptr && list->currentItem()->isSelected() ? list->currentRow() : -1;
}

// Wrong input: a beep, and the field in error gets the focus with its text selected.
void Refuse(Dialog& dialog, int control) {
  Beep();
  dialog.FocusItem(control);
}

// Holdings shown and none chosen (Ctrl+click takes the selection away) is wrong input; true when
// refused. Without holdings there is nothing to choose.
bool RefuseUnchosenHolding(Dialog& dialog) {
  if (SelectedRow(dialog) >= 0 || dialog.Control<QListWidget>(kHoldingList)->count() == 0) return false;
  Refuse(dialog, kHoldingList);
  return true;
}

class PurchaseDialog : public Dialog {
 public:
  // An index of 0 or more opens that holding for change with its fields filled in; a negative one
  // starts a new purchase.
  PurchaseDialog(QWidget* parent, const DataHome& home, std::uint32_t depot, int index)
      : Dialog("DEPOT_PAPIER_KAUFEN", parent, 264), home_(home), depot_(depot), index_(index) {
    Ui::DEPOT_PAPIER_KAUFEN ui;
    SetUp(ui);
    Hourglass busy;
    // A list to choose from, not to type into; typing a letter jumps to the next name with it.
    QComboBox* combo = Combo();
    QStringList names;
    for (const PapierRecord& p : ReadAllSecurities(home)) names.append(FromCp1252(p.Name));
    // Sorted for display only: Ok passes the chosen name on, not its place in the list, so the
    // order here is free to change.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    combo->addItems(names);
    if (index < 0) {
      // Without securities the box stays at -1, and Ok then hands an empty name to the check.
      combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    } else {
      const PurchaseInput in =
          PurchaseFieldsOf(home, ReadPosten(home, depot, static_cast<std::uint32_t>(index)));
      // findText returns -1 when the holding's security is not among the names. The box then shows
      // no choice, and the user has to pick one or Ok passes an empty name.
      combo->setCurrentIndex(combo->findText(FromCp1252(in.Papier), Qt::MatchExactly));
      SetItemText(kKaufkursControl, FromCp1252(in.Kaufkurs));
      SetItemText(kKaufStueckzahlControl, FromCp1252(in.Stueckzahl));
      SetItemText(kKaufdatumControl, FromCp1252(in.Kaufdatum));
    }
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  QComboBox* Combo() const { return Control<QComboBox>(kPapierControl); }
  void Ok() {
    Hourglass busy;
    PurchaseInput in;
    // Text that ToCp1252 cannot turn into a value becomes an empty string here and in the fields
    // below, so CheckPurchase treats it like a field left blank.
    in.Papier = Combo()->currentIndex() >= 0 ? ToCp1252(Combo()->currentText()).value_or(std::string())
                                             : std::string();
    in.Kaufkurs = ToCp1252(ItemText(kKaufkursControl)).value_or(std::string());
    in.Stueckzahl = ToCp1252(ItemText(kKaufStueckzahlControl)).value_or(std::string());
    in.Kaufdatum = ToCp1252(ItemText(kKaufdatumControl)).value_or(std::string());
    const std::variant<PostenRecord, int> checked = CheckPurchase(home_, in);
    // The int alternative is the number of the control in error. The dialog stays open with the
    // input as typed, and nothing has been stored yet.
    if (const int* control = std::get_if<int>(&checked)) {
      Refuse(*this, *control);
      return;
    }
    // index_ is still the one given at opening, so the holdings must not be renumbered while this
    // dialog is open.
    StorePurchase(home_, depot_, index_, std::get<PostenRecord>(checked));
    EndDialog(cmd::kOk);
  }
  static const MessageMap<PurchaseDialog>& Map() {
    static const MessageMap<PurchaseDialog> map{{{cmd::kOk, tresolin::Notify::Clicked, &PurchaseDialog::Ok}}};
    return map;
  }
  const DataHome& home_;
  std::uint32_t depot_;
  int index_;
};

// Only displays the four texts of a sale. Control numbers count per dialog: 300 is the security's
// name here, but the holding list in the sale dialog.
class SaleResultDialog : public Dialog {
 public:
  SaleResultDialog(QWidget* parent, const SaleTexts& texts) : Dialog("DEPOT_VERKAUFERLOES", parent) {
    Ui::DEPOT_VERKAUFERLOES ui;
    SetUp(ui);
    SetItemText(300, FromCp1252(texts.Papier));
    SetItemText(301, FromCp1252(texts.Gewinn));
    SetItemText(302, FromCp1252(texts.Prozent));
    SetItemText(303, FromCp1252(texts.Jahreszins));
  }
};

class SaleDialog : public Dialog {
 public:
  SaleDialog(QWidget* parent, const DataHome& home, std::uint32_t depot)
      : Dialog("DEPOT_PAPIER_VERKAUFEN", parent, 265), home_(home), depot_(depot) {
    Ui::DEPOT_PAPIER_VERKAUFEN ui;
    SetUp(ui);
    SetUpHoldingList(*this);
    FillHoldingList(*this, home, depot);
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  // Goes from choice to check to result display to storing, and leaves early at the first step
  // that fails. An empty list passes the first test and is caught by the negative row.
  void Ok() {
    if (RefuseUnchosenHolding(*this)) return;
    const int s = SelectedRow(*this);
    if (s < 0) {
      // Nothing is held, so nothing can be sold.
      EndDialog(cmd::kOk);
      return;
    }
    const auto i = static_cast<std::uint32_t>(s);
    // This one copy of the holding serves the check, the result texts and the storing, so all
    // three work from the same figures.
    const PostenRecord holding = ReadPosten(home_, depot_, i);
    const std::variant<Sale, int> checked =
        CheckSale(holding, ToCp1252(ItemText(kVerkaufStueckzahlControl)).value_or(std::string()),
                  ToCp1252(ItemText(kVerkaufskursControl)).value_or(std::string()));
    if (const int* control = std::get_if<int>(&checked)) {
      Refuse(*this, *control);
      return;
    }
    const Sale sale = std::get<Sale>(checked);
    // The texts are computed from the holding as it was before the sale, so this has to come
    // before StoreSale.
    SaleResultDialog result(
        this, ComputeSaleTexts(SecurityName(home_, holding.Nummer), holding, sale, ProgramToday()));
    // The return value is not used: the sale is stored once the result dialog closes, however it
    // was closed.
    result.Execute();
    StoreSale(home_, depot_, i, holding, sale);
    EndDialog(cmd::kOk);
  }
  static const MessageMap<SaleDialog>& Map() {
    static const MessageMap<SaleDialog> map{{{cmd::kOk, tresolin::Notify::Clicked, &SaleDialog::Ok}}};
    return map;
  }
  const DataHome& home_;
  std::uint32_t depot_;
};

// Each button stores its change at once, so leaving this dialog does not undo anything. That is
// why there is no Ok entry in its map.
class EditDialog : public Dialog {
 public:
  EditDialog(QWidget* parent, const DataHome& home, std::uint32_t depot)
      : Dialog("DEPOT_EDIT", parent, 261), home_(home), depot_(depot) {
    Ui::DEPOT_EDIT ui;
    SetUp(ui);
    SetUpHoldingList(*this);
    FillHoldingList(*this, home, depot);
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  // Passes the selected row on as the index to change. Row 2 opens the holding with index 2, while
  // -1 can only arrive here from an empty list.
  void Aendern() {
    if (RefuseUnchosenHolding(*this)) return;
    // Without holdings there is nothing selected, and the purchase dialog records a new one.
    if (RunPurchaseDialog(this, home_, depot_, SelectedRow(*this)) == cmd::kOk)
      FillHoldingList(*this, home_, depot_);
  }
  void Loeschen() {
    if (RefuseUnchosenHolding(*this)) return;
    const int s = SelectedRow(*this);
    // Reached with -1 only when the list is empty, as a missing choice was refused above; the test
    // also keeps -1 from being cast to a huge unsigned index.
    if (s < 0) return;
    DeletePosten(home_, depot_, static_cast<std::uint32_t>(s));
    // Refilled before the next click, because the rows after a deleted holding no longer match
    // their old indexes.
    FillHoldingList(*this, home_, depot_);
  }
  static const MessageMap<EditDialog>& Map() {
    static const MessageMap<EditDialog> map{{
        {kAendern, tresolin::Notify::Clicked, &EditDialog::Aendern},
        {kLoeschen, tresolin::Notify::Clicked, &EditDialog::Loeschen},
    }};
    return map;
  }
  const DataHome& home_;
  std::uint32_t depot_;
};

}  // namespace

// Returns cmd::kOk only after StorePurchase has run, so callers can use it as the sign to reload.
int RunPurchaseDialog(QWidget* parent, const DataHome& home, std::uint32_t depot, int index) {
  PurchaseDialog dialog(parent, home, depot, index);
  return dialog.Execute();
}

// cmd::kOk also comes back when the portfolio held nothing, so it is a reason to reload but no
// proof of a sale.
int RunSaleDialog(QWidget* parent, const DataHome& home, std::uint32_t depot) {
  SaleDialog dialog(parent, home, depot);
  return dialog.Execute();
}

// The result does not tell whether holdings were changed or deleted, so a caller has to reload in
// either case.
int RunEditDialog(QWidget* parent, const DataHome& home, std::uint32_t depot) {
  EditDialog dialog(parent, home, depot);
  return dialog.Execute();
}

}  // namespace tresolin
