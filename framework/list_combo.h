// A combo box whose list is always visible below its edit field. Typing selects the first entry
// that begins with the text; choosing an entry puts it into the edit field.
#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;

namespace tresolin {

class ListCombo : public QWidget {
  Q_OBJECT
 public:
  explicit ListCombo(QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }
  QListWidget* list() const { return list_; }

  // Entries are kept in the list's own alphabetical order when sorted (the default).
  void SetSorted(bool sorted);
  void AddItems(const QStringList& items);
  void Clear();
  QString text() const;
  void setText(const QString& text);
  // Limits the edit field to n characters.
  void SetMaxLength(int n);

 signals:
  void textEdited(const QString& text);  // typed by the user
  void selectionChanged();               // an entry was chosen
  void doubleClicked();

 private:
  QLineEdit* edit_;
  QListWidget* list_;
};

}  // namespace tresolin
