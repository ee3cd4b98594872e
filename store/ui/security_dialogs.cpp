/*
 * Takes a security from its kind to a stored record through modal dialogs that report back as
 * plain integers. The entry dialog fills its controls from its own copy of a record; OK reads them
 * into a second copy, checks everything and only then writes to the store. The memo dialog alters
 * just the entry dialog's copy, so its text is stored by that same OK. A form is fixed when its
 * dialog is built, so a change of kind ends the dialog and a loop opens another one for the new
 * kind.
 */
#include "store/ui/security_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/dialog.h"
#include "framework/hourglass.h"
#include "framework/message_dialog.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/real6.h"
#include "store/core/text.h"
#include "ui_MEMOFELDEINGABE.h"
#include "ui_PAPIERAENDERN_AKTIE.h"
#include "ui_PAPIERAENDERN_FOND.h"
#include "ui_PAPIERAENDERN_OPTION.h"
#include "ui_PAPIERAUFNAHME_AKTIE.h"
#include "ui_PAPIERAUFNAHME_ART.h"
#include "ui_PAPIERAUFNAHME_FOND.h"
#include "ui_PAPIERAUFNAHME_OPTION.h"

namespace tresolin {
namespace {

// Control numbers are unique only within one form: 102 is the first kind button here and the name
// field in the entry forms.
constexpr int kKindFirstRadio = 102;
constexpr int kName = 102, kKennummer = 103, kBoersenplatz = 104, kWaehrung = 105;
// The surcharge of the fund form and the underlying security of the warrant form share 106, so
// code may touch either one only after IsFund or IsWarrant.
constexpr int kAufschlag = 106, kBezugspapier = 106, kAblaufdatum = 107, kBezugskurs = 108;
constexpr int kNotiz = 110;
constexpr int kFondartFirstRadio = 112;
constexpr int kHelpNew = 203, kHelpChange = 204, kHelpMemo = 205;
constexpr int kMemoEdit = 101;
constexpr int kMemoLimit = 255;  // bytes in the file, a line break counting as CR LF

const MessageDialogResource kBekannterName{"BEKANNTER_NAME",
                                           "Name schon vorhanden",
                                           {"Dieser Name ist schon", "vorhanden !", "Anderen Namen wählen!"},
                                           {{cmd::kOk, "&OK", true}},
                                           MessageIcon::Warning};

const MessageDialogResource kZuvielePapiere{
    "ZUVIELE_PAPIERE",
    "Zuviele Papiere",
    {"Es kann kein weiteres Papier", "aufgenommen werden!", "Es werden bereits 10000 Papiere", "beobachtet.",
     "Löschen Sie zunächst ein Papier."},
    {{cmd::kOk, "&OK", true}},
    MessageIcon::Warning};

bool IsFund(int art) { return art == static_cast<int>(PapierArt::Investmentfonds); }
bool IsWarrant(int art) { return art == static_cast<int>(PapierArt::Optionsschein); }

class KindDialog : public Dialog {
 public:
  KindDialog(QWidget* owner, int kind, int help_context) : Dialog("PAPIERAUFNAHME_ART", owner, help_context) {
    Ui::PAPIERAUFNAHME_ART ui;
    SetUp(ui);
    // A kind out of range takes the nearest button, so the focus always has a target: with kinds
    // 0-4, a 7 becomes 4 and checks control 106.
    const int radio = kKindFirstRadio + std::clamp(kind, 0, kPapierArtCount - 1);
    SetChecked(radio, true);
    FocusItem(radio);
  }
  // The buttons are numbered in the order of the kinds, so the offset from the first one is the
  // kind itself. With no button checked the result is 0.
  int Chosen() const {
    for (int k = 0; k < kPapierArtCount; ++k)
      if (IsChecked(kKindFirstRadio + k)) return k;
    return 0;
  }
};

// The memo text as the edit shows it (line breaks as "\n") and as the file keeps it (CR LF).
QString MemoForEdit(const std::string& notiz) { return FromCp1252(notiz).replace("\r\n", "\n"); }
// QString counts a line break once, the file twice: "ab\ncd" has 5 characters and takes 6 bytes.
int MemoFileLength(const QString& text) { return static_cast<int>(text.size() + text.count('\n')); }

// accepted_ is the last text that fitted and is what a refused change falls back to. notiz_ stays
// empty until OK has converted the text, so it is read only after Execute has returned OK.
class MemoDialog : public Dialog {
 public:
  MemoDialog(QWidget* owner, const std::string& notiz) : Dialog("MEMOFELDEINGABE", owner, kHelpMemo) {
    Ui::MEMOFELDEINGABE ui;
    SetUp(ui);
    accepted_ = MemoForEdit(notiz);
    SetItemText(kMemoEdit, accepted_);
    FocusItem(kMemoEdit);
  }
  const std::string& Notiz() const { return notiz_; }

