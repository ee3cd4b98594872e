// Base of every MDI child window (chart and portfolio windows). It keeps the maximised flag and
// the number by which the frame finds the window again, and it is the first to see every command
// while it is the active child.
#pragma once

#include <QPoint>
#include <QWidget>
#include <cstdint>

class QMdiSubWindow;

namespace tresolin {

class MdiFrame;

class MdiChild : public QWidget {
  Q_OBJECT
 public:
  // window_number: chart windows use their chart number, portfolio windows 200 + the
  // portfolio's number.
  MdiChild(MdiFrame& frame, int window_number);

  int WindowNumber() const { return window_number_; }
  void SetWindowNumber(int number) { window_number_ = number; }
  // Set by maximising the window, cleared by restoring it; minimising leaves it.
  bool IsMaximised() const { return maximised_; }

  // The command reaches the active child first; return true when it was handled here.
  virtual bool HandleCommand(int id);
  // Called when the child becomes the active one and when it stops being it: enable or grey the
  // menu items of the child and append or remove its tool bar buttons.
  virtual void Activated() {}
  virtual void Deactivated() {}
  // Asked before the window closes (close box, "Alle schließen", end of the program).
  virtual bool CanClose() { return true; }
  // Asked by the frame's clean-up timer: true while the mouse is busy over this window, so that
  // the status line keeps what it shows.
  virtual bool IsMouseBusy(QPoint global_pos) const;
  // True when the window shows the security with this number; it may then not be deleted.
  virtual bool ShowsSecurity(std::int32_t /*nummer*/) const { return false; }

  QMdiSubWindow* SubWindow() const;
  MdiFrame& Frame() const { return *frame_; }
  void Maximise();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class MdiFrame;
  void WindowStateChanged(Qt::WindowStates old_state, Qt::WindowStates new_state);

  MdiFrame* frame_;
  int window_number_;
  bool maximised_ = false;
};

}  // namespace tresolin
