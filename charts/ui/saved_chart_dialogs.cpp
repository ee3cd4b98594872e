/*
 * Runs the dialogs for naming, replacing, opening and deleting saved charts. Control events reach
 * Dispatch, which finds the handler in a static map; a handler that succeeds closes its dialog
 * with a result code. AskChartName and ConfirmReplaceChart turn these codes into plain values for
 * the caller. The list dialog holds names only and looks up the record number when it is needed.
 */
#include "charts/ui/saved_chart_dialogs.h"

#include <QLineEdit>
#include <QListWidget>

#include "charts/core/saved_charts.h"
#include "framework/beep.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "framework/message_dialog.h"
#include "ui_KURSGR_LADEN.h"
#include "ui_KURSGR_SPEICHERN.h"

namespace tresolin {

ChartNameDialog::ChartNameDialog(QWidget* parent) : Dialog("KURSGR_SPEICHERN", parent) {
  Ui::KURSGR_SPEICHERN ui;
  SetUp(ui);
  FocusItem(kName);
}

const MessageMap<ChartNameDialog>& ChartNameDialog::Map() {
  static const MessageMap<ChartNameDialog> map{
      {{kSpeichern, tresolin::Notify::Clicked, &ChartNameDialog::Speichern}}};
  return map;
}

bool ChartNameDialog::Dispatch(int id, tresolin::Notify what) { return Map().Dispatch(*this, id, what); }

void ChartNameDialog::Speichern() {
  // The name goes into a 41-byte field of the saved-charts file and becomes a window caption:
  // only what that field can hold is taken, and an empty or blank name would give a window
  // without a caption and a blank entry in the list of saved charts.
  std::optional<std::string> bytes = ToCp1252(ItemText(kName));
  // Windows-1252 has one byte per character, so 40 characters pass and 41 are refused. After a
  // refusal the dialog stays open with the focus back in the field.
  if (!bytes || bytes->find_first_not_of(' ') == std::string::npos || bytes->size() > 40 ||
      bytes->find('\0') != std::string::npos) {
    Beep();
    FocusItem(kName);
    return;
  }
  name_ = *bytes;
  EndDialog(1);
}

std::optional<std::string> AskChartName(QWidget* parent) {
  ChartNameDialog dialog(parent);
  // Speichern() ends with 1; every other result counts as cancelled.
  if (dialog.Execute() != 1) return std::nullopt;
  return dialog.Name();
}

bool ConfirmReplaceChart(QWidget* parent) {
  static const MessageDialogResource kNameVorhanden{
      "KURSGR_NAMEVORHANDEN",
      "Name schon vorhanden",
      {"Es ist schon eine Kursgrafik", "mit dem eingegebenen Namen", "vorhanden!"},
      {{2, "&Abbruch", true}, {102, "&Löschen"}},
      MessageIcon::Question};
  // Closing the question in another way than with button 102 means no.
  return RunMessageDialog(parent, kNameVorhanden) == 102;
}

SavedChartsDialog::SavedChartsDialog(QWidget* parent, const DataHome& home)
    : Dialog("KURSGR_LADEN", parent, 221), home_(home) {
  Ui::KURSGR_LADEN ui;
  SetUp(ui);
  Hourglass hourglass;
  auto* list = Control<QListWidget>(kList);
  list->setSortingEnabled(true);
  for (const GrafikRecord& r : ReadAllCharts(home_)) list->addItem(FromCp1252(r.Name));
  list->sortItems();
  // Selecting the first row before UpdateButtons leaves both buttons enabled; an empty list has no
  // current item and disables them.
  if (list->count() > 0) list->setCurrentRow(0);
  list->setFocus();
  UpdateButtons();
}

const MessageMap<SavedChartsDialog>& SavedChartsDialog::Map() {
  using N = tresolin::Notify;
  static const MessageMap<SavedChartsDialog> map{{
      {kList, N::SelChange, &SavedChartsDialog::UpdateButtons},
      {kLaden, N::Clicked, &SavedChartsDialog::Laden},
      {kList, N::DoubleClicked, &SavedChartsDialog::Laden},
      {kLoeschen, N::Clicked, &SavedChartsDialog::Loeschen},
  }};
  return map;
}

bool SavedChartsDialog::Dispatch(int id, tresolin::Notify what) { return Map().Dispatch(*this, id, what); }

void SavedChartsDialog::UpdateButtons() {
  const bool selected = Control<QListWidget>(kList)->currentItem() != nullptr;
  EnableItem(kLaden, selected);
  EnableItem(kLoeschen, selected);
}

// Goes by name, because the list is sorted and its rows do not match the record numbers. None is
// returned without a selection, for a name that cannot be converted, or if FindChart finds
// nothing.
std::optional<std::uint32_t> SavedChartsDialog::SelectedRecord() const {
  QListWidgetItem* item = Control<QListWidget>(kList)->currentItem();
  if (item == nullptr) return std::nullopt;
  std::optional<std::string> name = ToCp1252(item->text());
  if (!name) return std::nullopt;
  return FindChart(home_, *name);
}

void SavedChartsDialog::Laden() {
  std::optional<std::uint32_t> index = SelectedRecord();
  if (!index) {
    Beep();
    return;
  }
  // The offset keeps record numbers apart from small button codes: record 3 ends the dialog with
  // 1003.
  EndDialog(kResultBase + static_cast<int>(*index));
}

void SavedChartsDialog::Loeschen() {
  auto* list = Control<QListWidget>(kList);
  std::optional<std::uint32_t> index = SelectedRecord();
  if (!index) {
    Beep();
    return;
  }
  {
    Hourglass hourglass;
    DeleteChart(home_, *index);
  }
  // takeItem hands the item over to the caller, who must delete it. The buttons are updated
  // afterwards, since the list may now be empty.
  delete list->takeItem(list->currentRow());
  UpdateButtons();
}

}  // namespace tresolin
