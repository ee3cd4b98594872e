#include "framework/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>

#include "framework/clickable_label.h"
#include "framework/commands.h"
#include "framework/help.h"
#include "framework/list_combo.h"
#include "framework/modal.h"
#include "framework/picture_button.h"
#include "framework/runtime_error.h"
#include "framework/widget_behaviours.h"

namespace tresolin {

Dialog::Dialog(const QString& resource_name, QWidget* parent, int help_context)
    : QDialog(parent), help_context_(help_context) {
  setObjectName(resource_name);
  // A dialog is moved and closed, never minimised or maximised: a title bar and a close box only,
  // whatever the platform adds to dialogs by default.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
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
  // The resource names the dialog after itself; keep the resource name as the object name.
  for (QWidget* w : findChildren<QWidget*>()) {
    QVariant id = w->property("id");
    if (!id.isValid()) continue;
    int n = id.toInt();
    items_.insert(n, w);
    if (auto* picture = qobject_cast<PictureButton*>(w)) picture->LoadFaces(n);
    InstallControlBehaviours(*this, w);
    Connect(n, w);
    // Screen readers and automated clients find a control by its label's text.
    if (w->accessibleName().isEmpty()) {
      if (auto* b = qobject_cast<QAbstractButton*>(w)) w->setAccessibleName(QString(b->text()).remove('&'));
    }
  }
  for (QLabel* label : findChildren<QLabel*>()) {
    QWidget* buddy = label->buddy();
    if (buddy == nullptr) continue;
    if (auto* value = qobject_cast<QLabel*>(buddy); value != nullptr && value->property("id").isValid())
      NameValueByCaption(value->property("id").toInt(), label->text());
    else if (buddy->accessibleName().isEmpty())
      buddy->setAccessibleName(label->text().remove('&'));
  }
}

namespace {

constexpr const char* kCaption = "value_caption";

// The caption and the value as a screen reader reads them; the blanks that pad a value for a
// fixed-width font say nothing.
void NameByCaptionAndValue(QLabel& value) {
  const QString caption = value.property(kCaption).toString();
  const QString shown = value.text().trimmed();
  value.setAccessibleName(shown.isEmpty() ? caption : caption + ": " + shown);
}

}  // namespace

void Dialog::NameValueByCaption(int id, const QString& caption) {
  auto* value = Control<QLabel>(id);
  if (value == nullptr) return;
  QString name = QString(caption).remove('&').trimmed();
  if (name.endsWith(':')) name.chop(1);
  value->setProperty(kCaption, name);
  NameByCaptionAndValue(*value);
}

void Dialog::Connect(int id, QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    connect(b, &QAbstractButton::clicked, this, [this, id] { SendNotify(id, tresolin::Notify::Clicked); });
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    connect(l, &QListWidget::itemDoubleClicked, this,
            [this, id] { SendNotify(id, tresolin::Notify::DoubleClicked); });
    // The dialog hears of a new choice once the list has made it. A mouse click makes its entry
    // current before it chooses it: told of the new current entry, a dialog saw it unchosen and
    // greyed its buttons, and heard nothing of the choice that followed. A move of the current
    // entry alone still counts where nothing is chosen (a list emptied, or opened unchosen).
    connect(l, &QListWidget::itemSelectionChanged, this,
            [this, id] { SendNotify(id, tresolin::Notify::SelChange); });
    connect(l, &QListWidget::currentRowChanged, this, [this, id, l] {
      if (l->selectedItems().isEmpty()) SendNotify(id, tresolin::Notify::SelChange);
    });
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
  bool handled = true;
  ReportFaultsOf([&] { handled = Dispatch(id, what); }, this);
  if (handled) return;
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

int Dialog::CaptionWidth() const {
  // The window manager draws the title, in a font Qt cannot ask for; the desktop's title font for
  // windows inside windows is the closest, and bold, as most window managers draw titles, so a
  // plainer face fits all the more. Beside the text the bar holds the icon and up to three buttons
  // (close, maximise, minimise), each about as wide as the bar is high, and half a bar of padding.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const int bar =
      std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), QFontMetrics(font).height());
  return QFontMetrics(font).horizontalAdvance(windowTitle()) + 4 * bar + bar / 2;
}

void Dialog::showEvent(QShowEvent* event) {
  // A dialog narrower than its caption shows it cut in the title bar ("Datum…geben"). The room
  // it lacks goes to the right of its controls, so they keep their places and sizes.
  if (const int lacking = CaptionWidth() - width(); lacking > 0) {
    if (QLayout* l = layout()) {
      QMargins margins = l->contentsMargins();
      margins.setRight(margins.right() + lacking);
      l->setContentsMargins(margins);
    }
    resize(width() + lacking, height());
  }
  QDialog::showEvent(event);
}

void Dialog::changeEvent(QEvent* event) {
  // Some window managers maximise any window, whatever it asks for (openbox on a double click on the
  // title bar, or with a maximise button it draws anyway); a dialog's controls keep their places and
  // would sit in a corner of the screen. Minimising is left to the manager: it takes the whole
  // program with the dialog, and brings both back together.
  constexpr Qt::WindowStates kSpread = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (event->type() == QEvent::WindowStateChange && (windowState() & kSpread))
    QTimer::singleShot(0, this, [this, kSpread] { setWindowState(windowState() & ~kSpread); });
  QDialog::changeEvent(event);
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

namespace {
// An edit's limit holds back what the user types, not a value the program shows: a stored value
// longer than the limit shows in full, and taking the field back does not cut it.
void ShowInEdit(QLineEdit* e, const QString& text) {
  const QVariant kept = e->property("typing_limit");
  const int limit = kept.isValid() ? kept.toInt() : e->maxLength();
  e->setProperty("typing_limit", limit);
  e->setMaxLength(std::max(limit, static_cast<int>(text.size())));
  e->setText(text);
}
}  // namespace

void Dialog::SetItemText(int id, const QString& text) {
  QWidget* w = Item(id);
  if (auto* e = qobject_cast<QLineEdit*>(w))
    ShowInEdit(e, text);
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
    pe->setPlainText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(text);
    if (l->property(kCaption).isValid()) NameByCaptionAndValue(*l);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w))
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
