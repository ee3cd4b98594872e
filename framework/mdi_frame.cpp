#include "framework/mdi_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

#include "controls/status_bar.h"
#include "controls/tool_bar.h"
#include "framework/commands.h"
#include "framework/mdi_child.h"
#include "framework/runtime_error.h"

namespace tresolin {
namespace {

// The client area leaves its layout and its painting to the frame.
class ClientWidget : public QWidget {
 public:
  ClientWidget(QWidget* parent, std::function<void(QSize)> on_resize,
               std::function<void(QPainter&, QSize)> on_paint)
      : QWidget(parent), on_resize_(std::move(on_resize)), on_paint_(std::move(on_paint)) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { on_resize_(size()); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    on_paint_(p, size());
  }

 private:
  std::function<void(QSize)> on_resize_;
  std::function<void(QPainter&, QSize)> on_paint_;
};

// Greyed menu items can be highlighted, by mouse and by the arrow keys, so that their help text
// tells what they would do; choosing one still does nothing. A highlighted greyed item shows the
// highlight bar with its text still grey, so the user sees where the keys are.
class MenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item != nullptr && (item->state & State_Selected) &&
        !(item->state & State_Enabled)) {
      painter->fillRect(item->rect, item->palette.brush(QPalette::Active, QPalette::Highlight));
      QStyleOptionMenuItem unselected(*item);
      unselected.state &= ~State_Selected;
      // Light grey on the bar, without the etched shadow of greyed text on the menu's background.
      for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        unselected.palette.setColor(QPalette::Disabled, role, QColor(200, 200, 200));
      unselected.palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
      QProxyStyle::drawControl(element, &unselected, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

MdiFrame::MdiFrame(const QString& caption) {
  setWindowTitle(caption);
  client_ = new ClientWidget(
      this, [this](QSize size) { LayoutClient(size); },
      [this](QPainter& p, QSize size) { PaintClient(p, size); });
  setCentralWidget(client_);
  tools_ = new ToolBar(client_);
  status_ = new StatusBar(client_);
  mdi_area_ = new QMdiArea(client_);
  mdi_area_->setBackground(QColor(128, 128, 128));
  connect(mdi_area_, &QMdiArea::subWindowActivated, this, &MdiFrame::SubWindowActivated);
  menu_style_ = new MenuStyle;
  menu_style_->setParent(this);
  // The menu bar reports every highlighted entry: its own titles and the items of each popup it
  // opened, whether by mouse or by keys. Titles and the window list carry no command: no text.
  connect(menuBar(), &QMenuBar::hovered, this,
          [this](QAction* a) { emit MenuItemHighlighted(a != nullptr ? a->data().toInt() : 0); });
}

MdiFrame::~MdiFrame() {
  // Children and menus go away after this object has stopped being a frame; none of their last
  // signals may reach it.
  blockSignals(true);
  mdi_area_->disconnect(this);
  tools_->disconnect(this);
  for (QMenu* m : findChildren<QMenu*>()) m->disconnect(this);
  // The children go first, while this is still a frame they can talk to.
  delete mdi_area_;
  mdi_area_ = nullptr;
}

void MdiFrame::ChildClosing(MdiChild* child) {
  if (active_child_.data() != child) return;
  child->Deactivated();
  active_child_ = nullptr;
}

void MdiFrame::BuildMenu(const std::vector<MenuPopupResource>& menu, int window_list_popup) {
  int index = 0;
  for (const MenuPopupResource& popup : menu) {
    QMenu* m = menuBar()->addMenu(QString::fromUtf8(popup.title));
    m->setStyle(menu_style_);
    m->installEventFilter(this);
    connect(m, &QMenu::aboutToHide, this, [this] { emit MenuClosed(); });
    for (const MenuItemResource& item : popup.items) {
      if (item.id == 0) {
        m->addSeparator();
        continue;
      }
      QAction* a = m->addAction(QString::fromUtf8(item.text));
      a->setData(item.id);
      a->setCheckable(item.checkable);
      a->setChecked(item.checked);
      a->setEnabled(!item.greyed);
      int id = item.id;
      connect(a, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
      items_.insert(id, a);
    }
    if (index == window_list_popup) {
      window_list_menu_ = m;
      connect(m, &QMenu::aboutToShow, this, &MdiFrame::FillWindowList);
    }
    ++index;
  }
}

void MdiFrame::AddAccelerators(const std::vector<AcceleratorResource>& table) {
  // Accelerators are shortcuts of their own, not of the menu items: a greyed item does not stop
  // its key (Ctrl+M without securities must still reach the frame and beep).
  for (const AcceleratorResource& acc : table) {
    auto* sc = new QShortcut(QKeySequence(acc.key), this);
    sc->setContext(Qt::WindowShortcut);
    int id = acc.command;
    connect(sc, &QShortcut::activated, this, [this, id] { DispatchCommand(id); });
  }
}

QAction* MdiFrame::MenuItem(int id) const { return items_.value(id, nullptr); }

void MdiFrame::EnableMenuItem(int id, bool enabled) {
  if (QAction* a = MenuItem(id)) a->setEnabled(enabled);
}

bool MdiFrame::IsMenuItemEnabled(int id) const {
  QAction* a = MenuItem(id);
  return a != nullptr && a->isEnabled();
}

void MdiFrame::CheckMenuItem(int id, bool checked) {
  if (QAction* a = MenuItem(id)) {
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

bool MdiFrame::IsMenuItemChecked(int id) const {
  QAction* a = MenuItem(id);
  return a != nullptr && a->isChecked();
}

QMenu* MdiFrame::Popup(int index) const {
  const QList<QAction*> actions = menuBar()->actions();
  if (index < 0 || index >= actions.size()) return nullptr;
  return actions[index]->menu();
}

void MdiFrame::DispatchCommand(int id) {
  ReportFaultsOf(
      [&] {
        if (MdiChild* child = ActiveChild(); child != nullptr && child->HandleCommand(id)) return;
        HandleCommand(id);
      },
      this);
}

bool MdiFrame::HandleCommand(int id) {
  switch (id) {
    case cmd::kNebeneinander:
      mdi_area_->tileSubWindows();
      return true;
    case cmd::kUeberlappend:
      mdi_area_->cascadeSubWindows();
      return true;
    case cmd::kSymboleAnordnen: {
      // Minimised children line up along the bottom of the area, left to right.
      int x = 0;
      const int bottom = mdi_area_->viewport()->height();
      for (QMdiSubWindow* sub : mdi_area_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        QSize s = sub->size();
        sub->move(x, bottom - s.height());
        x += s.width();
      }
      return true;
    }
    case cmd::kAlleSchliessen:
      mdi_area_->closeAllSubWindows();
      return true;
    case cmd::kBeenden:
      close();
      return true;
    default:
      return false;
  }
}

void MdiFrame::LayoutClient(QSize size) {
  mdi_area_->setGeometry(0, ToolBar::kCell + 1, size.width(), std::max(0, size.height() - 44));
}

void MdiFrame::PaintClient(QPainter& painter, QSize size) {
  painter.setPen(Qt::black);
  painter.drawLine(0, ToolBar::kCell, size.width() - 1, ToolBar::kCell);
}

void MdiFrame::ShowStatusText(const QString* text) {
  status_->SetFieldText(1, text != nullptr ? *text : QString(" "));
}

QMdiSubWindow* MdiFrame::AddChild(MdiChild* child, bool maximise_rule) {
  // While the area places the new window it restores and maximises windows on its own; those
  // changes are not the user's and leave the maximised flags alone.
  adding_child_ = true;
  QMdiSubWindow* sub = mdi_area_->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  connect(sub, &QMdiSubWindow::windowStateChanged, child, &MdiChild::WindowStateChanged);
  sub->show();
  mdi_area_->setActiveSubWindow(sub);
  adding_child_ = false;
  if (maximise_rule) ApplyMaximiseRule(child);
  return sub;
}

MdiChild* MdiFrame::ActiveChild() const { return active_child_.data(); }

QList<MdiChild*> MdiFrame::Children() const {
  QList<MdiChild*> list;
  for (QMdiSubWindow* sub : mdi_area_->subWindowList())
    if (auto* c = qobject_cast<MdiChild*>(sub->widget())) list.append(c);
  return list;
}

bool MdiFrame::ChildShowsSecurity(std::int32_t nummer) const {
  for (const MdiChild* child : Children())
    if (child->ShowsSecurity(nummer)) return true;
  return false;
}

MdiChild* MdiFrame::FindChild(int window_number) const {
  for (MdiChild* c : Children())
    if (c->WindowNumber() == window_number) return c;
  return nullptr;
}

void MdiFrame::ApplyMaximiseRule(MdiChild* child) {
  for (MdiChild* other : Children()) {
    if (other != child && other->IsMaximised()) {
      child->Maximise();
      return;
    }
  }
}

void MdiFrame::SubWindowActivated(QMdiSubWindow* sub) {
  // Qt reports "no active window" while the whole frame loses the focus; the child stays the
  // active one for the frame's purposes until another child is activated or it closes.
  if (sub == nullptr) return;
  MdiChild* next = qobject_cast<MdiChild*>(sub->widget());
  if (next == active_child_.data()) return;
  if (active_child_) active_child_->Deactivated();
  active_child_ = next;
  if (active_child_) active_child_->Activated();
}

void MdiFrame::FillWindowList() {
  for (QAction* a : window_list_actions_) {
    window_list_menu_->removeAction(a);
    a->deleteLater();
  }
  window_list_actions_.clear();
  const QList<QMdiSubWindow*> subs = mdi_area_->subWindowList();
  if (subs.isEmpty()) return;
  window_list_actions_.append(window_list_menu_->addSeparator());
  int n = 1;
  for (QMdiSubWindow* sub : subs) {
    QAction* a = window_list_menu_->addAction(QString("&%1 %2").arg(n++).arg(sub->windowTitle()));
    a->setCheckable(true);
    a->setChecked(sub == mdi_area_->activeSubWindow());
    connect(a, &QAction::triggered, this, [this, sub] { mdi_area_->setActiveSubWindow(sub); });
    window_list_actions_.append(a);
  }
}

void MdiFrame::closeEvent(QCloseEvent* event) {
  // Every child is asked; one that refuses keeps the program running.
  for (QMdiSubWindow* sub : mdi_area_->subWindowList()) {
    if (!sub->close()) {
      event->ignore();
      return;
    }
  }
  Closing();
  event->accept();
}

bool MdiFrame::eventFilter(QObject* watched, QEvent* event) {
  // A popup reports its item under the mouse; a separator or an empty spot inside it has none,
  // which clears the help text.
  if (event->type() == QEvent::MouseMove) {
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPoint pos = me->position().toPoint();
      // Outside the popup the highlighted item stays, as it does on screen.
      QAction* a = menu->actionAt(pos);
      if (menu->rect().contains(pos) && (a == nullptr || a->isSeparator())) emit MenuItemHighlighted(0);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace tresolin
