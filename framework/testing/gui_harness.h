// The harness of the GUI tests: one application object for the test program, and a dialog driver
// that answers modal dialogs by resource name the way a user would. A modal dialog that no step
// expects fails the test and is cancelled, so a test never hangs on it.
#pragma once

#include <QDialog>
#include <QMdiSubWindow>
#include <QString>
#include <deque>
#include <functional>

#include "framework/modal.h"

namespace tresolin::testing {

// Creates the application object on first use (offscreen platform when none is set). A modal
// window that stays unanswered for five seconds fails the test and is closed.
void EnsureApplication();

// Runs the event loop until `done` holds or `ms` milliseconds have passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int ms = 2000);
// Lets posted events run.
void ProcessEvents(int ms = 0);
// The user maximises (or restores) a child window with a double click on its caption: the pointer
// comes to rest on the caption, right of the window's icon and left of its buttons, and clicks twice.
void DoubleClickCaption(QMdiSubWindow* sub);

class DialogDriver : public ModalObserver {
 public:
  using Answer = std::function<void(QDialog&)>;
  DialogDriver();
  ~DialogDriver() override;  // a step that never came fails the test

  // The next modal dialog must be `resource_name`; `answer` sets its controls and ends it.
  DialogDriver& Expect(const QString& resource_name, Answer answer);
  int Pending() const { return static_cast<int>(steps_.size()); }
  QStringList Seen() const { return seen_; }

  void DialogShown(QDialog& dialog) override;

  // Answers built from steps a user takes.
  static QWidget* Item(QDialog& dialog, int id);
  // The control `id` as the class it is, or null.
  template <class T>
  static T* Control(QDialog& dialog, int id) {
    return qobject_cast<T*>(Item(dialog, id));
  }
  // The entries of list box `list_id`, top to bottom.
  static QStringList ListTexts(QDialog& dialog, int list_id);
  static void SetText(QDialog& dialog, int id, const QString& text);
  static QString Text(QDialog& dialog, int id);
  static void Press(QDialog& dialog, int id);
  // A double click on the entry `entry` of list box `list_id`, where the entry is shown.
  static void DoubleClick(QDialog& dialog, int list_id, const QString& entry);
  static Answer PressButton(int id);
  static Answer TypeAndPress(int edit_id, const QString& text, int button_id);
  // The first click into the list `list_id` of a dialog just shown, on the entry in `row`, while
  // the focus is on another control (Tab takes it off the list when the dialog gave it there).
  static void FirstClickOnEntry(QDialog& dialog, int list_id, int row);

 private:
  struct Step {
    QString name;
    Answer answer;
  };
  std::deque<Step> steps_;
  QStringList seen_;
  ModalObserver* previous_;
};

// Counts beeps while alive.
class BeepCounter {
 public:
  BeepCounter();
  ~BeepCounter();
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// Records "the program ends" instead of ending the test program.
class ProgramEndRecorder {
 public:
  ProgramEndRecorder();
  ~ProgramEndRecorder();
  bool ended() const { return code_ >= 0; }
  int code() const { return code_; }

 private:
  int code_ = -1;
};

}  // namespace tresolin::testing
