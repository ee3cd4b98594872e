/*
 * Edits a by-value copy of one line's entry: the two mark handlers read the columns selected in
 * the line edit, change copy_ through free functions and have Refresh redraw the fields from it.
 * The tick in kLineFixed lives in the control alone until Ok hands it to FinishPriceCopy. The
 * caller's entry is never written, so cancelling drops the marks; after cmd::kOk the result is
 * read through entry().
 */
#include "btx/ui/price_mark_dialog.h"

#include <QLineEdit>

#include "btx/ui/btx_messages.h"
#include "btx/ui/line_marks.h"
#include "btx/ui/price_input_dialog.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "store/core/master_file.h"
#include "ui_BTX_BESCHR_KURS.h"

namespace tresolin {

// home, lines and security_dialogs are held by reference and must outlive the dialog; line must be
// a valid index into lines, as it is used unchecked.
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
      {kMarkPrice, Notify::Clicked, &PriceMarkDialog::MarkPrice},
      {kMarkReference, Notify::Clicked, &PriceMarkDialog::MarkReference},
      {kLineFixed, Notify::Clicked, &PriceMarkDialog::LineFixedToggled},
      {cmd::kOk, Notify::Clicked, &PriceMarkDialog::Ok},
  }};
  return map;
}

bool PriceMarkDialog::Dispatch(int id, tresolin::Notify what) { return Map().Dispatch(*this, id, what); }

void PriceMarkDialog::Refresh() {
  const std::string& line = lines_[line_];
  // KursStart counts as a price column only under Status Kurs; with another status the price and
  // security items show the not-set marks and OK stays disabled.
  const bool price = copy_.Status == Zeilenstatus::Kurs && copy_.KursStart != kColumnNotSet;
  ShowField(*this, kPriceStart, kPriceEnd, kPriceText, line, price ? copy_.KursStart : kColumnNotSet,
            copy_.KursEnde);
  SetItemText(kSecurity, price ? FromCp1252(SecurityName(home_, copy_.Papier)) : NotSetText());
  ShowField(*this, kRefStart, kRefEnd, kRefText, line, copy_.RefStart, copy_.RefEnde);
  EnableItem(cmd::kOk, price && PriceCopyComplete(copy_));
}

// Gives nullopt when the question is declined, the limit is reached, a hook is empty or one of its
// dialogs is cancelled; MarkPrice then asks again with the typed texts.
std::optional<std::int16_t> PriceMarkDialog::SecurityFor(const std::string& name) {
  if (auto found = FindSecurityByName(home_, name)) return static_cast<std::int16_t>(found->record.Nummer);
  if (RunMessageDialog(this, btx_messages::kPapierBekannt) != btx_messages::kPapierNeuAufnehmen)
    return std::nullopt;
  if (CountSecurities(home_) >= kMaxSecurities) {
    RunMessageDialog(this, btx_messages::kZuvielePapiere);
    return std::nullopt;
  }
  if (!security_dialogs_.choose_kind || !security_dialogs_.new_security) return std::nullopt;
  const std::optional<int> kind = security_dialogs_.choose_kind(this, 0, kHelpNewSecurityKind);
  if (!kind) return std::nullopt;
  const int result = security_dialogs_.new_security(this, home_, *kind, name);
  // A result from 1000 up encodes a record position, so 1007 reads record 7, while the 2 of a
  // cancel stops here. The entry needs that record's Nummer, not its position.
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
  // A new input dialog opens each round with the texts last typed, so a refused name or factor can
  // be corrected; both faults are reported before the retry. Only a cancel or a stored price
  // leaves the loop.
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
  // The qualifier picks the free function; unqualified, the name would find this method.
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
  // A set tick is accepted at once; a removed one stands only if MayUnfixLine agrees, otherwise it
  // is put back below.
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
