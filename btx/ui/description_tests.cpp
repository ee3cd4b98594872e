// The editor's two tests: "DatTest" over the date lines, "KurTest" over the price identifications
// that fit no line of the sample (the scratch file) or over price lines whose price is no number.
#include <QLabel>
#include <QListWidget>

#include "btx/core/captured_text.h"
#include "btx/ui/btx_messages.h"
#include "btx/ui/description_editor_dialog.h"
#include "framework/commands.h"
#include "framework/hourglass.h"
#include "store/core/master_file.h"
#include "ui_BTX_KURSE_TESTEN.h"
#include "ui_BTX_KURSE_TESTEN_KURSFEHLER.h"
#include "ui_BTX_KURS_UEBERFLUESSIG.h"
#include "ui_BTX_ZEILENNR_ANPASSEN.h"

namespace tresolin {

namespace {

// These ids name buttons, and kDelete and kSkip are also dialog results. Results from 1000 up mean
// a line, so the ids must stay below that.
constexpr int kDelete = 102;
constexpr int kChange = 103;
constexpr int kSkip = 141;
constexpr int kMoveToLine = 402;

// Column heads above a fixed-pitch list, at its text's left edge.
void SetUpColumnList(QListWidget* list, QLabel* heads, const QString& head_text) {
  list->setFont(Dialog::FixedPitchFont());
  list->setUniformItemSizes(true);
  // Taken from the list after its font is set, so that heads and rows share one character width
  // and their columns meet.
  heads->setFont(list->font());
  heads->setTextFormat(Qt::PlainText);
  heads->setText(head_text);
  heads->setIndent(list->frameWidth() + 3);
}

// Returns -1 without a selection; a row that is merely current does not count.
int SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

// BTX_KURSE_TESTEN: which test.
class PriceTestChoice : public Dialog {
 public:
  explicit PriceTestChoice(QWidget* parent) : Dialog("BTX_KURSE_TESTEN", parent, 236) {
    Ui::BTX_KURSE_TESTEN ui;
    SetUp(ui);
    ui.radio_300->setFocus();
  }
  bool MissingPrices() const { return IsChecked(300); }
};

// BTX_ZEILENNR_ANPASSEN: the plain lines that show the record's reference; the result is 1000 +
// the picked line's number.
class LineCandidates : public Dialog {
 public:
  LineCandidates(QWidget* parent, std::vector<FehlkursCandidate> candidates)
      : Dialog("BTX_ZEILENNR_ANPASSEN", parent, 242), candidates_(std::move(candidates)) {
    Ui::BTX_ZEILENNR_ANPASSEN ui;
    SetUp(ui);
    // A width of -42 left-aligns the first head in 42 characters, 16 of text and 26 blanks, after
    // which the second head begins.
    SetUpColumnList(ui.list_300, ui.heads_300,
                    QStringLiteral("%1%2").arg("Text in BTX-File", -42).arg("ZeilenNr."));
    for (const FehlkursCandidate& c : candidates_) ui.list_300->addItem(FromCp1252(c.text));
    connect(ui.list_300, &QListWidget::itemSelectionChanged, this, [this] { Update(); });
    Update();
    ui.list_300->setFocus();
  }

 protected:
  // The button and a double click on a row do the same. Without a selected row the notification
  // still counts as handled and the dialog stays open.
  bool Dispatch(int id, tresolin::Notify what) override {
    if ((id == kChange && what == Notify::Clicked) || (id == 300 && what == Notify::DoubleClicked)) {
      const int row = SelectedRow(Control<QListWidget>(300));
      if (row >= 0) EndDialog(1000 + static_cast<int>(candidates_[static_cast<std::size_t>(row)].line));
      return true;
    }
    if (id == 300 && what == Notify::SelChange) {
      Update();
      return true;
    }
    return false;
  }

