/*
 * Shows the securities in a list, with the price count and dates of the selected one, and runs the
 * commands on them. Fill reads all names afresh; adding, changing and deleting instead patch the
 * model in step with the file, because a record's position in the model is also used as its
 * position in the file. Each such change ends with the details reset and nothing selected. While
 * the dialog changes the list itself, changing_list_ keeps selection signals from reaching
 * ShowDetails.
 */
#include "watchlist/ui/watchlist_dialog.h"

#include <QListView>
#include <QScopedValueRollback>
#include <optional>
#include <vector>

#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "framework/mdi_frame.h"
#include "framework/message_dialog.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/ui/security_dialogs.h"
#include "ui_BEOBACHTETE_PAPIERE.h"
#include "watchlist/core/delete_security.h"
#include "watchlist/core/file_dependents.h"
#include "watchlist/core/security_order.h"
#include "watchlist/ui/reorder_dialog.h"
#include "watchlist/ui/security_list_model.h"

namespace tresolin {
namespace {

constexpr int kHelpContext = 200;
constexpr int kHelpNewKind = 203;

const MessageDialogResource kBeopaLoeschen{"BEOPA_LOESCHEN",
                                           "Papier löschen",
                                           {"Durch das Löschen", "gehen sämtliche Kurse", "verloren !"},
                                           {{cmd::kOk, "&OK"}, {cmd::kCancel, "&Abbruch", true}},
                                           MessageIcon::Warning};

const MessageDialogResource kBeopaLoeschenInKursgrafik{
    "BEOPA_LOESCHEN_INKURSGRAFIK",
    "Löschen nicht möglich",
    {"Dieses Papier kann derzeit nicht gelöscht werden, da es in einem aktiven Kursfenster", "enthalten ist!",
     "Schließen Sie zunächst die Kursgrafik!"},
    {{cmd::kOk, "&OK", true}},
    MessageIcon::Stop};

}  // namespace

WatchlistDialog::WatchlistDialog(MdiFrame& frame, const DataHome& home)
    : Dialog("BEOBACHTETE_PAPIERE", &frame, kHelpContext), frame_(frame), home_(home) {
  Ui::BEOBACHTETE_PAPIERE ui;
  SetUp(ui);
  list_ = Control<QListView>(kList);
  model_ = new SecurityListModel(list_);
  list_->setModel(model_);
  // The details follow the selection, which a mouse click sets after the current entry.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!changing_list_) SendNotify(kList, Notify::SelChange);
  });
  connect(list_, &QListView::doubleClicked, this, [this] { SendNotify(kList, Notify::DoubleClicked); });
  Hourglass hourglass;
  SetChecked(kAlphabetisch, true);
  Fill();
}

const MessageMap<WatchlistDialog>& WatchlistDialog::Map() {
  // Double click and button share Aendern, which checks for a selection itself.
  static const MessageMap<WatchlistDialog> map{{
      {kList, Notify::SelChange, &WatchlistDialog::ShowDetails},
      {kList, Notify::DoubleClicked, &WatchlistDialog::Aendern},
      {kAlphabetisch, Notify::Clicked, &WatchlistDialog::Alphabetisch},
      {kEingabe, Notify::Clicked, &WatchlistDialog::Eingabe},
      {kNeu, Notify::Clicked, &WatchlistDialog::Neu},
      {kAendern, Notify::Clicked, &WatchlistDialog::Aendern},
      {kLoeschen, Notify::Clicked, &WatchlistDialog::Loeschen},
      {kOrdnen, Notify::Clicked, &WatchlistDialog::Ordnen},
  }};
  return map;
}

bool WatchlistDialog::Dispatch(int id, Notify what) { return Map().Dispatch(*this, id, what); }

void WatchlistDialog::Fill() {
  model_->Reset(ReadSecurityNames(home_), alphabetical_);
  // A model reset drops the view's selection without a selectionChanged signal, so the details
  // have to be cleared here.
  ResetDetails();
  EnableItem(kOrdnen, model_->size() > 0);
  ShowCount();
}

// The list holds every security.
void WatchlistDialog::ShowCount() { SetItemText(kAnzahlPapiere, QString::number(model_->size())); }

void WatchlistDialog::ResetDetails() {
  {
    const QScopedValueRollback quiet(changing_list_, true);
    list_->clearSelection();
  }
  // After a change the same row number may mean another security; -1 makes ShowDetails read the
  // prices again even if that row is chosen next.
  shown_row_ = -1;
  EnableItem(kLoeschen, false);
  EnableItem(kAendern, false);
  SetItemText(kVon, QString::fromLatin1(kNoDatumText.data(), static_cast<qsizetype>(kNoDatumText.size())));
  SetItemText(kBis, ItemText(kVon));
  SetItemText(kAnzahlKurse, "-");
}

int WatchlistDialog::SelectedRow() const {
  const QModelIndexList chosen = list_->selectionModel()->selectedIndexes();
  return chosen.isEmpty() ? -1 : chosen.first().row();
}

void WatchlistDialog::ShowDetails() {
  const int row = SelectedRow();
  if (row == shown_row_) return;
  if (row < 0) {
    ResetDetails();
    return;
  }
  shown_row_ = row;
  EnableItem(kLoeschen, true);
  EnableItem(kAendern, true);
  const PriceRange range = ReadPriceRange(home_, model_->at(row).Nummer);
  auto date = [](const std::optional<KursRecord>& k) {
    return QString::fromStdString(k ? FormatDatum(k->Datum) : std::string(kNoDatumText));
  };
  SetItemText(kAnzahlKurse, QString::number(range.count));
  SetItemText(kVon, date(range.first));
  SetItemText(kBis, date(range.last));
}

