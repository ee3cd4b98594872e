#include "btx/ui/description_editor_dialog.h"

#include <QFile>
#include <QListWidget>

#include "btx/core/captured_text.h"
#include "btx/ui/btx_messages.h"
#include "btx/ui/choose_btx_file.h"
#include "btx/ui/selection_keeping_edit.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/hourglass.h"
#include "framework/list_combo.h"
#include "store/core/master_file.h"
#include "ui_BTX_BESCHR_AENDERN.h"
#include "ui_BTX_BESCHR_DATUM.h"
#include "ui_BTX_BESCHR_KURS.h"
#include "ui_BTX_BESCHR_SPEICHERN.h"
#include "ui_BTX_KURSEING.h"

namespace tresolin {

namespace {

const QString kNotSet = QStringLiteral("--------");

// Columns and text of a field in the dialogs' line text, or the "not set" marks.
void ShowField(Dialog& d, int start_id, int end_id, int text_id, const std::string& line, std::uint8_t start,
               std::uint8_t end) {
  const bool set = start != kColumnNotSet;
  d.SetItemText(start_id, set ? QString::number(start) : kNotSet);
  d.SetItemText(end_id, set ? QString::number(end) : kNotSet);
  d.SetItemText(text_id, set ? FromCp1252(CutField(line, start, end)) : kNotSet);
}

void SetUpLineText(Dialog& d, int id, const std::string& line) {
  auto* edit = d.Control<QLineEdit>(id);
  edit->setFont(Dialog::FixedPitchFont());
  edit->setText(FromCp1252(line));
  edit->setCursorPosition(0);
  edit->setFocus();
}

// BTX_KURSEING: the security's name (a list of every watched security's name and an edit field),
// the marked columns and the correction factor.
class PriceInputDialog : public Dialog {
 public:
  PriceInputDialog(QWidget* parent, const DataHome& home, int start, int end, const QString& name,
                   const QString& factor)
      : Dialog("BTX_KURSEING", parent, 238) {
    Ui::BTX_KURSEING ui;
    SetUp(ui);
    QStringList names;
    for (const PapierRecord& r : ReadAllSecurities(home)) names << FromCp1252(r.Name);
    ui.combo_101->AddItems(names);
    ui.combo_101->SetMaxLength(static_cast<int>(PapierRecord::kNameCapacity) - 1);
    ui.combo_101->setText(name);
    SetItemText(102, QString::number(start));
    SetItemText(103, QString::number(end));
    SetItemText(104, factor);
    ui.combo_101->edit()->selectAll();
    ui.combo_101->setFocus();
  }
  QString Name() const { return ItemText(101); }
  QString Factor() const { return ItemText(104); }
};

// BTX_BESCHR_SPEICHERN: the description's name. An empty name is no name.
class SaveNameDialog : public Dialog {
 public:
  SaveNameDialog(QWidget* parent, const QString& name) : Dialog("BTX_BESCHR_SPEICHERN", parent, 234) {
    Ui::BTX_BESCHR_SPEICHERN ui;
    SetUp(ui);
    SetItemText(101, name);
    FocusItem(101);
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override {
    if (id != cmd::kOk || what != Notify::Clicked) return false;
    if (ItemText(101).trimmed().isEmpty()) {
      Beep();
      FocusItem(101);
    } else {
      EndDialog(cmd::kOk);
    }
    return true;
  }
};

}  // namespace

// --- Opening ---

void RunDescriptionEditor(QWidget* owner, const DataHome& home, Profile& profile, std::optional<int> number,
                          const SecurityDialogs& security_dialogs, std::size_t max_lines) {
  std::optional<std::filesystem::path> sample = ChooseBtxFile(owner, profile);
  if (!sample) return;
  std::optional<DescriptionEditor> editor;
  try {
    Hourglass wait;
    editor.emplace(home, number, *sample, max_lines);
  } catch (const CapturedFileError&) {
    btx_messages::ShowUnreadableFile(owner, QFile::decodeName(sample->c_str()));
    return;
  }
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
    : Dialog("BTX_BESCHR_AENDERN", parent, 231),
      home_(home),
      editor_(editor),
      security_dialogs_(security_dialogs) {
  Ui::BTX_BESCHR_AENDERN ui;
  SetUp(ui);
  ui.list_200->setFont(FixedPitchFont());
  ui.list_200->setUniformItemSizes(true);
  // The list and the status fields have no labels of their own; screen readers need names.
  ui.list_200->setAccessibleName(QStringLiteral("Textzeilen"));
  ui.field_300->setAccessibleName(QStringLiteral("Zeilenart"));
  ui.field_301->setAccessibleName(QStringLiteral("Papier oder Datum"));
  ui.field_302->setAccessibleName(QStringLiteral("Kurs"));
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(editor_.lines().size()));
  for (const std::string& line : editor_.lines()) lines << FromCp1252(line);
  ui.list_200->addItems(lines);
  for (std::size_t i = 0; i < editor_.lines().size(); ++i) ShowLine(i);
  connect(ui.list_200, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  SelectionChanged();
  ui.list_200->setFocus();
}

const MessageMap<DescriptionEditorDialog>& DescriptionEditorDialog::Map() {
  static const MessageMap<DescriptionEditorDialog> map{{
      {kLines, Notify::SelChange, &DescriptionEditorDialog::SelectionChanged},
      {105, Notify::Clicked, &DescriptionEditorDialog::MarkDate},
      {125, Notify::Clicked, &DescriptionEditorDialog::MarkPrice},
      {102, Notify::Clicked, &DescriptionEditorDialog::ClearLine},
      {138, Notify::Clicked, &DescriptionEditorDialog::DateTest},
      {139, Notify::Clicked, &DescriptionEditorDialog::PriceTest},
      {cmd::kOk, Notify::Clicked, &DescriptionEditorDialog::Save},
  }};
  return map;
}

bool DescriptionEditorDialog::Dispatch(int id, tresolin::Notify what) {
  return Map().Dispatch(*this, id, what);
}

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
      item->setBackground(QBrush());
  }
}

void DescriptionEditorDialog::SelectionChanged() {
  const int line = SelectedLine();
  if (line < 0) {
    for (int id : {105, 125, 102}) EnableItem(id, false);
    for (int id : {300, 301, 302}) SetItemText(id, QString());
    return;
  }
  const Zeilenstatus status = editor_.entries()[static_cast<std::size_t>(line)].Status;
  EnableItem(105, status != Zeilenstatus::Kurs);
  EnableItem(125, status != Zeilenstatus::Datum);
  EnableItem(102, status != Zeilenstatus::Leer);
  const DescriptionEditor::LineStatus shown = editor_.StatusOf(static_cast<std::size_t>(line));
  SetItemText(300, FromCp1252(shown.kind));
  SetItemText(301, FromCp1252(shown.detail));
  SetItemText(302, FromCp1252(shown.price));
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
  if (const int line = SelectedLine(); line >= 0) EditPriceLine(static_cast<std::size_t>(line), 233);
}

void DescriptionEditorDialog::ClearLine() {
  const int line = SelectedLine();
  if (line < 0) return;
  editor_.ClearLine(static_cast<std::size_t>(line));
  ShowLine(static_cast<std::size_t>(line));
  SelectionChanged();
}

void DescriptionEditorDialog::Save() {
  QString name = FromCp1252(editor_.NameForSaving());
  for (;;) {
    SaveNameDialog dialog(this, name);
    if (dialog.Execute() != cmd::kOk) return;
    name = dialog.ItemText(101);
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

// --- BTX_BESCHR_DATUM ---

DateMarkDialog::DateMarkDialog(QWidget* parent, const std::string& line, const ZeilenEintrag& entry)
    : Dialog("BTX_BESCHR_DATUM", parent, 232), line_(line), copy_(entry) {
  Ui::BTX_BESCHR_DATUM ui;
  SetUp(ui);
  SetUpLineText(*this, kLineText, line_);
  Refresh();
}

const MessageMap<DateMarkDialog>& DateMarkDialog::Map() {
  static const MessageMap<DateMarkDialog> map{{{105, Notify::Clicked, &DateMarkDialog::Mark}}};
  return map;
}

bool DateMarkDialog::Dispatch(int id, tresolin::Notify what) { return Map().Dispatch(*this, id, what); }

void DateMarkDialog::Refresh() {
  ShowField(*this, 301, 302, 303, line_, copy_.KursStart, copy_.KursEnde);
  EnableItem(cmd::kOk, DateCopyComplete(copy_));
}

void DateMarkDialog::Mark() {
  const ColumnSelection sel = SelectedColumns(*Control<QLineEdit>(kLineText));
  switch (tresolin::MarkDate(copy_, line_, sel.start, sel.end)) {
    case MarkResult::kOk:
      Refresh();
      break;
    case MarkResult::kInvalidDate:
      Beep();
      RunMessageDialog(this, btx_messages::kDatumFehler);
      break;
    default:
      Beep();
  }
  Control<QLineEdit>(kLineText)->setFocus();
}

// --- BTX_BESCHR_KURS ---

PriceMarkDialog::PriceMarkDialog(QWidget* parent, const DataHome& home, const std::vector<std::string>& lines,
                                 std::size_t line, const ZeilenEintrag& entry,
                                 const SecurityDialogs& security_dialogs, int help_context)
    : Dialog("BTX_BESCHR_KURS", parent, help_context),
      home_(home),
      lines_(lines),
      line_(line),
      copy_(entry),
      security_dialogs_(security_dialogs) {
  Ui::BTX_BESCHR_KURS ui;
  SetUp(ui);
  SetUpLineText(*this, kLineText, lines_[line_]);
  SetChecked(kLineFixed, copy_.Zeile != kAnyLine);
  Refresh();
}

const MessageMap<PriceMarkDialog>& PriceMarkDialog::Map() {
  static const MessageMap<PriceMarkDialog> map{{
      {125, Notify::Clicked, &PriceMarkDialog::MarkPrice},
      {134, Notify::Clicked, &PriceMarkDialog::MarkReference},
      {kLineFixed, Notify::Clicked, &PriceMarkDialog::LineFixedToggled},
      {cmd::kOk, Notify::Clicked, &PriceMarkDialog::Ok},
  }};
  return map;
}

bool PriceMarkDialog::Dispatch(int id, tresolin::Notify what) { return Map().Dispatch(*this, id, what); }

void PriceMarkDialog::Refresh() {
  const std::string& line = lines_[line_];
  const bool price = copy_.Status == Zeilenstatus::Kurs && copy_.KursStart != kColumnNotSet;
  ShowField(*this, 301, 302, 303, line, price ? copy_.KursStart : kColumnNotSet, copy_.KursEnde);
  SetItemText(307, price ? FromCp1252(SecurityName(home_, copy_.Papier)) : kNotSet);
  ShowField(*this, 304, 305, 306, line, copy_.RefStart, copy_.RefEnde);
  EnableItem(cmd::kOk, price && PriceCopyComplete(copy_));
}

std::optional<std::int16_t> PriceMarkDialog::SecurityFor(const std::string& name) {
  if (auto found = FindSecurityByName(home_, name)) return static_cast<std::int16_t>(found->record.Nummer);
  if (RunMessageDialog(this, btx_messages::kPapierBekannt) != 101) return std::nullopt;
  if (CountSecurities(home_) >= kMaxSecurities) {
    RunMessageDialog(this, btx_messages::kZuvielePapiere);
    return std::nullopt;
  }
  if (!security_dialogs_.choose_kind || !security_dialogs_.new_security) return std::nullopt;
  const std::optional<int> kind = security_dialogs_.choose_kind(this, 0, 201);
  if (!kind) return std::nullopt;
  const int result = security_dialogs_.new_security(this, home_, *kind, name);
  if (result < 1000) return std::nullopt;
  return static_cast<std::int16_t>(ReadSecurity(home_, static_cast<std::uint32_t>(result - 1000)).Nummer);
}

void PriceMarkDialog::MarkPrice() {
  auto* edit = Control<QLineEdit>(kLineText);
  const ColumnSelection sel = SelectedColumns(*edit);
  if (CheckPriceSelection(lines_[line_], sel.start, sel.end) != MarkResult::kOk) {
    RunMessageDialog(this, btx_messages::kUngueltigerKurs);
    edit->deselect();
    Control<QLineEdit>(kLineText)->setFocus();
    return;
  }
  const KursEingabe start = KursEingabeStart(home_, copy_);
  QString name = FromCp1252(start.name);
  QString factor = QString::fromStdString(start.factor);
  for (;;) {
    PriceInputDialog input(this, home_, sel.start, sel.end, name, factor);
    if (input.Execute() != cmd::kOk) break;
    name = input.Name();
    factor = input.Factor();
    const std::string name_bytes = ToCp1252Lossy(name);
    const KursEingabeCheck check = CheckKursEingabe(name_bytes, factor.toStdString());
    if (check.name_missing) btx_messages::ShowKursEingabeFehler(this, "Papiername fehlt!");
    if (check.factor_invalid) btx_messages::ShowKursEingabeFehler(this, "Korrekturfaktor fehlerhaft!");
    if (!check.ok()) continue;
    const std::optional<std::int16_t> papier = SecurityFor(name_bytes);
    if (!papier) continue;
    SetPrice(copy_, sel.start, sel.end, *papier, check.factor);
    Refresh();
    break;
  }
  edit->deselect();
  Control<QLineEdit>(kLineText)->setFocus();
}

void PriceMarkDialog::MarkReference() {
  const ColumnSelection sel = SelectedColumns(*Control<QLineEdit>(kLineText));
  switch (tresolin::MarkReference(copy_, lines_, line_, sel.start, sel.end, IsChecked(kLineFixed))) {
    case MarkResult::kOk:
      Refresh();
      break;
    case MarkResult::kAmbiguous:
      RunMessageDialog(this, btx_messages::kReferenzMehrdeutig);
      break;
    default:
      Beep();
  }
  Control<QLineEdit>(kLineText)->setFocus();
}

void PriceMarkDialog::LineFixedToggled() {
  if (IsChecked(kLineFixed) || MayUnfixLine(copy_, lines_, line_)) return;
  RunMessageDialog(this, btx_messages::kZeilennummerFest);
  SetChecked(kLineFixed, true);
}

void PriceMarkDialog::Ok() {
  if (!PriceCopyComplete(copy_)) return;
  FinishPriceCopy(copy_, line_, IsChecked(kLineFixed));
  EndDialog(cmd::kOk);
}

}  // namespace tresolin