 protected:
  bool Dispatch(int id, Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  static const MessageMap<MemoDialog>& Map() {
    static const MessageMap<MemoDialog> map{{
        {kMemoEdit, Notify::Changed, &MemoDialog::LimitLength},
        {cmd::kOk, Notify::Clicked, &MemoDialog::Ok},
    }};
    return map;
  }
  // The memo holds at most 255 bytes; a change that would make it longer is refused.
  void LimitLength() {
    auto* edit = Control<QPlainTextEdit>(kMemoEdit);
    const QString text = edit->toPlainText();
    if (MemoFileLength(text) <= kMemoLimit) {
      accepted_ = text;
      return;
    }
    // After a refused change the cursor may stand beyond the end of the restored text, a position
    // QTextCursor does not accept. With 250 characters accepted and 20 pasted at the end, it goes
    // from 270 back to 250.
    const int pos = std::min<int>(edit->textCursor().position(), static_cast<int>(accepted_.size()));
    {
      // Without the blocker, setPlainText would report a change and enter LimitLength again. It
      // also puts the cursor at the start, which is why the position is set afterwards.
      const QSignalBlocker block(edit);
      edit->setPlainText(accepted_);
      QTextCursor c = edit->textCursor();
      c.setPosition(pos);
      edit->setTextCursor(c);
    }
    Beep();
  }
  void Ok() {
    QString text = ItemText(kMemoEdit);
    // Restores the CR LF that MemoForEdit took out. A single character outside Windows-1252 fails
    // the whole conversion; the dialog then stays open with the text untouched.
    std::optional<std::string> bytes = ToCp1252(text.replace("\n", "\r\n"));
    if (!bytes) {
      Beep();
      FocusItem(kMemoEdit);
      return;
    }
    notiz_ = *bytes;
    EndDialog(cmd::kOk);
  }

  QString accepted_;
  std::string notiz_;
};

// Every kind that is neither fund nor warrant uses the AKTIE form. Changing a fund, for example,
// gives PAPIERAENDERN_FOND.
QString ResourceOf(bool change, int art) {
  const QString kind = IsFund(art) ? "FOND" : IsWarrant(art) ? "OPTION" : "AKTIE";
  return (change ? "PAPIERAENDERN_" : "PAPIERAUFNAHME_") + kind;
}

// position_ decides between changing a record and creating one, both for the form and in Ok. The
// base class is initialised first, so record.Art is still readable there before the record is
// moved into record_. home_ is a reference and must outlive the dialog.
class SecurityDialog : public Dialog {
 public:
  // position: the record's place in papiere.dat when it is changed; none for a new security.
  SecurityDialog(QWidget* owner, const DataHome& home, PapierRecord record,
                 std::optional<std::uint32_t> position)
      : Dialog(ResourceOf(position.has_value(), record.Art), owner, position ? kHelpChange : kHelpNew),
        home_(home),
        record_(std::move(record)),
        position_(position) {
    const QString resource = objectName();
    // The generated form classes have no common base, hence a generic lambda. One of the six names
    // has to match before Fill runs, because Fill writes to the controls of that form.
    auto set_up = [this](auto form) { SetUp(form); };
    if (resource == "PAPIERAUFNAHME_AKTIE") set_up(Ui::PAPIERAUFNAHME_AKTIE{});
    if (resource == "PAPIERAUFNAHME_FOND") set_up(Ui::PAPIERAUFNAHME_FOND{});
    if (resource == "PAPIERAUFNAHME_OPTION") set_up(Ui::PAPIERAUFNAHME_OPTION{});
    if (resource == "PAPIERAENDERN_AKTIE") set_up(Ui::PAPIERAENDERN_AKTIE{});
    if (resource == "PAPIERAENDERN_FOND") set_up(Ui::PAPIERAENDERN_FOND{});
    if (resource == "PAPIERAENDERN_OPTION") set_up(Ui::PAPIERAENDERN_OPTION{});
    Fill();
    FocusItem(kName);
  }

