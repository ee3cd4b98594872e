/*
 * Opens a sample capture, lets the user describe it line by line and saves the description under a
 * name. Each list row stands for the line and the entry of the same index in editor_, which holds
 * the description; the dialog keeps no copy of it. The marking dialogs work on a copy of an entry,
 * and on OK the result goes back through SetEntry. After a change to an entry, ShowLine has to
 * recolour the row and SelectionChanged has to refresh the buttons and status fields.
 */
#include "btx/ui/description_editor_dialog.h"

#include <QFile>
#include <QListWidget>

#include "btx/core/captured_text.h"
#include "btx/ui/btx_messages.h"
#include "btx/ui/choose_btx_file.h"
#include "btx/ui/date_mark_dialog.h"
#include "btx/ui/description_name_dialog.h"
#include "btx/ui/price_mark_dialog.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "ui_BTX_BESCHR_AENDERN.h"

namespace tresolin {

// --- Opening ---

void RunDescriptionEditor(QWidget* owner, const DataHome& home, Profile& profile, std::optional<int> number,
                          const SecurityDialogs& security_dialogs, std::size_t max_lines) {
  std::optional<std::filesystem::path> sample = ChooseBtxFile(owner, profile);
  if (!sample) return;
  // The optional lets the editor be built inside the try block and live on after it; the dialog
  // below holds a reference to it, so it has to outlive the dialog.
  std::optional<DescriptionEditor> editor;
  try {
    Hourglass wait;
    editor.emplace(home, number, *sample, max_lines);
  } catch (const CapturedFileError&) {
    // The hourglass has already gone out of scope here, so it does not cover the time the message
    // is open.
    btx_messages::ShowUnreadableFile(owner, QFile::decodeName(sample->c_str()));
    return;
  }
  // A truncated sample is only announced; the editor still opens on the lines that were taken.
  if (editor->truncated()) {
    Beep();
    RunMessageDialog(owner, btx_messages::kTextfileZuGross);
  }
  DescriptionEditorDialog dialog(owner, home, *editor, security_dialogs);
  dialog.Execute();
}

// --- BTX_BESCHR_AENDERN ---

DescriptionEditorDialog::DescriptionEditorDialog(QWidget* parent, const DataHome& home,
                                                 DescriptionEditor& editor,
                                                 const SecurityDialogs& security_dialogs)
    : Dialog("BTX_BESCHR_AENDERN", parent, kHelpContext),
      home_(home),
      editor_(editor),
      security_dialogs_(security_dialogs) {
  Ui::BTX_BESCHR_AENDERN ui;
  SetUp(ui);
  ui.list_200->setFont(FixedPitchFont());
  ui.list_200->setUniformItemSizes(true);
  // The list and the status fields have no labels of their own; screen readers need names.
  ui.list_200->setAccessibleName(QStringLiteral("Textzeilen"));
  NameValueByCaption(kLineKind, QStringLiteral("Zeilenart"));
  NameValueByCaption(kLineDetail, QStringLiteral("Papier oder Datum"));
  NameValueByCaption(kLinePrice, QStringLiteral("Kurs"));
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(editor_.lines().size()));
  for (const std::string& line : editor_.lines()) lines << FromCp1252(line);
  ui.list_200->addItems(lines);
  // ShowLine looks the row up by its index, so the rows must be in the list first.
  for (std::size_t i = 0; i < editor_.lines().size(); ++i) ShowLine(i);
  SelectionChanged();
  ui.list_200->setFocus();
}

const MessageMap<DescriptionEditorDialog>& DescriptionEditorDialog::Map() {
  static const MessageMap<DescriptionEditorDialog> map{{
      {kLines, Notify::SelChange, &DescriptionEditorDialog::SelectionChanged},
      {kMarkDate, Notify::Clicked, &DescriptionEditorDialog::MarkDate},
      {kMarkPrice, Notify::Clicked, &DescriptionEditorDialog::MarkPrice},
      {kClearLine, Notify::Clicked, &DescriptionEditorDialog::ClearLine},
      {kDateTest, Notify::Clicked, &DescriptionEditorDialog::DateTest},
      {kPriceTest, Notify::Clicked, &DescriptionEditorDialog::PriceTest},
      {cmd::kOk, Notify::Clicked, &DescriptionEditorDialog::Save},
  }};
  return map;
}

bool DescriptionEditorDialog::Dispatch(int id, tresolin::Notify what) {
  return Map().Dispatch(*this, id, what);
}

