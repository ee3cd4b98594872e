#include "framework/dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>

#include "framework/clickable_label.h"
#include "framework/commands.h"
#include "framework/help.h"
#include "framework/list_combo.h"
#include "framework/modal.h"
#include "framework/picture_button.h"

namespace tresolin {

namespace {

// A button's letter acts at once, as in the dialogs users know. Qt only presses the button and
// clicks it 100 ms later, so a key typed meanwhile would reach the dialog as it was before: Return
// right after the letter of a radio button took the old choice, and the first letters typed after
// opening a dialog went to the one below it. A letter shared by several controls still only moves
// the focus, which Qt does.
class ImmediateMnemonics : public QObject {
 public:
  static constexpr const char* kName = "immediate_mnemonics";
  explicit ImmediateMnemonics(QObject* parent) : QObject(parent) { setObjectName(kName); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous()) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !button->isEnabled()) return false;
    if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
    button->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    button->click();
    return true;
  }
};

// A list view makes its first entry current when it gets the focus, without choosing it. Then
// the first arrow key of a one-entry list moves nowhere and chooses nothing. With no entry current,
// the first arrow key chooses the first entry, as users expect of a list that opens unchosen.
class UnchosenListFocus : public QObject {
 public:
  static constexpr const char* kName = "unchosen_list_focus";
  explicit UnchosenListFocus(QObject* parent) : QObject(parent) { setObjectName(kName); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* view = qobject_cast<QAbstractItemView*>(watched);
    if (view == nullptr) return false;
    if (event->type() == QEvent::KeyPress) {
      // With no current entry a Qt list takes every move key to its first entry; End goes to the
      // last, as in the lists users know.
      const auto* key = static_cast<QKeyEvent*>(event);
      QAbstractItemModel* model = view->model();
      if (key->key() != Qt::Key_End || view->currentIndex().isValid() || model == nullptr ||
          model->rowCount(view->rootIndex()) == 0)
        return false;
      view->setCurrentIndex(model->index(model->rowCount(view->rootIndex()) - 1, 0, view->rootIndex()));
      return true;
    }
    if (event->type() != QEvent::FocusIn) return false;
    QPointer<QAbstractItemView> guard(view);
    // After Qt's own focus handling, which sets the current entry.
    QTimer::singleShot(0, view, [guard] {
      if (!guard || guard->selectionModel() == nullptr) return;
      QItemSelectionModel* selection = guard->selectionModel();
      if (!selection->hasSelection() && selection->currentIndex().isValid())
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
    return false;
  }
};

// Gives a label back its text interaction when the mouse first enters it (or, failing an enter
// event, first presses on it).
class SelectableOnPointer : public QObject {
 public:
  SelectableOnPointer(QLabel* label, Qt::TextInteractionFlags flags) : QObject(label), flags_(flags) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::MouseButtonPress:
      case QEvent::ContextMenu: {
        auto* label = static_cast<QLabel*>(watched);
        label->removeEventFilter(this);
        label->setTextInteractionFlags(flags_);
        deleteLater();
        return false;  // a press goes on to the label and starts its selection
      }
      default:
        return false;
    }
  }

 private:
  Qt::TextInteractionFlags flags_;
};

}  // namespace

void Dialog::SelectableWhenPointedAt(QLabel* label) {
  const Qt::TextInteractionFlags flags = label->textInteractionFlags();
  if (!(flags & Qt::TextSelectableByMouse) || (flags & Qt::TextSelectableByKeyboard)) return;
  // Without the flags it takes no focus either (a focusable label builds the document, too);
  // the click that selects gives it back its click focus.
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->installEventFilter(new SelectableOnPointer(label, flags));
}

Dialog::Dialog(const QString& resource_name, QWidget* parent, int help_context)
    : QDialog(parent), help_context_(help_context) {
  setObjectName(resource_name);
  // F1 asks for help as the dialog's help button does, wherever the focus is; a dialog without
  // an enabled help button has none to give.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] {
    if (QWidget* help = Item(cmd::kHelpButton); help != nullptr && help->isEnabled())
      SendNotify(cmd::kHelpButton, tresolin::Notify::Clicked);
  });
}

int Dialog::Execute() { return RunModal(*this); }

void Dialog::BindControls() {
  QObject* immediate = findChild<QObject*>(ImmediateMnemonics::kName, Qt::FindDirectChildrenOnly);
  if (immediate == nullptr) immediate = new ImmediateMnemonics(this);
  QObject* unchosen = findChild<QObject*>(UnchosenListFocus::kName, Qt::FindDirectChildrenOnly);
  if (unchosen == nullptr) unchosen = new UnchosenListFocus(this);
  // The resource names the dialog after itself; keep the resource name as the object name.
  for (QWidget* w : findChildren<QWidget*>()) {
    QVariant id = w->property("id");
    if (!id.isValid()) continue;
    int n = id.toInt();
    items_.insert(n, w);
    if (auto* picture = qobject_cast<PictureButton*>(w)) picture->LoadFaces(n);
    if (qobject_cast<QAbstractButton*>(w) != nullptr) w->installEventFilter(immediate);
    if (qobject_cast<QAbstractItemView*>(w) != nullptr) w->installEventFilter(unchosen);
    Connect(n, w);
    // Screen readers and automated clients find a control by its label's text.
    if (w->accessibleName().isEmpty()) {
      if (auto* b = qobject_cast<QAbstractButton*>(w)) w->setAccessibleName(QString(b->text()).remove('&'));
    }
  }
  for (QLabel* label : findChildren<QLabel*>()) {
    if (label->buddy() != nullptr && label->buddy()->accessibleName().isEmpty())
      label->buddy()->setAccessibleName(label->text().remove('&'));
  }
}

