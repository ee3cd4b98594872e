/*
 * Asks for a name with a proposal already filled in, and accepts OK only when the name holds more
 * than blanks.
 */
#include "btx/ui/description_name_dialog.h"

#include "framework/beep.h"
#include "framework/commands.h"
#include "ui_BTX_BESCHR_SPEICHERN.h"

namespace tresolin {

DescriptionNameDialog::DescriptionNameDialog(QWidget* parent, const QString& name)
    : Dialog("BTX_BESCHR_SPEICHERN", parent, kHelpContext) {
  Ui::BTX_BESCHR_SPEICHERN ui;
  SetUp(ui);
  SetItemText(kName, name);
  FocusItem(kName);
}

const MessageMap<DescriptionNameDialog>& DescriptionNameDialog::Map() {
  static const MessageMap<DescriptionNameDialog> map{
      {{cmd::kOk, Notify::Clicked, &DescriptionNameDialog::Ok}}};
  return map;
}

bool DescriptionNameDialog::Dispatch(int id, tresolin::Notify what) {
  return Map().Dispatch(*this, id, what);
}

// OK is mapped here so that the dialog can stay open on a refusal. A name of three blanks trims to
// nothing and is refused; the trim serves this test only.
void DescriptionNameDialog::Ok() {
  // An empty name is no name.
  if (Name().trimmed().isEmpty()) {
    Beep();
    FocusItem(kName);
    return;
  }
  EndDialog(cmd::kOk);
}

}  // namespace tresolin
