// The description editor's two checks with their dialogs: "DatTest" over the date lines, "KurTest"
// over the price identifications that fit no line of the sample (the scratch file) or over price
// lines whose price is no number.
#include <QLabel>
#include <QListWidget>

#include "btx/core/captured_text.h"
#include "btx/ui/btx_messages.h"
#include "btx/ui/description_editor_dialog.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "store/core/master_file.h"
#include "ui_BTX_KURSE_TESTEN.h"
#include "ui_BTX_KURSE_TESTEN_KURSFEHLER.h"
#include "ui_BTX_KURS_UEBERFLUESSIG.h"
#include "ui_BTX_ZEILENNR_ANPASSEN.h"

namespace tresolin {

namespace {

// The buttons and fields the check dialogs share in their resources.
constexpr int kDelete = 102;
constexpr int kChange = 103;
// kDelete and kSkip also serve as dialog results, so both must stay below 1000, where the line
// numbers begin.
constexpr int kSkip = 141;
constexpr int kMoveToLine = 402;
constexpr int kList = 300;

// Column heads above a fixed-pitch list, at its text's left edge.
void SetUpColumnList(QListWidget* list, QLabel* heads, const QString& head_text) {
  // The heads line up with the list only while both use the same fixed-pitch font, so the list's
  // font is set first and then copied.
  list->setFont(Dialog::FixedPitchFont());
  list->setUniformItemSizes(true);
  heads->setFont(list->font());
  // Plain text keeps the run of blanks that pads the heads; rich text would collapse it.
  heads->setTextFormat(Qt::PlainText);
  heads->setText(head_text);
  heads->setIndent(list->frameWidth() + 3);
}

// Gives -1 when nothing is selected, which the callers check before using the row as an index.
int SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

// BTX_KURSE_TESTEN: which test.
class PriceTestChoice : public Dialog {
 public:
  static constexpr int kMissingPrices = 300;
  static constexpr int kHelpContext = 236;
  explicit PriceTestChoice(QWidget* parent) : Dialog("BTX_KURSE_TESTEN", parent, kHelpContext) {
    Ui::BTX_KURSE_TESTEN ui;
    SetUp(ui);
    ui.radio_300->setFocus();
  }
  bool MissingPrices() const { return IsChecked(kMissingPrices); }
};

// BTX_ZEILENNR_ANPASSEN: the plain lines that show the record's reference; the result is 1000 +
// the picked line's number.
class LineCandidates : public Dialog {
 public:
  static constexpr int kHelpContext = 242;
  LineCandidates(QWidget* parent, std::vector<FehlkursCandidate> candidates)
      : Dialog("BTX_ZEILENNR_ANPASSEN", parent, kHelpContext), candidates_(std::move(candidates)) {
    Ui::BTX_ZEILENNR_ANPASSEN ui;
    SetUp(ui);
    // The negative width pads on the right: the 16 characters of the first head are filled up to
    // 42, so the second head starts at column 42, counted from 0.
    SetUpColumnList(ui.list_300, ui.heads_300,
                    QStringLiteral("%1%2").arg("Text in BTX-File", -42).arg("ZeilenNr."));
    for (const FehlkursCandidate& c : candidates_) ui.list_300->addItem(FromCp1252(c.text));
    Update();
    ui.list_300->setFocus();
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  static const MessageMap<LineCandidates>& Map() {
    static const MessageMap<LineCandidates> map{{
        {kChange, Notify::Clicked, &LineCandidates::Pick},
        {kList, Notify::DoubleClicked, &LineCandidates::Pick},
        {kList, Notify::SelChange, &LineCandidates::Update},
    }};
    return map;
  }
  void Pick() {
    const int row = SelectedRow(Control<QListWidget>(kList));
    if (row >= 0) EndDialog(1000 + static_cast<int>(candidates_[static_cast<std::size_t>(row)].line));
  }
  void Update() { EnableItem(kChange, SelectedRow(Control<QListWidget>(kList)) >= 0); }
  std::vector<FehlkursCandidate> candidates_;
};

// BTX_KURS_UEBERFLUESSIG for one record of the scratch file: 102 delete it, 141 skip it, 2 stop,
// or 1000 + the line it moves to (chosen in BTX_ZEILENNR_ANPASSEN, which returns here when it is
// cancelled).
class SuperfluousPrice : public Dialog {
 public:
  static constexpr int kSecurity = 300, kReference = 301, kLine = 302;
  static constexpr int kHelpContext = 235;
  SuperfluousPrice(QWidget* parent, const DataHome& home, const DescriptionEditor& editor,
                   const KurskennungRecord& record)
      : Dialog("BTX_KURS_UEBERFLUESSIG", parent, kHelpContext), editor_(editor), record_(record) {
    Ui::BTX_KURS_UEBERFLUESSIG ui;
    SetUp(ui);
    SetItemText(kSecurity, FromCp1252(SecurityName(home, record.Papier)));
    SetItemText(kReference, FromCp1252(record.RefText));
    SetItemText(kLine, QString::fromStdString(DescriptionEditor::ZeileText(record)));
    // A record that fits any line has no line number to adapt, so the move is offered only for one
    // tied to a line.
    EnableItem(kMoveToLine, record.Zeile != kAnyLine);
    ui.button_141->setFocus();
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  static const MessageMap<SuperfluousPrice>& Map() {
    static const MessageMap<SuperfluousPrice> map{{
        {kDelete, Notify::Clicked, &SuperfluousPrice::Delete},
        {kSkip, Notify::Clicked, &SuperfluousPrice::Skip},
        {kMoveToLine, Notify::Clicked, &SuperfluousPrice::MoveToLine},
    }};
    return map;
  }
  void Delete() { EndDialog(kDelete); }
  void Skip() { EndDialog(kSkip); }
  void MoveToLine() {
    LineCandidates candidates(this, editor_.Candidates(record_));
    // A picked line ends this dialog with the same number, passed on unchanged; any smaller result
    // means no line was picked, and this dialog stays open.
    if (const int result = candidates.Execute(); result >= 1000) EndDialog(result);
  }

  const DescriptionEditor& editor_;
  const KurskennungRecord& record_;
};

// BTX_KURSE_TESTEN_KURSFEHLER: the price lines whose price is no number. "&Löschen" makes the
// line plain at once; "&Ändern" ends with 1000 + the line's number.
class PriceErrorList : public Dialog {
 public:
  static constexpr int kHelpContext = 237;
  // Row n of the list belongs to lines_[n], so the rows are filled in that order and Delete has to
  // take from both.
  PriceErrorList(QWidget* parent, DescriptionEditor& editor, std::vector<std::size_t> lines)
      : Dialog("BTX_KURSE_TESTEN_KURSFEHLER", parent, kHelpContext),
        editor_(editor),
        lines_(std::move(lines)) {
    Ui::BTX_KURSE_TESTEN_KURSFEHLER ui;
    SetUp(ui);
    SetUpColumnList(ui.list_300, ui.heads_300, QStringLiteral("%1%2").arg("Papier:", -26).arg("Kurs:"));
    for (std::size_t line : lines_) ui.list_300->addItem(FromCp1252(editor_.PriceErrorText(line)));
    Update();
    ui.list_300->setFocus();
  }
  // The lines made plain here.
  const std::vector<std::size_t>& cleared() const { return cleared_; }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  static const MessageMap<PriceErrorList>& Map() {
    static const MessageMap<PriceErrorList> map{{
        {kList, Notify::SelChange, &PriceErrorList::Update},
        {kChange, Notify::Clicked, &PriceErrorList::Change},
        {kDelete, Notify::Clicked, &PriceErrorList::Delete},
    }};
    return map;
  }
  void Change() {
    const int row = SelectedRow(Control<QListWidget>(kList));
    if (row >= 0) EndDialog(1000 + static_cast<int>(lines_[static_cast<std::size_t>(row)]));
  }
  void Delete() {
    auto* list = Control<QListWidget>(kList);
    const int row = SelectedRow(list);
    if (row < 0) return;
    const std::size_t line = lines_[static_cast<std::size_t>(row)];
    editor_.ClearLine(line);
    cleared_.push_back(line);
    lines_.erase(lines_.begin() + row);
    // takeItem only detaches the item and hands over its ownership, so it has to be deleted here.
    delete list->takeItem(row);
    // Removing a row can move the selection to a neighbour; clearing it means that the next delete
    // needs a new choice.
    list->clearSelection();
    Update();
    list->setFocus();
  }
  void Update() {
    const bool any = SelectedRow(Control<QListWidget>(kList)) >= 0;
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
    Hourglass wait;
    error = editor_.FirstDateError();
  }
  if (!error) {
    RunMessageDialog(this, btx_messages::kKeinDatumfehler);
    return;
  }
  RunMessageDialog(this, btx_messages::kDatumProbleme);
  auto* list = Control<QListWidget>(kLines);
  // The line's number is also its row. Only the first faulty line is shown, so the test has to be
  // run again after a correction.
  list->setCurrentRow(static_cast<int>(*error));
  list->scrollToItem(list->currentItem());
  list->setFocus();
}

void DescriptionEditorDialog::PriceTest() {
  bool missing = true;
  {
    PriceTestChoice choice(this);
    if (choice.Execute() != cmd::kOk) return;
    missing = choice.MissingPrices();
  }
  if (missing)
    MissingPrices();
  else
    PriceErrors();
  // Both tests may have changed the selected line's entry, so its buttons and status fields are
  // set again.
  SelectionChanged();
}

void DescriptionEditorDialog::MissingPrices() {
  if (editor_.MissingPricesTestSenseless()) {
    RunMessageDialog(this, btx_messages::kKurstestSinnlos);
    return;
  }
  for (std::size_t index = 0;;) {
    // The records are read anew on each pass because the last answer may have changed them, and
    // the vector lives until the dialog that refers to one of them is gone.
    const std::vector<KurskennungRecord> records = editor_.ScratchRecords();
    if (index >= records.size()) break;
    SuperfluousPrice dialog(this, home_, editor_, records[index]);
    const int answer = dialog.Execute();
    if (answer == kDelete) {
      editor_.DropScratchRecord(index);
    } else if (answer == kSkip) {
      // Only a skip moves on. After a delete or a move the index stays, as the following record is
      // expected to have taken that place.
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
    // Deleted lines are already plain in the editor, so their rows are recoloured before the
    // return below, even when the list was cancelled.
    for (std::size_t line : dialog.cleared()) ShowLine(line);
    if (answer < 1000) return;
    // Whether the correction was confirmed or cancelled, the loop tests again; a line still wrong
    // shows up in the next list, and the loop ends when none is left or the list is closed.
    EditPriceLine(static_cast<std::size_t>(answer - 1000), kHelpPriceCorrection);
  }
}

}  // namespace tresolin