 protected:
  bool Dispatch(int id, Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  static const MessageMap<SecurityDialog>& Map() {
    static const MessageMap<SecurityDialog> map{{
        {cmd::kOk, Notify::Clicked, &SecurityDialog::Ok},
        {kNotiz, Notify::Clicked, &SecurityDialog::EditMemo},
        {kTypAendern, Notify::Clicked, &SecurityDialog::TypAendern},
    }};
    return map;
  }
  // Leaves without the checks of Ok and without storing anything; ChangeSecurity reacts to this
  // result.
  void TypAendern() { EndDialog(kTypAendern); }
  void Fill() {
    const PapierRecord& r = record_;
    SetItemText(kName, FromCp1252(r.Name));
    SetItemText(kKennummer, FromCp1252(r.Kennummer));
    SetItemText(kBoersenplatz, FromCp1252(r.Boersenplatz));
    SetItemText(kWaehrung, FromCp1252(r.Waehrung));
    if (IsFund(r.Art)) {
      // A new fund proposes the usual surcharge of 5 %; the record keeps 0 until OK.
      SetItemText(kAufschlag, position_ ? QString::number(r.Ausgabeaufschlag) : QString("5"));
      // A Fondart above 2 has no button of its own. Ok changes the value only when it finds one of
      // the three checked.
      if (r.Fondart <= 2) SetChecked(kFondartFirstRadio + r.Fondart, true);
    }
    if (IsWarrant(r.Art)) {
      QStringList names;
      for (const std::string& n : NumberedSecurityNames(home_)) names.append(FromCp1252(n));
      // Names that differ only in case compare equal at first, so the exact comparison settles
      // their order: "ABC" comes before "abc".
      std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
      });
      auto* combo = Control<QComboBox>(kBezugspapier);
      combo->addItems(names);
      // A filled combo box selects its first entry by itself, and Ok would store that as the
      // underlying security although nobody chose it.
      combo->setCurrentIndex(-1);
      if (r.Bezugspapier != -1) {
        const QString name = FromCp1252(SecurityName(home_, r.Bezugspapier));
        if (!name.isEmpty())
          combo->setCurrentIndex(combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
      }
      // A missing date or a negative strike price leaves its field empty, and Ok turns an empty
      // field back into the marker for "none". A strike price of 0 is shown.
      if (r.Ablaufdatum.Tag != kNoDateTag)
        SetItemText(kAblaufdatum, QString::fromStdString(FormatDatum(r.Ablaufdatum)));
      if (r.Bezugskurs >= 0)
        SetItemText(kBezugskurs, QString::fromStdString(FormatFixed(r.Bezugskurs, 10, 2)));
    }
  }

  // Only record_ changes here. Cancelling the entry dialog afterwards drops the new memo too.
  void EditMemo() {
    MemoDialog memo(this, record_.Notiz);
    if (memo.Execute() == cmd::kOk) record_.Notiz = memo.Notiz();
  }