void Dialog::Connect(int id, QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    connect(b, &QAbstractButton::clicked, this, [this, id] { SendNotify(id, tresolin::Notify::Clicked); });
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    connect(l, &QListWidget::itemDoubleClicked, this,
            [this, id] { SendNotify(id, tresolin::Notify::DoubleClicked); });
    connect(l, &QListWidget::currentRowChanged, this,
            [this, id] { SendNotify(id, tresolin::Notify::SelChange); });
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    connect(c, &QComboBox::activated, this, [this, id] { SendNotify(id, tresolin::Notify::SelChange); });
    if (c->isEditable())
      connect(c, &QComboBox::editTextChanged, this,
              [this, id] { SendNotify(id, tresolin::Notify::Changed); });
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    connect(e, &QLineEdit::textEdited, this, [this, id] { SendNotify(id, tresolin::Notify::Changed); });
  } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
    // A multi-line edit takes its length limit from the dynamic property "maxLength" of its
    // resource; text beyond it is refused, as the single-line edits do.
    if (const int limit = pe->property("maxLength").toInt(); limit > 0) {
      connect(pe, &QPlainTextEdit::textChanged, pe, [pe, limit] {
        const QString text = pe->toPlainText();
        if (text.size() <= limit) return;
        QTextCursor cursor = pe->textCursor();
        const int pos = std::min<int>(cursor.position(), limit);
        const QSignalBlocker block(pe);
        pe->setPlainText(text.left(limit));
        cursor = pe->textCursor();
        cursor.setPosition(pos);
        pe->setTextCursor(cursor);
      });
    }
    connect(pe, &QPlainTextEdit::textChanged, this,
            [this, id] { SendNotify(id, tresolin::Notify::Changed); });
    connect(pe, &QPlainTextEdit::selectionChanged, this,
            [this, id] { SendNotify(id, tresolin::Notify::SelChange); });
  } else if (auto* cl = qobject_cast<ClickableLabel*>(w)) {
    connect(cl, &ClickableLabel::clicked, this, [this, id] { SendNotify(id, tresolin::Notify::Clicked); });
  } else if (auto* lc = qobject_cast<ListCombo*>(w)) {
    connect(lc, &ListCombo::textEdited, this, [this, id] { SendNotify(id, tresolin::Notify::Changed); });
    connect(lc, &ListCombo::selectionChanged, this,
            [this, id] { SendNotify(id, tresolin::Notify::SelChange); });
    connect(lc, &ListCombo::doubleClicked, this,
            [this, id] { SendNotify(id, tresolin::Notify::DoubleClicked); });
  } else if (auto* s = qobject_cast<QScrollBar*>(w)) {
    connect(s, &QScrollBar::valueChanged, this, [this, id] { SendNotify(id, tresolin::Notify::Scroll); });
  }
}

void Dialog::SendNotify(int id, tresolin::Notify what) {
  if (Dispatch(id, what)) return;
  if (what != tresolin::Notify::Clicked) return;
  if (id == cmd::kOk)
    done(cmd::kOk);
  else if (id == cmd::kCancel)
    done(cmd::kCancel);
  else if (id == cmd::kHelpButton)
    ShowHelpContext(this, help_context_);
}

bool Dialog::Dispatch(int, tresolin::Notify) { return false; }

void Dialog::reject() {
  // Escape and the window's close box act as the cancel button.
  SendNotify(cmd::kCancel, tresolin::Notify::Clicked);
}

QString Dialog::ItemText(int id) const {
  QWidget* w = Item(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) return pe->toPlainText();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* lc = qobject_cast<ListCombo*>(w)) return lc->text();
  if (auto* lw = qobject_cast<QListWidget*>(w))
    return lw->currentItem() ? lw->currentItem()->text() : QString();
  return {};
}

void Dialog::SetItemText(int id, const QString& text) {
  QWidget* w = Item(id);
  if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(text);
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
    pe->setPlainText(text);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(text);
  else if (auto* c = qobject_cast<QComboBox*>(w))
    c->setEditText(text);
  else if (auto* lc = qobject_cast<ListCombo*>(w))
    lc->setText(text);
}

bool Dialog::IsChecked(int id) const {
  auto* b = Control<QAbstractButton>(id);
  return b != nullptr && b->isChecked();
}

void Dialog::SetChecked(int id, bool checked) {
  if (auto* b = Control<QAbstractButton>(id)) b->setChecked(checked);
}

void Dialog::EnableItem(int id, bool enabled) {
  if (QWidget* w = Item(id)) w->setEnabled(enabled);
}

void Dialog::FocusItem(int id) {
  if (QWidget* w = Item(id)) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
  }
}

QFont Dialog::FixedPitchFont(int pixel_size) {
  QFont f("Courier New");
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPixelSize(pixel_size);
  return f;
}

Dialog::ColumnSelection Dialog::SelectedColumns(const QLineEdit& edit) {
  ColumnSelection sel;
  sel.line = 0;
  if (!edit.hasSelectedText()) {
    sel.start = sel.end = edit.cursorPosition();
    return sel;
  }
  sel.start = edit.selectionStart();
  sel.end = sel.start + static_cast<int>(edit.selectedText().size());
  return sel;
}

Dialog::ColumnSelection Dialog::SelectedColumns(const QPlainTextEdit& edit) {
  QTextCursor c = edit.textCursor();
  ColumnSelection sel;
  QTextBlock block = edit.document()->findBlock(c.selectionStart());
  sel.line = block.blockNumber();
  sel.start = c.selectionStart() - block.position();
  // A selection that runs into the next line ends at the end of its first line.
  sel.end = std::min(c.selectionEnd() - block.position(), block.length() - 1);
  return sel;
}

}  // namespace tresolin
