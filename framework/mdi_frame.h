// Base of the main window: a Qt main window whose client area holds the tool bar along the top,
// the status line along the bottom and the MDI area between them; a menu bar built from a menu
// resource with items addressed by command id; accelerators; and the command dispatch "active
// child first, then the frame".
#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "resources/main_menu.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPainter;
class QStyle;

namespace tresolin {

class MdiChild;
class StatusBar;
class ToolBar;

class MdiFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit MdiFrame(const QString& caption);
  ~MdiFrame() override;

  // The widget below the menu bar; subclasses place their controls on it in LayoutClient.
  QWidget* ClientArea() const { return client_; }
  QMdiArea* MdiArea() const { return mdi_area_; }
  ToolBar* Tools() const { return tools_; }
  StatusBar* StatusLine() const { return status_; }
  // Shows a text in the first field of the status line; nullptr shows a single blank.
  void ShowStatusText(const QString* text);

  // Menu items by command id.
  QAction* MenuItem(int id) const;
  void EnableMenuItem(int id, bool enabled);
  bool IsMenuItemEnabled(int id) const;
  void CheckMenuItem(int id, bool checked);
  bool IsMenuItemChecked(int id) const;
  QMenu* Popup(int index) const;

  // The command of a menu item, accelerator or tool bar button: the active child first, then
  // the frame.
  void DispatchCommand(int id);

  // Child windows. AddChild shows the child in the MDI area; it is owned by the area from then.
  // The new child opens maximised while another child is maximised, unless maximise_rule is
  // false (a window re-created in place of an old one takes the old one's state instead).
  QMdiSubWindow* AddChild(MdiChild* child, bool maximise_rule = true);
  MdiChild* ActiveChild() const;
  QList<MdiChild*> Children() const;
  MdiChild* FindChild(int window_number) const;
  bool AddingChild() const { return adding_child_; }
  // Called by a child that is closing: an active child is deactivated first.
  void ChildClosing(MdiChild* child);
  // Told by a dialog that created or deleted securities, so that commands that need securities
  // become usable or greyed.
  virtual void SecuritiesChanged() {}
  // Whether an open child window shows the security with this number.
  bool ChildShowsSecurity(std::int32_t nummer) const;
  // A new child opens maximised while another child is maximised.
  void ApplyMaximiseRule(MdiChild* child);

 signals:
  // id 0: a popup title, a separator or no item.
  void MenuItemHighlighted(int id);
  void MenuClosed();

 protected:
  void BuildMenu(const std::vector<MenuPopupResource>& menu, int window_list_popup);
  void AddAccelerators(const std::vector<AcceleratorResource>& table);

  // Commands not handled by the active child. The base handles the window commands and exit.
  virtual bool HandleCommand(int id);
  // Called whenever the client area changes size: the MDI area lies between the tool bar and
  // the line below it (y 25) and the status line.
  virtual void LayoutClient(QSize size);
  // Paints the client area behind the controls: the line below the tool bar.
  virtual void PaintClient(QPainter& painter, QSize size);
  // Called once the children agreed to close, before the frame goes away.
  virtual void Closing() {}

  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SubWindowActivated(QMdiSubWindow* sub);
  void FillWindowList();

  QWidget* client_;
  QStyle* menu_style_ = nullptr;
  QMdiArea* mdi_area_;
  ToolBar* tools_;
  StatusBar* status_;
  QHash<int, QAction*> items_;
  QMenu* window_list_menu_ = nullptr;
  QList<QAction*> window_list_actions_;
  QPointer<MdiChild> active_child_;
  bool adding_child_ = false;
};

}  // namespace tresolin