  // Every check runs; the last one that fails gets the focus.
  void Ok() {
    // Checks fill a copy, so a refused OK leaves record_ as it was and the next attempt starts
    // from it again.
    PapierRecord r = record_;
    int error = 0;
    // The failing control's number doubles as the error code, with 0 for none. A text that cannot
    // be converted leaves the field at its old value.
    auto take = [&](int id, std::string& field) {
      if (std::optional<std::string> bytes = ToCp1252(ItemText(id)))
        field = *bytes;
      else
        error = id;
    };
    take(kName, r.Name);
    // Skipped when the name could not be converted, since r.Name then still holds the old one. A
    // record may keep its own name: while record 7 is changed, a match at 7 passes and a match at
    // 3 is refused.
    if (error == 0) {
      if (r.Name.empty()) {
        error = kName;
      } else if (std::optional<FoundSecurity> found = FindSecurityByName(home_, r.Name);
                 found && (!position_ || found->index != *position_)) {
        RunMessageDialog(this, kBekannterName);
        error = kName;
      }
    }
    take(kKennummer, r.Kennummer);
    take(kBoersenplatz, r.Boersenplatz);
    take(kWaehrung, r.Waehrung);
    if (IsFund(r.Art)) {
      const std::optional<long> aufschlag = ParseInteger(ItemText(kAufschlag).toStdString());
      // The limits also make the cast to one byte lossless: 99 is accepted, 100 is not.
      if (!aufschlag || *aufschlag < 0 || *aufschlag > 99)
        error = kAufschlag;
      else
        r.Ausgabeaufschlag = static_cast<std::uint8_t>(*aufschlag);
      for (std::uint8_t k = 0; k < 3; ++k)
        if (IsChecked(kFondartFirstRadio + k)) r.Fondart = k;
    }
    if (IsWarrant(r.Art)) {
      const QString datum = ItemText(kAblaufdatum).trimmed();
      if (datum.isEmpty()) {
        r.Ablaufdatum = Datum{kNoDateTag, 0, 0};
      } else {
        const Datum d = ParseDatum(datum.toStdString(), /*strict=*/false);
        // An open date is refused like an invalid one; having no expiry date is expressed by an
        // empty field alone.
        if (IsInvalidDatum(d) || IsOpenDatum(d))
          error = kAblaufdatum;
        else
          r.Ablaufdatum = d;
      }
      const QString kurs = ItemText(kBezugskurs).trimmed();
      if (kurs.isEmpty()) {
        r.Bezugskurs = kEmptyReal;
      } else {
        // The strike price takes only "." as its decimal point.
        const std::optional<double> v = kurs.contains(',') ? std::nullopt : ParseNumber(kurs.toStdString());
        if (!v || !FitsReal6(*v))
          error = kBezugskurs;
        else
          r.Bezugskurs = *v;
      }
      auto* combo = Control<QComboBox>(kBezugspapier);
      // The combo box holds names only, so the number is looked up again by name. It stays -1 when
      // nothing is selected or the name is no longer found.
      r.Bezugspapier = -1;
      if (combo->currentIndex() >= 0) {
        if (std::optional<std::string> name = ToCp1252(combo->currentText()))
          if (std::optional<FoundSecurity> found = FindSecurityByName(home_, *name))
            r.Bezugspapier = found->record.Nummer;
      }
    }
    // Nothing has been written up to here, so the user can correct the field and press OK again.
    if (error != 0) {
      Beep();
      FocusItem(error);
      return;
    }
    Hourglass hourglass;
    std::uint32_t position = 0;
    if (position_) {
      position = *position_;
      ChangeSecurity(home_, position, r);
    } else {
      // The count before the creation is the 0-based place of the new record: with 12 records
      // stored it goes to 12 and the dialog returns 1012.
      position = CountSecurities(home_);
      // The caller checked the limit; a security added meanwhile elsewhere must not get a number
      // beyond the last one.
      if (position >= kMaxSecurities) {
        RunMessageDialog(this, kZuvielePapiere);
        EndDialog(cmd::kCancel);
        return;
      }
      CreateSecurity(home_, r);
    }
    // The base keeps positions apart from the other results: position 2 returns 1002 and cannot be
    // taken for a cancel, which is 2.
    EndDialog(kSecurityWrittenBase + static_cast<int>(position));
  }

  const DataHome& home_;
  PapierRecord record_;
  std::optional<std::uint32_t> position_;
};

}  // namespace

std::optional<int> ChooseKind(QWidget* owner, int kind, int help_context) {
  KindDialog dialog(owner, kind, help_context);
  if (dialog.Execute() != cmd::kOk) return std::nullopt;
  return dialog.Chosen();
}

// The clamp keeps the cast within the values of PapierArt. Passing no position makes the dialog
// create a record.
int NewSecurity(QWidget* owner, const DataHome& home, int kind, const std::string& proposed_name) {
  PapierRecord record =
      NewPapierRecord(static_cast<PapierArt>(std::clamp(kind, 0, kPapierArtCount - 1)), proposed_name);
  SecurityDialog dialog(owner, home, std::move(record), std::nullopt);
  return dialog.Execute();
}

int ChangeSecurity(QWidget* owner, const DataHome& home, int position) {
  const auto at = static_cast<std::uint32_t>(position);
  PapierRecord record = ReadSecurity(home, at);
  for (;;) {
    // The dialog gets a copy of the record, so nothing typed in one round reaches the next.
    SecurityDialog dialog(owner, home, record, at);
    const int result = dialog.Execute();
    if (result != kTypAendern) return result;
    // The kind dialog offers the stored kind, also when a kind was chosen before in this change;
    // the new kind starts from the record as stored, and what was typed before is discarded.
    record = ReadSecurity(home, at);
    std::optional<int> kind = ChooseKind(owner, record.Art, kHelpChange);
    // Cancelling the choice of kind ends the whole change, without a return to the entry dialog.
    if (!kind) return cmd::kCancel;
    // Only the kind differs from the stored record; the next round shows the matching form, and
    // the file changes only with its OK.
    record.Art = static_cast<std::uint8_t>(*kind);
  }
}

// To be asked before NewSecurity, so that nobody fills in a form in vain; Ok checks the limit once
// more before it writes.
bool RefuseWhenTooManySecurities(QWidget* owner, const DataHome& home) {
  if (CountSecurities(home) < kMaxSecurities) return false;
  RunMessageDialog(owner, kZuvielePapiere);
  return true;
}

}  // namespace tresolin
