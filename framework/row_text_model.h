// The rows of a long list box as a model for a QListView. Row n's text is made only when a view
// (or a screen reader, or a search by typing) asks for it, so a list of many thousand rows is
// ready at once and only the rows on screen are ever formatted. Each row is one plain text.
#pragma once

#include <QAbstractListModel>
#include <functional>

class QListView;

namespace tresolin {

class RowTextModel : public QAbstractListModel {
 public:
  using RowText = std::function<QString(int row)>;
  RowTextModel(int rows, RowText text, QObject* parent = nullptr);

  // A flat list answers for its indexes without asking itself for its size through two virtual
  // calls: a view walks every row's index each time it lays out the list.
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  int rows_;
  RowText text_;
};

// Gives `view` the rows 0 .. rows - 1 of `text` (the model belongs to the view). All rows are of
// one height, so the view never measures rows it does not show.
void SetRowTexts(QListView* view, int rows, RowTextModel::RowText text);

}  // namespace tresolin