// The record must already be in the model but shown by no row: its name is looked up there and
// compared with those of the rows.
int WatchlistDialog::Insert(std::uint32_t position, int input_index) {
  int at = input_index;
  if (alphabetical_) {
    // After the entries that sort before it or equal to it (a new record comes last of equals).
    const std::string& name = model_->Record(position).Name;
    int lo = 0, hi = model_->size();
    // Halves the range from lo up to hi until it is empty. For B among A, B, B, D: mid 2 is an
    // equal B, so lo becomes 3; mid 3 is D, so hi becomes 3, and the new B goes in at row 3,
    // behind its equals.
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (ListsBefore(name, model_->at(mid).Name))
        hi = mid;
      else
        lo = mid + 1;
    }
    at = lo;
  }
  const QScopedValueRollback quiet(changing_list_, true);
  model_->InsertRow(at, position);
  return at;
}

void WatchlistDialog::Alphabetisch() {
  // Clicking the order already shown would otherwise read the file again and lose the selection.
  if (alphabetical_) return;
  Hourglass hourglass;
  alphabetical_ = true;
  Fill();
}

void WatchlistDialog::Eingabe() {
  if (!alphabetical_) return;
  Hourglass hourglass;
  alphabetical_ = false;
  Fill();
}

void WatchlistDialog::Neu() {
  if (RefuseWhenTooManySecurities(this, home_)) return;
  const std::optional<int> kind = ChooseKind(this, 0, kHelpNewKind);
  if (!kind) return;
  const int result = NewSecurity(this, home_, *kind, "");
  // Results from kSecurityWrittenBase up carry the position of the written record: the base plus 7
  // means position 7. Anything lower leaves the list as it is.
  if (result < kSecurityWrittenBase) return;
  const auto position = static_cast<std::uint32_t>(result - kSecurityWrittenBase);
  const PapierRecord record = ReadSecurity(home_, position);
  // The record goes in before its row, since Insert reads the name from the model. size() still
  // counts only the old rows, so in input order the new one lands at the end: index 5 after five
  // rows.
  model_->InsertRecord(position, {record.Name, record.Nummer});
  Insert(position, model_->size());
  ShowCount();
  ResetDetails();
  EnableItem(kOrdnen, true);
  frame_.SecuritiesChanged();
}

void WatchlistDialog::Aendern() {
  const int row = SelectedRow();
  if (row < 0) return;
  const std::uint32_t position = model_->PositionAt(row);
  const int result = ChangeSecurity(this, home_, static_cast<int>(position));
  if (result < kSecurityWrittenBase) return;
  const PapierRecord record = ReadSecurity(home_, position);
  {
    const QScopedValueRollback quiet(changing_list_, true);
    // The row leaves before the name changes, because the search in Insert needs the remaining
    // rows to be sorted. In input order the security returns to the same row.
    model_->TakeRow(row);
  }
  model_->SetRecord(position, {record.Name, model_->Record(position).Nummer});
  Insert(position, row);
  ResetDetails();
}

void WatchlistDialog::Loeschen() {
  const int row = SelectedRow();
  if (row < 0) return;
  if (RunMessageDialog(this, kBeopaLoeschen) != cmd::kOk) return;
  const std::uint32_t position = model_->PositionAt(row);
  const std::int32_t held = model_->Record(position).Nummer;
  // The lambda lends the deletion the frame's knowledge of its child windows, asked by security
  // number and not by position.
  FileDependents deps(home_, [this](std::int32_t nummer) { return frame_.ChildShowsSecurity(nummer); });
  DeleteSecurityResult result;
  {
    // The block ends the hourglass before a message box can open.
    Hourglass hourglass;
    result = DeleteSecurity(home_, position, deps);
  }
  if (result == DeleteSecurityResult::kHeldByPortfolio) {
    // Which portfolios, so that the user knows where to look.
    std::vector<std::string> lines;
    for (const std::string& name : PortfoliosHolding(home_, held))
      lines.push_back("Depot: " + FromCp1252(name).toStdString());
    MessageDialogResource refusal{
        "BEOPA_LOESCHEN_INDEPOT",
        "Löschen nicht möglich",
        {"Dieses Papier kann derzeit nicht gelöscht werden, da es in einem Depot enthalten ist!",
         "Löschen Sie es zunächst aus dem Depot!"},
        {{cmd::kOk, "&OK", true}},
        MessageIcon::Stop};
    // Pointers into the strings are taken only once lines is complete, as growing the vector could
    // move them; it outlives the message dialog.
    for (const std::string& line : lines) refusal.lines.push_back(line.c_str());
    RunMessageDialog(this, refusal);
    return;
  }
  if (result == DeleteSecurityResult::kShownInOpenChart) {
    RunMessageDialog(this, kBeopaLoeschenInKursgrafik);
    return;
  }
  {
    const QScopedValueRollback quiet(changing_list_, true);
    // Row first, then record: RemoveRecord renumbers only positions above the removed one, so a
    // row still holding it would end up on the following security.
    model_->TakeRow(row);
  }
  model_->RemoveRecord(position);
  ShowCount();
  ResetDetails();
  if (model_->size() == 0) EnableItem(kOrdnen, false);
  frame_.SecuritiesChanged();
}

void WatchlistDialog::Ordnen() {
  RunReorder(this, home_);
  Hourglass hourglass;
  // Reads the file again whatever the outcome, since a new order gives the records other positions
  // than the model holds.
  Fill();
}

void OpenWatchlist(MdiFrame& frame, const DataHome& home) {
  // Covers the constructor, which reads the whole list, and is dropped before Execute so that the
  // user does not work under a wait cursor.
  std::optional<Hourglass> hourglass(std::in_place);
  WatchlistDialog dialog(frame, home);
  hourglass.reset();
  dialog.Execute();
}

}  // namespace tresolin
