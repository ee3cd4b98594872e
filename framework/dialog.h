// Base of every dialog of the program. A dialog is built from its resource (a .ui file named after
// it, whose controls carry their numeric id in the dynamic property "id"), finds its controls by
// id, and binds control notifications to handler methods in one table per dialog class:
//
//   const MessageMap<DatumDialog>& DatumDialog::Map() {
//     static const MessageMap<DatumDialog> map{{
//         {1, Notify::Clicked, &DatumDialog::Ok},
//     }};
//     return map;
//   }
//   bool DatumDialog::Dispatch(int id, Notify what) { return Map().Dispatch(*this, id, what); }
//
// Without a handler, button 1 ends the dialog with 1, button 2 (and Escape) with 2, and button
// 998 opens the help at the dialog's context number.
#pragma once

#include <QDialog>
#include <QFont>
#include <QHash>
#include <initializer_list>
#include <vector>

class QLineEdit;
class QPlainTextEdit;

namespace tresolin {

enum class Notify {
  Clicked,        // a button, check box, radio button or static text
  DoubleClicked,  // a list box entry
  SelChange,      // the selection of a list box or drop-down list changed by the user
  Changed,        // the text of an edit changed by the user
  Scroll,         // a scroll bar moved
};

template <class D>
struct MessageMapEntry {
  int id;
  Notify what;
  void (D::*handler)();
};

template <class D>
class MessageMap {
 public:
  MessageMap(std::initializer_list<MessageMapEntry<D>> entries) : entries_(entries) {}
  bool Dispatch(D& dialog, int id, Notify what) const {
    for (const auto& e : entries_) {
      if (e.id == id && e.what == what) {
        (dialog.*e.handler)();
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<MessageMapEntry<D>> entries_;
};

class Dialog : public QDialog {
  Q_OBJECT
 public:
  // help_context: the topic that button 998 opens (0: the help index).
  Dialog(const QString& resource_name, QWidget* parent, int help_context = 0);

  QString ResourceName() const { return objectName(); }
  int HelpContext() const { return help_context_; }
  // Runs the dialog modally; returns the result code given to EndDialog.
  int Execute();
  void EndDialog(int result) { done(result); }

  // Controls by id; nullptr when the dialog has no such control.
  QWidget* Item(int id) const { return items_.value(id, nullptr); }
  template <class T>
  T* Control(int id) const {
    return qobject_cast<T*>(Item(id));
  }
  QList<int> ItemIds() const { return items_.keys(); }

  QString ItemText(int id) const;
  void SetItemText(int id, const QString& text);
  bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);
  void EnableItem(int id, bool enabled);
  void FocusItem(int id);
  // A static text that shows a value is named by its caption and its value ("Erfaßte Papiere: 3"):
  // its name is all a screen reader reads of it. SetItemText keeps the name up with the value. A
  // label whose buddy is a static text of the resource names it so on its own.
  void NameValueByCaption(int id, const QString& caption);
  // Sends a notification as if the user had caused it (used by the keyboard paths and by tests).
  void SendNotify(int id, tresolin::Notify what);

  // The width the window's title bar needs for the whole caption: its text in the title font, the
  // icon and the bar's buttons.
  int CaptionWidth() const;

  // The fixed-pitch font of list boxes that show columns.
  static QFont FixedPitchFont(int pixel_size = 13);
  // The selection of a (read-only) edit as line and columns: 0-based, the end is the position
  // after the last selected character; no selection gives start = end = the cursor.
  struct ColumnSelection {
    int line = -1, start = 0, end = 0;
  };
  static ColumnSelection SelectedColumns(const QLineEdit& edit);
  static ColumnSelection SelectedColumns(const QPlainTextEdit& edit);

 protected:
  // Builds the dialog from its resource's generated form (Ui::<RESOURCE>) and binds the controls.
  // The dialog keeps the resource name it was constructed with as its object name.
  template <class Form>
  void SetUp(Form& form) {
    const QString name = objectName();
    form.setupUi(this);
    setObjectName(name);
    BindControls();
  }
  // Collects the controls and connects their notifications (SetUp does it for a resource's form).
  void BindControls();
  // The dialog's message map; return true when a handler ran.
  virtual bool Dispatch(int id, tresolin::Notify what);
  void reject() override;
  // Widens a dialog narrower than its caption before it shows.
  void showEvent(QShowEvent* event) override;
  // Takes back a maximised or full-screen state that the window manager gave.
  void changeEvent(QEvent* event) override;

 private:
  void Connect(int id, QWidget* w);

  int help_context_;
  QHash<int, QWidget*> items_;
};

}  // namespace tresolin
