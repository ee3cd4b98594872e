/*
 * Rebuilds the dialog each round with the text last typed, until that text parses or the dialog
 * ends without OK.
 */
#include "framework/ask_datum.h"

#include "framework/commands.h"
#include "ui_DATUM_EINGEBEN.h"

namespace tresolin {

DatumDialog::DatumDialog(QWidget* parent, const QString& text) : Dialog("DATUM_EINGEBEN", parent) {
  // The form may go out of scope after SetUp: the dialog owns the widgets and finds them by id.
  Ui::DATUM_EINGEBEN ui;
  SetUp(ui);
  SetItemText(kEdit, text);
  FocusItem(kEdit);
}

Datum AskDatum(QWidget* parent, const Datum& start) {
  QString text = start.Jahr == 0 ? QString() : QString::fromStdString(FormatDatum(start));
  for (;;) {
    DatumDialog dialog(parent, text);
    if (dialog.Execute() != cmd::kOk) return Datum{0, 0, 0};
    text = dialog.ItemText(DatumDialog::kEdit);
    Datum d = ParseDatum(text.toLatin1().toStdString(), /*strict=*/true);
    if (IsOpenDatum(d)) return OpenStartDatum();
    if (!IsInvalidDatum(d)) return d;
  }
}

}  // namespace tresolin
