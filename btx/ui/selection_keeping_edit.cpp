#include "btx/ui/selection_keeping_edit.h"

#include <QFocusEvent>

namespace tresolin {

SelectionKeepingEdit::SelectionKeepingEdit(QWidget* parent) : QLineEdit(parent) {}

void SelectionKeepingEdit::focusOutEvent(QFocusEvent* event) {
  const int start = selectionStart();
  const int length = static_cast<int>(selectedText().size());
  QLineEdit::focusOutEvent(event);
  if (start >= 0 && length > 0) setSelection(start, length);
}

void SelectionKeepingEdit::focusInEvent(QFocusEvent* event) {
  // Coming back by Tab or mnemonic keeps the marked field instead of selecting the whole line.
  const int start = selectionStart();
  const int length = static_cast<int>(selectedText().size());
  QLineEdit::focusInEvent(event);
  if (start >= 0 && length > 0) setSelection(start, length);
}

}  // namespace tresolin