 private:
  void Update() { EnableItem(kChange, SelectedRow(Control<QListWidget>(300)) >= 0); }
  std::vector<FehlkursCandidate> candidates_;
};

// BTX_KURS_UEBERFLUESSIG for one record of the scratch file: 102 delete it, 141 skip it, 2 stop,
// or 1000 + the line it moves to (chosen in BTX_ZEILENNR_ANPASSEN, which returns here when it is
// cancelled).
class SuperfluousPrice : public Dialog {
 public:
  SuperfluousPrice(QWidget* parent, const DataHome& home, const DescriptionEditor& editor,
                   const KurskennungRecord& record)
      : Dialog("BTX_KURS_UEBERFLUESSIG", parent, 235), editor_(editor), record_(record) {
    Ui::BTX_KURS_UEBERFLUESSIG ui;
    SetUp(ui);
    SetItemText(300, FromCp1252(SecurityName(home, record.Papier)));
    SetItemText(301, FromCp1252(record.RefText));
    SetItemText(302, QString::fromStdString(DescriptionEditor::ZeileText(record)));
    EnableItem(kMoveToLine, record.Zeile != kAnyLine);
    ui.button_141->setFocus();
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override {
    if (what != Notify::Clicked) return false;
    if (id == kDelete || id == kSkip) {
      EndDialog(id);
      return true;
    }
    if (id == kMoveToLine) {
      LineCandidates candidates(this, editor_.Candidates(record_));
      // The picker's result is passed through as it is. Below 1000 nothing was picked, and the
      // user is back in this dialog.
      if (const int result = candidates.Execute(); result >= 1000) EndDialog(result);
      return true;
    }
    return false;
  }

 private:
  const DescriptionEditor& editor_;
  const KurskennungRecord& record_;
};

// BTX_KURSE_TESTEN_KURSFEHLER: the price lines whose price is no number. "&Löschen" makes the
// line plain at once; "&Ändern" ends with 1000 + the line's number.
class PriceErrorList : public Dialog {
 public:
  PriceErrorList(QWidget* parent, DescriptionEditor& editor, std::vector<std::size_t> lines)
      : Dialog("BTX_KURSE_TESTEN_KURSFEHLER", parent, 237), editor_(editor), lines_(std::move(lines)) {
    Ui::BTX_KURSE_TESTEN_KURSFEHLER ui;
    SetUp(ui);
    SetUpColumnList(ui.list_300, ui.heads_300, QStringLiteral("%1%2").arg("Papier:", -26).arg("Kurs:"));
    for (std::size_t line : lines_) ui.list_300->addItem(FromCp1252(editor_.PriceErrorText(line)));
    connect(ui.list_300, &QListWidget::itemSelectionChanged, this, [this] { Update(); });
    Update();
    ui.list_300->setFocus();
  }
  // The lines made plain here.
  const std::vector<std::size_t>& cleared() const { return cleared_; }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override {
    auto* list = Control<QListWidget>(300);
    const int row = SelectedRow(list);
    if (id == 300 && what == Notify::SelChange) {
      Update();
      return true;
    }
    // Change and delete both need a row. Clicks on other buttons, and clicks without a selection,
    // come back as not handled.
    if (what != Notify::Clicked || row < 0) return false;
    const std::size_t line = lines_[static_cast<std::size_t>(row)];
    if (id == kChange) {
      EndDialog(1000 + static_cast<int>(line));
      return true;
    }
    if (id == kDelete) {
      // The change goes straight into the editor and is not taken back by closing the list;
      // cleared_ tells the caller which rows to repaint.
      editor_.ClearLine(line);
      cleared_.push_back(line);
      lines_.erase(lines_.begin() + row);
      // takeItem gives up ownership of the item, hence the delete.
      delete list->takeItem(row);
      // The list may select a neighbour of the removed row by itself; without this a second click
      // would clear that line too.
      list->clearSelection();
      Update();
      list->setFocus();
      return true;
    }
    return false;
  }

 private:
  void Update() {
    const bool any = SelectedRow(Control<QListWidget>(300)) >= 0;
    EnableItem(kChange, any);
    EnableItem(kDelete, any);
  }
  DescriptionEditor& editor_;
  std::vector<std::size_t> lines_;
  std::vector<std::size_t> cleared_;
};

}  // namespace

void DescriptionEditorDialog::DateTest() {
  std::optional<std::size_t> error;
  {
    // Lives only in this block, so the hourglass has ended before a message opens.
    Hourglass wait;
    error = editor_.FirstDateError();
  }
  if (!error) {
    RunMessageDialog(this, btx_messages::kKeinDatumfehler);
    return;
  }
  RunMessageDialog(this, btx_messages::kDatumProbleme);
  auto* list = Control<QListWidget>(kLines);
  // List rows and sample lines share their numbering, so the error's index selects the row
  // directly.
  list->setCurrentRow(static_cast<int>(*error));
  list->scrollToItem(list->currentItem());
  list->setFocus();
}

void DescriptionEditorDialog::PriceTest() {
  bool missing = true;
  {
    PriceTestChoice choice(this);
    if (choice.Execute() != cmd::kOk) return;
    // The answer is copied out because the dialog ends with this block, before the test opens
    // dialogs of its own.
    missing = choice.MissingPrices();
  }
  if (missing)
    MissingPrices();
  else
    PriceErrors();
  SelectionChanged();
}

void DescriptionEditorDialog::MissingPrices() {
  if (editor_.MissingPricesTestSenseless()) {
    RunMessageDialog(this, btx_messages::kKurstestSinnlos);
    return;
  }
  for (std::size_t index = 0;;) {
    const std::vector<KurskennungRecord> records = editor_.ScratchRecords();
    if (index >= records.size()) break;
    // The dialog refers to the record inside records, which is declared before it in the same pass
    // and so outlives it.
    SuperfluousPrice dialog(this, home_, editor_, records[index]);
    const int answer = dialog.Execute();
    if (answer == kDelete) {
      editor_.DropScratchRecord(index);
    } else if (answer == kSkip) {
      // The index is raised only here. With two records, the first deleted and the second skipped,
      // it stays 0 for the delete, then becomes 1 with one record left, and the loop ends.
      ++index;
    } else if (answer >= 1000) {
      const auto line = static_cast<std::size_t>(answer - 1000);
      editor_.MoveScratchRecordToLine(index, line);
      ShowLine(line);
    } else {
      break;
    }
  }
  RunMessageDialog(this, btx_messages::kKeinKursfehler);
}

void DescriptionEditorDialog::PriceErrors() {
  for (;;) {
    std::vector<std::size_t> lines;
    {
      Hourglass wait;
      lines = editor_.PriceErrorLines();
    }
    if (lines.empty()) {
      RunMessageDialog(this, btx_messages::kKeinKursfehler);
      return;
    }
    PriceErrorList dialog(this, editor_, lines);
    const int answer = dialog.Execute();
    // Has to come before the return: lines deleted in the list are changed even if the user then
    // closes it.
    for (std::size_t line : dialog.cleared()) ShowLine(line);
    if (answer < 1000) return;
    EditPriceLine(static_cast<std::size_t>(answer - 1000), 201);
  }
}

}  // namespace tresolin
