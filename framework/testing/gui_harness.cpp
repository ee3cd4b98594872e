/*
 * Lets tests run the real GUI without a user. EnsureApplication creates the application once and
 * installs an observer that fails on modal dialogs; a DialogDriver takes that observer's place for
 * its lifetime and answers dialogs from a queue of expected names. The answers work on controls
 * through their numeric "id" property and real mouse and key events, so the program's own handlers
 * run. BeepCounter and ProgramEndRecorder hook into global handlers in the same way and clear them
 * when destroyed.
 */
#include "framework/testing/gui_harness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "framework/application.h"
#include "framework/beep.h"
#include "framework/dialog.h"
#include "framework/help.h"
#include "framework/runtime_error.h"

namespace tresolin::testing {
namespace {

// The help button and F1 of a dialog open the topic of its context number: every number a dialog
// of the program carries must have its topic.
void ExpectHelpTopic(QDialog& dialog) {
  // Dialogs of other classes, such as message boxes, give null here and pass unchecked, as does
  // context number 0.
  auto* d = qobject_cast<Dialog*>(&dialog);
  if (d == nullptr || d->HelpContext() == 0 || HasHelpTopic(d->HelpContext())) return;
  ADD_FAILURE() << "dialog " << dialog.objectName().toStdString() << " uses help context " << d->HelpContext()
                << ", which has no help topic";
}

// Without a driver every modal dialog is unexpected.
class RefuseAll : public ModalObserver {
 public:
  void DialogShown(QDialog& dialog) override {
    ExpectHelpTopic(dialog);
    ADD_FAILURE() << "unexpected modal dialog " << dialog.objectName().toStdString();
    // Result 2 is neither Accepted (1) nor Rejected (0), and closing the dialog lets the code that
    // opened it carry on.
    dialog.done(2);
  }
};

RefuseAll g_refuse_all;

// A modal window that did not come through RunModal (a dialog run by hand, a message box of Qt's
// own) is never answered; after a while it fails the test and is closed, so the test goes on.
void WatchForStrayModals() {
  // A QPointer turns null when its window is destroyed, so a later window at the same address is
  // not taken for the old one.
  static QPointer<QWidget> seen;
  static QElapsedTimer since;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    QWidget* modal = QApplication::activeModalWidget();
    // Each change of the active modal window restarts the clock. A window is noted at the first
    // 200 ms tick after it opens and fails at the first tick with at least 5000 ms elapsed.
    if (modal != seen.data()) {
      seen = modal;
      since.start();
      return;
    }
    if (modal == nullptr || since.elapsed() < 5000) return;
    ADD_FAILURE() << "modal window " << modal->objectName().toStdString() << " left unanswered";
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->done(2);
    else
      modal->close();
    // If the window is still open after this, the next tick notes it afresh and gives it another 5
    // seconds.
    seen = nullptr;
  });
  timer->start(200);
}

}  // namespace

void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  // Qt picks its platform plugin while the application object is constructed, so this must come
  // first; a value already set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv for its whole life, hence the statics.
  static int argc = 1;
  static char name[] = "tresolin-test";
  static char* argv[] = {name, nullptr};
  new Application(argc, argv);
  SetModalObserver(&g_refuse_all);
  WatchForStrayModals();
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // wait of 0 ms.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
  return true;
}

void ProcessEvents(int ms) {
  QCoreApplication::processEvents();
  if (ms > 0) QTest::qWait(ms);
  QCoreApplication::processEvents();
}

void DoubleClickCaption(QMdiSubWindow* sub) {
  // The point lies halfway down the title bar plus 2 pixels: a bar 24 pixels high gives y = 14.
  const QPoint title(28, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) / 2 + 2);
  auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, title, sub->mapToGlobal(title), button, held, Qt::NoModifier);
    QApplication::sendEvent(sub, &e);
  };
  // sendEvent bypasses the window system, so the moves and both clicks must be spelled out in the
  // order a real mouse produces them.
  send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

// Drivers may nest: each puts back the observer it found, so they must be destroyed in reverse
// order of creation.
DialogDriver::DialogDriver() : previous_(CurrentModalObserver()) { SetModalObserver(this); }

DialogDriver::~DialogDriver() {
  SetModalObserver(previous_);
  for (const Step& s : steps_)
    ADD_FAILURE() << "expected dialog " << s.name.toStdString() << " never appeared";
}

// Steps are used up in the order they were added, one per appearance; a dialog that comes twice
// needs two.
DialogDriver& DialogDriver::Expect(const QString& resource_name, Answer answer) {
  steps_.push_back({resource_name, std::move(answer)});
  return *this;
}

void DialogDriver::DialogShown(QDialog& dialog) {
  seen_.append(dialog.objectName());
  ExpectHelpTopic(dialog);
  // On a mismatch the expected step stays queued, so it can still match a later dialog; otherwise
  // the destructor reports it as well.
  if (steps_.empty() || steps_.front().name != dialog.objectName()) {
    ADD_FAILURE() << "unexpected modal dialog " << dialog.objectName().toStdString()
                  << (steps_.empty() ? std::string() : ", expected " + steps_.front().name.toStdString());
    dialog.done(2);
    return;
  }
  // The step leaves the queue before its answer runs, because the answer may open another modal
  // dialog. That one re-enters this method and must find the next step in front.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  step.answer(dialog);
  if (dialog.isVisible() && dialog.result() == 0) {
    // An answer must end its dialog; leaving it open would hang the test.
    ADD_FAILURE() << "the answer left " << dialog.objectName().toStdString() << " open";
    dialog.done(2);
  }
}

