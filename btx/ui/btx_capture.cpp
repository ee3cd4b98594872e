/*
 * Drives the capture of prices as a chain of dialogs, each finished before RunBtxCapture goes on.
 * The description list ends with one integer that carries both the chosen action and the row, and
 * RunBtxCapture splits it again to open the editor or to read a captured file. A reading is held
 * by ReadCapturedFile and only referred to by the result dialog and its error dialog, so it has to
 * outlive both. Prices are stored when OK is pressed in the result dialog, not during the reading.
 */
#include "btx/ui/btx_capture.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <cstring>
#include <unordered_map>

#include "btx/core/captured_text.h"
#include "btx/core/descriptions.h"
#include "btx/ui/btx_messages.h"
#include "btx/ui/choose_btx_file.h"
#include "btx/ui/description_editor_dialog.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "framework/row_text_model.h"
#include "framework/widget_behaviours.h"
#include "store/core/master_file.h"
#include "store/core/record_file.h"
#include "store/core/settings.h"
#include "ui_BTX_BESCHR.h"
#include "ui_BTX_LESEN_ERGEBNIS.h"
#include "ui_BTX_LESEN_ERGEBNIS_FEHLER.h"

namespace tresolin {

namespace {

// Row 7 leaves the list as 1007 for a change and as 3007 for a start. RunBtxCapture takes 1000 to
// 1999 as a change, so rows 0 to 999 fit; New's 101 lies below both bases.
constexpr int kChangeBase = 1000;
constexpr int kStartBase = 3000;

// A list box whose rows are columns of text: fixed pitch, one text per row, made as the list
// shows it (a long capture lists thousands of rows).
void SetColumnRows(QListView* list, int rows, RowTextModel::RowText text) {
  list->setFont(Dialog::FixedPitchFont());
  SetRowTexts(list, rows, std::move(text));
}

// Column heads above a column list, in its font and at its text's left edge.
void SetHeads(QLabel* heads, const QListView* list, const QString& text) {
  // Copies the font the list has at this moment, so SetColumnRows must have run on the list
  // before.
  heads->setFont(list->font());
  heads->setText(text);
  heads->setIndent(list->frameWidth() + 3);
  heads->setTextFormat(Qt::PlainText);
}

// BTX_LESEN_ERGEBNIS_FEHLER: the price errors and the date errors.
class BtxReadingErrors : public Dialog {
 public:
  static constexpr int kHelpContext = 240;
  BtxReadingErrors(QWidget* parent, const std::vector<Lesefehler>& errors, const SecurityNames& names)
      : Dialog("BTX_LESEN_ERGEBNIS_FEHLER", parent, kHelpContext) {
    Ui::BTX_LESEN_ERGEBNIS_FEHLER ui;
    SetUp(ui);
    std::vector<const Lesefehler*> prices, dates;
    // Date errors are marked by a special value in Nummer. The two lists hold pointers into the
    // caller's vector, which must stay alive and unchanged while the dialog is open.
    for (const Lesefehler& e : errors) (e.Nummer == kDateErrorNummer ? dates : prices).push_back(&e);
    // The row function owns its pointer list and a share of the name table, because rows can be
    // asked for after the constructor and its locals are gone.
    auto rows = [&names](std::vector<const Lesefehler*> list) {
      return [list = std::move(list), names = names](int row) {
        const Lesefehler& e = *list[static_cast<std::size_t>(row)];
        return FromCp1252(ErrorLine(names->Name(e.Nummer), e));
      };
    };
    // Counted before the moves below empty the vectors.
    const int price_rows = static_cast<int>(prices.size()), date_rows = static_cast<int>(dates.size());
    SetColumnRows(ui.list_300, price_rows, rows(std::move(prices)));
    SetColumnRows(ui.list_310, date_rows, rows(std::move(dates)));
    ui.list_300->setFocus();
  }
};

void ReadCapturedFile(QWidget* owner, const DataHome& home, Profile& profile, int n) {
  std::optional<std::filesystem::path> file = ChooseBtxFile(owner, profile);
  if (!file) return;
  BtxReading reading;
  try {
    // The hourglass is gone before the handler shows its message, since unwinding destroys it
    // first. Exceptions other than CapturedFileError pass on to the caller.
    Hourglass wait;
    reading = ReadBtxFile(home, n, *file);
  } catch (const CapturedFileError&) {
    btx_messages::ShowUnreadableFile(owner, QFile::decodeName(file->c_str()));
    return;
  }
  BtxReadingResult result(owner, home, profile, reading, *file);
  result.Execute();
}

}  // namespace

SecurityNameTable::SecurityNameTable(const DataHome& home)
    : records_(ReadRecordFile(home, files::kPapiereNum, kNumRecordSize)) {}

// The view points into records_ and is valid only as long as the table lives; the dialogs secure
// that with their shared pointer.
std::string_view SecurityNameTable::Name(std::int32_t nummer) const {
  // The division drops an incomplete last record: a file of three records and a few bytes more
  // knows the numbers 0 to 2.
  if (nummer < 0 || static_cast<std::size_t>(nummer) >= records_.size() / kNumRecordSize) return {};
  // A name fills its record or ends at the first NUL.
  const auto* name =
      reinterpret_cast<const char*>(records_.data() + static_cast<std::size_t>(nummer) * kNumRecordSize);
  return {name, ::strnlen(name, kNumRecordSize)};
}

// --- BTX_BESCHR ---

BtxDescriptionList::BtxDescriptionList(QWidget* parent, const DataHome& home)
    : Dialog("BTX_BESCHR", parent, kHelpContext), home_(home) {
  Ui::BTX_BESCHR ui;
  SetUp(ui);
  // The row of a name serves later as the description's number for change, delete and start, so
  // the names must stay in the order ListDescriptions gives.
  for (const std::string& name : ListDescriptions(home_)) ui.list_110->addItem(FromCp1252(name));
  // Called by hand so that the buttons fit the selection before the first SelChange arrives.
  SelectionChanged();
  ui.list_110->setFocus();
}

const MessageMap<BtxDescriptionList>& BtxDescriptionList::Map() {
  static const MessageMap<BtxDescriptionList> map{{
      {kList, Notify::SelChange, &BtxDescriptionList::SelectionChanged},
      {kList, Notify::DoubleClicked, &BtxDescriptionList::Start},
      {kNew, Notify::Clicked, &BtxDescriptionList::New},
      {kChange, Notify::Clicked, &BtxDescriptionList::Change},
      {kDelete, Notify::Clicked, &BtxDescriptionList::Delete},
      {kStart, Notify::Clicked, &BtxDescriptionList::Start},
  }};
  return map;
}

bool BtxDescriptionList::Dispatch(int id, tresolin::Notify what) { return Map().Dispatch(*this, id, what); }

// Asks for the selected items, not the current row, because Qt keeps a current row even after
// clearSelection. Gives -1 when nothing is selected.
int BtxDescriptionList::SelectedRow() const {
  auto* list = Control<QListWidget>(kList);
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

void BtxDescriptionList::SelectionChanged() {
  const bool any = SelectedRow() >= 0;
  for (int id : {kChange, kDelete, kStart}) EnableItem(id, any);
}

void BtxDescriptionList::Change() {
  if (const int row = SelectedRow(); row >= 0) EndDialog(kChangeBase + row);
}

// Also reached by a double click. Without a selected row the dialog simply stays open.
void BtxDescriptionList::Start() {
  if (const int row = SelectedRow(); row >= 0) EndDialog(kStartBase + row);
}

void BtxDescriptionList::Delete() {
  const int row = SelectedRow();
  if (row < 0) return;
  if (RunMessageDialog(this, btx_messages::kLoeschwarnung) != cmd::kOk) return;
  // The stored description goes first, then its row, so that the remaining rows still stand for
  // the remaining descriptions. takeItem hands the item over to the caller, hence the delete.
  DeleteDescription(home_, row);
  auto* list = Control<QListWidget>(kList);
  delete list->takeItem(row);
  // Qt may move the selection to a neighbour when a row goes. Clearing it makes the user choose
  // again before another Delete can act.
  list->clearSelection();
  SelectionChanged();
  list->setFocus();
}

// --- BTX_LESEN_ERGEBNIS ---

BtxReadingResult::BtxReadingResult(QWidget* parent, const DataHome& home, Profile& profile,
                                   const BtxReading& reading, const std::filesystem::path& file)
    : Dialog("BTX_LESEN_ERGEBNIS", parent, kHelpContext),
      home_(home),
      profile_(profile),
      reading_(reading),
      file_(file) {
  Ui::BTX_LESEN_ERGEBNIS ui;
  SetUp(ui);
  // Must exist before the row function below copies it. Errors passes the same table on, so the
  // number file is not read again for the error dialog.
  names_ = std::make_shared<const SecurityNameTable>(home_);
  const std::vector<PriceEntry>* results = &reading_.results;
  SetColumnRows(ui.list_320, static_cast<int>(results->size()), [results, names = names_](int row) {
    const PriceEntry& e = (*results)[static_cast<std::size_t>(row)];
    return FromCp1252(ResultLine(names->Name(e.Nummer), e));
  });
  // Negative widths pad on the right, positive ones on the left: "Papier:" fills columns 1 to 26,
  // "Datum:" 27 to 36, and "Kurs:" ends at column 46. The heads fit the rows only while ResultLine
  // keeps these widths.
  SetHeads(ui.heads_320, ui.list_320,
           QStringLiteral("%1%2%3").arg("Papier:", -26).arg("Datum:", -10).arg("Kurs:", 10));

  for (int id : {kReadPrices, kPriceErrors, kDateErrors, kSuperfluous})
    SelectableWhenPointedAt(Control<QLabel>(id));
  SetItemText(kReadPrices, QString::number(reading_.read_prices));
  SetItemText(kPriceErrors, QString::number(reading_.price_errors));
  SetItemText(kDateErrors, QString::number(reading_.date_errors));
  SetItemText(kSuperfluous, QString::number(reading_.superfluous));
  SetChecked(kDeleteFile, ReadDeleteCapturedFile(profile_));
  ui.list_320->setFocus();
}

const MessageMap<BtxReadingResult>& BtxReadingResult::Map() {
  static const MessageMap<BtxReadingResult> map{{
      {cmd::kOk, Notify::Clicked, &BtxReadingResult::Ok},
      {kErrors, Notify::Clicked, &BtxReadingResult::Errors},
  }};
  return map;
}

bool BtxReadingResult::Dispatch(int id, tresolin::Notify what) { return Map().Dispatch(*this, id, what); }

void BtxReadingResult::Ok() {
  const bool delete_file = IsChecked(kDeleteFile);
  {
    Hourglass wait;
    // The captured file goes only after its prices are stored: a failure on the way ends the
    // program before the file is touched.
    ConfirmBtxReading(home_, profile_, reading_, file_, delete_file);
  }
  // Sounds after the hourglass has ended, and only when deletion was chosen.
  if (delete_file) Beep();
  EndDialog(cmd::kOk);
}

void BtxReadingResult::Errors() {
  BtxReadingErrors errors(this, reading_.errors, names_);
  errors.Execute();
}

// --- Command 123 ---

void RunBtxCapture(QWidget* owner, const DataHome& home, Profile& profile,
                   const SecurityDialogs& security_dialogs) {
  int result = 0;
  {
    // The block destroys the list dialog before the next one opens; only its number survives.
    BtxDescriptionList list(owner, home);
    result = list.Execute();
  }
  // Cancelling gives 2, which matches no branch, so the command ends. The editor gets nullopt for
  // a new description and the row for an existing one.
  if (result == BtxDescriptionList::kNew) {
    RunDescriptionEditor(owner, home, profile, std::nullopt, security_dialogs);
  } else if (result >= kChangeBase && result < 2000) {
    RunDescriptionEditor(owner, home, profile, result - kChangeBase, security_dialogs);
  } else if (result >= kStartBase) {
    ReadCapturedFile(owner, home, profile, result - kStartBase);
  }
}

}  // namespace tresolin
