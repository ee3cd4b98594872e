/*
 * Moves entries between two list widgets while a session object keeps the same moves, so an
 * entry's row in a widget serves as its index in the session. The handlers that move entries tell
 * the session first, then change the widgets, then take the selection from the session again. OK
 * applies the session and Cancel drops it; finished_ records that one of them ran to its end, and
 * otherwise the destructor cancels.
 */
#include "watchlist/ui/reorder_dialog.h"

#include <QListWidget>

#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "framework/modal.h"
#include "ui_BEOPA_ORDNEN.h"

namespace tresolin {
namespace {

constexpr int kHelpContext = 201;

QStringList Names(const std::vector<std::string>& names) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(names.size()));
  for (const std::string& n : names) out.append(FromCp1252(n));
  return out;
}

// A row at or past the end selects nothing: row 3 in a list of three entries takes the else
// branch, as does an empty optional.
void Select(QListWidget* list, std::optional<std::size_t> row) {
  const QSignalBlocker block(list);
  if (row && static_cast<int>(*row) < list->count()) {
    list->setCurrentRow(static_cast<int>(*row));
  } else {
    list->clearSelection();
    list->setCurrentRow(-1);
  }
}

}  // namespace

ReorderDialog::ReorderDialog(QWidget* parent, const DataHome& home)
    : Dialog("BEOPA_ORDNEN", parent, kHelpContext), session_(home) {
  Ui::BEOPA_ORDNEN ui;
  SetUp(ui);
  left_ = Control<QListWidget>(kAlt);
  right_ = Control<QListWidget>(kNeu);
  left_->addItems(Names(session_.left()));
  ShowSelections();
  EnableItem(cmd::kOk, session_.CanApply());
  FocusItem(kAlt);
}

ReorderDialog::~ReorderDialog() {
  // However the dialog goes away, the order file does not stay behind.
  if (!finished_) {
    // An exception leaving a destructor would end the program, so a failing Cancel is swallowed.
    try {
      session_.Cancel();
    } catch (...) {
    }
  }
}

const MessageMap<ReorderDialog>& ReorderDialog::Map() {
  static const MessageMap<ReorderDialog> map{{
      {kHinzu, Notify::Clicked, &ReorderDialog::Hinzu},
      {kZurueck, Notify::Clicked, &ReorderDialog::Zurueck},
      {kRest, Notify::Clicked, &ReorderDialog::Rest},
      {cmd::kOk, Notify::Clicked, &ReorderDialog::Ok},
      {cmd::kCancel, Notify::Clicked, &ReorderDialog::Abbruch},
  }};
  return map;
}

bool ReorderDialog::Dispatch(int id, Notify what) { return Map().Dispatch(*this, id, what); }

void ReorderDialog::ShowSelections() {
  Select(left_, session_.left_selection());
  Select(right_, session_.right_selection());
}

void ReorderDialog::Hinzu() {
  const QList<QListWidgetItem*> chosen = left_->selectedItems();
  if (chosen.isEmpty()) return;
  const int row = left_->row(chosen.first());
  session_.Add(static_cast<std::size_t>(row));
  // takeItem gives up ownership of the item and addItem hands it to the other list, so it moves
  // without a copy.
  right_->addItem(left_->takeItem(row));
  ShowSelections();
  EnableItem(cmd::kOk, session_.CanApply());
}

void ReorderDialog::Zurueck() {
  const QList<QListWidgetItem*> chosen = right_->selectedItems();
  if (chosen.isEmpty()) return;
  const int row = right_->row(chosen.first());
  session_.Back(static_cast<std::size_t>(row));
  left_->addItem(right_->takeItem(row));
  Select(right_, session_.right_selection());
  // The left list has an entry again, so the new order is incomplete and OK goes off without
  // asking the session.
  EnableItem(cmd::kOk, false);
}

void ReorderDialog::Rest() {
  Hourglass hourglass;
  session_.AddRest();
  QStringList rest;
  rest.reserve(left_->count());
  // The texts are copied out first because clear() deletes the items.
  for (int i = 0; i < left_->count(); ++i) rest.append(left_->item(i)->text());
  left_->clear();
  right_->addItems(rest);
  ShowSelections();
  EnableItem(cmd::kOk, session_.CanApply());
}

void ReorderDialog::Ok() {
  if (!session_.CanApply()) return;
  {
    Hourglass hourglass;
    session_.Apply();
  }
  // Set only after Apply has returned: if it throws, the destructor still cancels the session.
  finished_ = true;
  EndDialog(cmd::kOk);
}

void ReorderDialog::Abbruch() {
  session_.Cancel();
  finished_ = true;
  EndDialog(cmd::kCancel);
}

bool RunReorder(QWidget* parent, const DataHome& home) {
  ReorderDialog dialog(parent, home);
  return dialog.Execute() == cmd::kOk;
}

}  // namespace tresolin
