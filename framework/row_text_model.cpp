#include "framework/row_text_model.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace tresolin {

namespace {

// Draws a row that is one plain text as the style's item drawing does (panel, text, focus frame),
// but lays the text out once. The style lays out every row's text several times over to place it
// (for the text's rectangle, for eliding, for drawing), which made painting a screenful of rows
// cost more than all other painting of a dialog. A text too wide for its row goes to the style,
// which elides it.
class PlainRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text_rect = opt.rect.adjusted(margin, 0, -margin, 0);

    QTextOption text_option;
    text_option.setWrapMode(QTextOption::ManualWrap);
    text_option.setTextDirection(opt.direction);
    text_option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(text_option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(text_rect.width());
    const bool one_line = !line.isValid() || !layout.createLine().isValid();
    layout.endLayout();
    if (opt.features != QStyleOptionViewItem::HasDisplay || !one_line ||
        (line.isValid() && line.naturalTextWidth() > text_rect.width())) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                       : !(opt.state & QStyle::State_Active) ? QPalette::Inactive
                                                                             : QPalette::Normal;
    painter->setPen(opt.palette.color(
        group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    if (line.isValid()) {
      qreal y = text_rect.top();
      if (opt.displayAlignment & Qt::AlignVCenter)
        y += (text_rect.height() - line.height()) / 2;
      else if (opt.displayAlignment & Qt::AlignBottom)
        y += text_rect.height() - line.height();
      layout.draw(painter, QPointF(text_rect.left(), y));
    }
    if (opt.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(opt);
      focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
      focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
      focus.backgroundColor = opt.palette.color(
          group, (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
  }
};

}  // namespace

RowTextModel::RowTextModel(int rows, RowText text, QObject* parent)
    : QAbstractListModel(parent), rows_(rows), text_(std::move(text)) {}

QModelIndex RowTextModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || column != 0 || row < 0 || row >= rows_) return {};
  return createIndex(row, 0);
}

int RowTextModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant RowTextModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || index.column() != 0) return {};
  if (role == Qt::DisplayRole) return text_(index.row());
  return {};
}

void SetRowTexts(QListView* view, int rows, RowTextModel::RowText text) {
  view->setUniformItemSizes(true);
  if (dynamic_cast<PlainRowDelegate*>(view->itemDelegate()) == nullptr)
    view->setItemDelegate(new PlainRowDelegate(view));
  QAbstractItemModel* old_model = view->model();
  QItemSelectionModel* old_selection = view->selectionModel();
  view->setModel(new RowTextModel(rows, std::move(text), view));
  // setModel leaves the old model and its selection model to their owners: the view, when they
  // were set here before.
  if (old_selection != nullptr && old_selection->parent() == view) old_selection->deleteLater();
  if (old_model != nullptr && old_model->parent() == view) old_model->deleteLater();
}

}  // namespace tresolin
