/*
 * Keeps an edit field and a list in step in both directions: typed text moves the list's current
 * row, and a row chosen in the list is copied into the edit. Both directions end in a signal of
 * the widget itself.
 */
#include "framework/list_combo.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tresolin {

ListCombo::ListCombo(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  edit_ = new QLineEdit(this);
  list_ = new QListWidget(this);
  list_->setSortingEnabled(true);
  layout->addWidget(edit_);
  layout->addWidget(list_, 1);
  setFocusProxy(edit_);

  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Follow the typing in the list without changing what was typed.
    const QSignalBlocker block(list_);
    // Empty text or text without a match leaves no entry selected.
    list_->clearSelection();
    for (int i = 0; i < list_->count(); ++i) {
      if (!text.isEmpty() && list_->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
        // Unblocked, this would run the currentRowChanged handler below, and typing "ab" would
        // turn into a full entry such as "Abc".
        list_->setCurrentRow(i);
        list_->scrollToItem(list_->item(i));
        break;
      }
    }
    emit textEdited(text);
  });
  // Needed for a click on the row that typing already made current, where currentRowChanged stays
  // silent.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    edit_->setText(item->text());
    emit selectionChanged();
  });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 means no current entry, as after Clear(); the edit then keeps its text.
    if (row < 0) return;
    edit_->setText(list_->item(row)->text());
    emit selectionChanged();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { emit doubleClicked(); });
}

void ListCombo::SetSorted(bool sorted) { list_->setSortingEnabled(sorted); }
void ListCombo::AddItems(const QStringList& items) { list_->addItems(items); }
void ListCombo::Clear() { list_->clear(); }
QString ListCombo::text() const { return edit_->text(); }
// QLineEdit::setText emits no textEdited, so the list does not follow.
void ListCombo::setText(const QString& text) { edit_->setText(text); }
void ListCombo::SetMaxLength(int n) { edit_->setMaxLength(n); }

}  // namespace tresolin
