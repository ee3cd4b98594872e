#include "framework/widget_behaviours.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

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

// The dialog's one filter of a kind, made when its first control needs it.
template <class Filter>
QObject* SharedFilter(QWidget& dialog) {
  if (QObject* f = dialog.findChild<QObject*>(Filter::kName, Qt::FindDirectChildrenOnly)) return f;
  return new Filter(&dialog);
}

}  // namespace

void InstallControlBehaviours(QWidget& dialog, QWidget* control) {
  if (qobject_cast<QAbstractButton*>(control) != nullptr)
    control->installEventFilter(SharedFilter<ImmediateMnemonics>(dialog));
  if (qobject_cast<QAbstractItemView*>(control) != nullptr)
    control->installEventFilter(SharedFilter<UnchosenListFocus>(dialog));
}

void SelectableWhenPointedAt(QLabel* label) {
  const Qt::TextInteractionFlags flags = label->textInteractionFlags();
  if (!(flags & Qt::TextSelectableByMouse) || (flags & Qt::TextSelectableByKeyboard)) return;
  // Without the flags it takes no focus either (a focusable label builds the document, too);
  // the click that selects gives it back its click focus.
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->installEventFilter(new SelectableOnPointer(label, flags));
}

}  // namespace tresolin
