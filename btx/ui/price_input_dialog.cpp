/*
 * Fills the controls once, on construction, and checks nothing itself; the caller reads the typed
 * name and factor back after Execute.
 */
#include "btx/ui/price_input_dialog.h"

#include "btx/ui/btx_messages.h"
#include "framework/cp1252.h"
#include "framework/list_combo.h"
#include "store/core/master_file.h"
#include "ui_BTX_KURSEING.h"

namespace tresolin {

PriceInputDialog::PriceInputDialog(QWidget* parent, const DataHome& home, int start, int end,
                                   const QString& name, const QString& factor)
    : Dialog("BTX_KURSEING", parent, kHelpContext) {
  Ui::BTX_KURSEING ui;
  // SetUp comes first: the control pointers in ui are not usable before it.
  SetUp(ui);
  QStringList names;
  for (const PapierRecord& r : ReadAllSecurities(home)) names << FromCp1252(r.Name);
  ui.combo_101->AddItems(names);
  ui.combo_101->SetMaxLength(static_cast<int>(PapierRecord::kNameCapacity) - 1);
  ui.combo_101->setText(name);
  SetItemText(kStart, QString::number(start));
  SetItemText(kEnd, QString::number(end));
  SetItemText(kFactor, factor);
  // The proposed name is selected so that typing replaces it.
  ui.combo_101->edit()->selectAll();
  ui.combo_101->setFocus();
}

}  // namespace tresolin
