/*
 * Fills controls that the mark dialogs have in common; it works only on the dialog passed in and
 * keeps no state.
 */
#include "btx/ui/line_marks.h"

#include <QLineEdit>

#include "btx/core/btx_records.h"
#include "btx/core/captured_text.h"
#include "btx/ui/btx_messages.h"
#include "framework/cp1252.h"

namespace tresolin {

QString NotSetText() { return QStringLiteral("--------"); }

void ShowField(Dialog& d, int start_id, int end_id, int text_id, const std::string& line, std::uint8_t start,
               std::uint8_t end) {
  // start alone decides: at kColumnNotSet all three items show the marks, end is ignored and
  // CutField is not called.
  const bool set = start != kColumnNotSet;
  d.SetItemText(start_id, set ? QString::number(start) : NotSetText());
  d.SetItemText(end_id, set ? QString::number(end) : NotSetText());
  d.SetItemText(text_id, set ? FromCp1252(CutField(line, start, end)) : NotSetText());
}

void SetUpLineText(Dialog& d, int id, const std::string& line) {
  auto* edit = d.Control<QLineEdit>(id);
  edit->setFont(Dialog::FixedPitchFont());
  edit->setText(FromCp1252(line));
  // setText leaves the cursor at the end, which would scroll a long line to its tail.
  edit->setCursorPosition(0);
  edit->setFocus();
}

}  // namespace tresolin