QWidget* DialogDriver::Item(QDialog& dialog, int id) {
  // The validity check matters for id 0: a widget without the property would convert to 0 and
  // match. Nested children are searched too.
  for (QWidget* w : dialog.findChildren<QWidget*>())
    if (w->property("id").isValid() && w->property("id").toInt() == id) return w;
  return nullptr;
}

QStringList DialogDriver::ListTexts(QDialog& dialog, int list_id) {
  QStringList texts;
  auto* list = Control<QListWidget>(dialog, list_id);
  if (list == nullptr) {
    ADD_FAILURE() << "no list " << list_id << " in " << dialog.objectName().toStdString();
    return texts;
  }
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

void DialogDriver::SetText(QDialog& dialog, int id, const QString& text) {
  QWidget* w = Item(dialog, id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // Typed, so that the dialog sees the same notifications as from a user.
    e->setFocus();
    e->selectAll();
    // Deleting the selection first means that an empty text clears the field, although no key is
    // then typed.
    e->del();
    QTest::keyClicks(e, text);
  } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
    pe->setPlainText(text);
  } else {
    ADD_FAILURE() << "no edit " << id << " in " << dialog.objectName().toStdString();
  }
}

QString DialogDriver::Text(QDialog& dialog, int id) {
  QWidget* w = Item(dialog, id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  // A missing control, or one that is not a line edit, reads as empty without failing the test.
  return {};
}

void DialogDriver::Press(QDialog& dialog, int id) {
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
    // Message boxes have no numbered controls: 1 is their accepting button, any other number
    // the one that refuses. The button is clicked, as a user would.
    const QList<QMessageBox::ButtonRole> roles =
        id == 1 ? QList<QMessageBox::ButtonRole>{QMessageBox::AcceptRole, QMessageBox::YesRole}
                : QList<QMessageBox::ButtonRole>{QMessageBox::RejectRole, QMessageBox::NoRole};
    // A box with only an OK button, for instance, accepts id 1 through its AcceptRole, while id 2
    // finds no button and fails.
    for (QAbstractButton* b : box->buttons()) {
      if (roles.contains(box->buttonRole(b))) {
        QTest::mouseClick(b, Qt::LeftButton);
        return;
      }
    }
    ADD_FAILURE() << "no button for " << id << " in " << dialog.objectName().toStdString();
    return;
  }
  auto* b = qobject_cast<QAbstractButton*>(Item(dialog, id));
  if (b == nullptr) {
    ADD_FAILURE() << "no button " << id << " in " << dialog.objectName().toStdString();
    return;
  }
  // A disabled button ignores clicks, so the cause is reported here rather than left to show up
  // later as a dialog that stayed open.
  if (!b->isEnabled()) {
    ADD_FAILURE() << "button " << id << " is disabled";
    return;
  }
  QTest::mouseClick(b, Qt::LeftButton);
}

void DialogDriver::DoubleClick(QDialog& dialog, int list_id, const QString& entry) {
  auto* list = qobject_cast<QListWidget*>(Item(dialog, list_id));
  if (list == nullptr) {
    ADD_FAILURE() << "no list " << list_id << " in " << dialog.objectName().toStdString();
    return;
  }
  const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
  if (found.isEmpty()) {
    ADD_FAILURE() << "no entry " << entry.toStdString() << " in list " << list_id;
    return;
  }
  // Scrolling must come before the rectangle is taken: it is in viewport coordinates, and an entry
  // out of view would put the click outside the viewport.
  list->scrollToItem(found.first());
  // QTest's double click is the second click alone (the double-click event and its release).
  const QPoint at = list->visualItemRect(found.first()).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void DialogDriver::FirstClickOnEntry(QDialog& dialog, int list_id, int row) {
  // The cast to the base class admits a QListView on a model as well as a QListWidget. Rows count
  // from 0: with 5 rows, 4 is the last one and 5 fails.
  auto* list = qobject_cast<QAbstractItemView*>(Item(dialog, list_id));
  if (list == nullptr || list->model() == nullptr || row >= list->model()->rowCount(list->rootIndex())) {
    ADD_FAILURE() << "no entry " << row << " in list " << list_id << " of "
                  << dialog.objectName().toStdString();
    return;
  }
  QApplication::setActiveWindow(&dialog);  // the offscreen platform has no window manager to do it
  // The focus is moved off the list first, so that the click below is also the one that brings the
  // focus to it.
  if (list->hasFocus()) QTest::keyClick(list, Qt::Key_Tab);
  if (list->hasFocus()) ADD_FAILURE() << "Tab left the focus on list " << list_id;
  const QModelIndex entry = list->model()->index(row, 0, list->rootIndex());
  list->scrollTo(entry);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(entry).center());
}

DialogDriver::Answer DialogDriver::PressButton(int id) {
  return [id](QDialog& d) { Press(d, id); };
}

DialogDriver::Answer DialogDriver::TypeAndPress(int edit_id, const QString& text, int button_id) {
  // The answer runs only when the dialog appears, so it captures copies; references to the
  // parameters would dangle by then.
  return [=](QDialog& d) {
    SetText(d, edit_id, text);
    Press(d, button_id);
  };
}

BeepCounter::BeepCounter() {
  // The observer holds this object's address, so the destructor has to remove it. It sets an empty
  // one, not the previous one, so counters do not nest.
  SetBeepObserver([this] { ++count_; });
}
BeepCounter::~BeepCounter() { SetBeepObserver({}); }

ProgramEndRecorder::ProgramEndRecorder() {
  // While this handler is set, EndProgram records the code and returns, so the test process
  // survives and the code after the call runs on.
  SetProgramEndHandler([this](int code) { code_ = code; });
}
// An empty handler brings back the default, under which EndProgram exits the process.
ProgramEndRecorder::~ProgramEndRecorder() { SetProgramEndHandler({}); }

}  // namespace tresolin::testing
