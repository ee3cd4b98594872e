#include "framework/row_text_model.h"

#include <QItemSelectionModel>
#include <QListView>

namespace tresolin {

RowTextModel::RowTextModel(int rows, RowText text, QObject* parent)
    : QAbstractListModel(parent), rows_(rows), text_(std::move(text)) {}

int RowTextModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant RowTextModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || index.column() != 0) return {};
  if (role == Qt::DisplayRole) return text_(index.row());
  return {};
}

void SetRowTexts(QListView* view, int rows, RowTextModel::RowText text) {
  view->setUniformItemSizes(true);
  QAbstractItemModel* old_model = view->model();
  QItemSelectionModel* old_selection = view->selectionModel();
  view->setModel(new RowTextModel(rows, std::move(text), view));
  // setModel leaves the old model and its selection model to their owners: the view, when they
  // were set here before.
  if (old_selection != nullptr && old_selection->parent() == view) old_selection->deleteLater();
  if (old_model != nullptr && old_model->parent() == view) old_model->deleteLater();
}

}  // namespace tresolin
