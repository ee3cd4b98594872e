/*
 * Lets the user select a stretch of a text line and turns it into the entry's date. The work is
 * done on copy_, so the caller's entry stays untouched until the caller fetches entry() after OK.
 * Each successful mark runs Refresh, which shows the marked columns and enables OK once the copy
 * is complete.
 */
#include "btx/ui/date_mark_dialog.h"

#include <QLineEdit>

#include "btx/ui/btx_messages.h"
#include "btx/ui/line_marks.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "ui_BTX_BESCHR_DATUM.h"

namespace tresolin {

DateMarkDialog::DateMarkDialog(QWidget* parent, const std::string& line, const ZeilenEintrag& entry)
    : Dialog("BTX_BESCHR_DATUM", parent, kHelpContext), line_(line), copy_(entry) {
  Ui::BTX_BESCHR_DATUM ui;
  SetUp(ui);
  SetUpLineText(*this, kLineText, line_);
  Refresh();
}

const MessageMap<DateMarkDialog>& DateMarkDialog::Map() {
  static const MessageMap<DateMarkDialog> map{{{kMark, Notify::Clicked, &DateMarkDialog::Mark}}};
  return map;
}

bool DateMarkDialog::Dispatch(int id, tresolin::Notify what) { return Map().Dispatch(*this, id, what); }

void DateMarkDialog::Refresh() {
  ShowField(*this, kStart, kEnd, kText, line_, copy_.KursStart, copy_.KursEnde);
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
  // Whatever the outcome, the focus returns to the line so that other columns can be selected at
  // once.
  Control<QLineEdit>(kLineText)->setFocus();
}

}  // namespace tresolin