// The selection counts, not the current row, as a list can have a current row with nothing
// selected. The result is -1 then, which callers test before casting to an unsigned index.
int DescriptionEditorDialog::SelectedLine() const {
  auto* list = Control<QListWidget>(kLines);
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

void DescriptionEditorDialog::ShowLine(std::size_t line) {
  // Marked lines stand out in the list; the text stays the line's text.
  QListWidgetItem* item = Control<QListWidget>(kLines)->item(static_cast<int>(line));
  switch (editor_.entries()[line].Status) {
    case Zeilenstatus::Kurs:
      item->setBackground(QColor(0xd8, 0xf0, 0xd8));
      break;
    case Zeilenstatus::Datum:
      item->setBackground(QColor(0xf8, 0xf0, 0xc8));
      break;
    default:
      // An empty brush takes away the colour of an earlier mark, for instance after ClearLine.
      item->setBackground(QBrush());
  }
}

// A marked line changes its kind only by way of plain: on a Kurs line the date button is off and
// on a Datum line the price button is off, so the user clears it first. A Leer line offers both
// marks and has nothing to clear.
void DescriptionEditorDialog::SelectionChanged() {
  const int line = SelectedLine();
  if (line < 0) {
    for (int id : {kMarkDate, kMarkPrice, kClearLine}) EnableItem(id, false);
    for (int id : {kLineKind, kLineDetail, kLinePrice}) SetItemText(id, QString());
    return;
  }
  const Zeilenstatus status = editor_.entries()[static_cast<std::size_t>(line)].Status;
  EnableItem(kMarkDate, status != Zeilenstatus::Kurs);
  EnableItem(kMarkPrice, status != Zeilenstatus::Datum);
  EnableItem(kClearLine, status != Zeilenstatus::Leer);
  const DescriptionEditor::LineStatus shown = editor_.StatusOf(static_cast<std::size_t>(line));
  SetItemText(kLineKind, FromCp1252(shown.kind));
  SetItemText(kLineDetail, FromCp1252(shown.detail));
  SetItemText(kLinePrice, FromCp1252(shown.price));
}

void DescriptionEditorDialog::MarkDate() {
  const int line = SelectedLine();
  if (line < 0) return;
  const auto i = static_cast<std::size_t>(line);
  DateMarkDialog dialog(this, editor_.lines()[i], editor_.entries()[i]);
  if (dialog.Execute() == cmd::kOk) {
    editor_.SetEntry(i, dialog.entry());
    ShowLine(i);
  }
  SelectionChanged();
}

// Serves both the price button and the correction loop of PriceErrors, which pass different help
// contexts. The dialog gets the whole sample, not just the line to mark, and a cancel leaves the
// entry as it was.
bool DescriptionEditorDialog::EditPriceLine(std::size_t line, int help_context) {
  PriceMarkDialog dialog(this, home_, editor_.lines(), line, editor_.entries()[line], security_dialogs_,
                         help_context);
  const bool ok = dialog.Execute() == cmd::kOk;
  if (ok) {
    editor_.SetEntry(line, dialog.entry());
    ShowLine(line);
  }
  SelectionChanged();
  return ok;
}

void DescriptionEditorDialog::MarkPrice() {
  if (const int line = SelectedLine(); line >= 0)
    EditPriceLine(static_cast<std::size_t>(line), kHelpPriceMark);
}

void DescriptionEditorDialog::ClearLine() {
  const int line = SelectedLine();
  if (line < 0) return;
  editor_.ClearLine(static_cast<std::size_t>(line));
  ShowLine(static_cast<std::size_t>(line));
  SelectionChanged();
}

// The editor closes only after a successful save. If the name belongs to another description or
// there are too many, the user is told and returns to the open editor; the next attempt starts
// again from NameForSaving().
void DescriptionEditorDialog::Save() {
  QString name = FromCp1252(editor_.NameForSaving());
  for (;;) {
    DescriptionNameDialog dialog(this, name);
    if (dialog.Execute() != cmd::kOk) return;
    name = dialog.Name();
    switch (editor_.Save(ToCp1252Lossy(name))) {
      case SaveOutcome::kSavedInPlace:
      case SaveOutcome::kSavedNew:
        EndDialog(cmd::kOk);
        return;
      case SaveOutcome::kNameOfAnother:
        RunMessageDialog(this, btx_messages::kBekannterName);
        return;
      case SaveOutcome::kTooManyDescriptions:
        RunMessageDialog(this, btx_messages::kZuvieleBeschreibungen);
        return;
    }
  }
}

}  // namespace tresolin
