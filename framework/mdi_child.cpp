#include "framework/mdi_child.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "framework/mdi_frame.h"

namespace tresolin {

MdiChild::MdiChild(MdiFrame& frame, int window_number) : frame_(&frame), window_number_(window_number) {
  setAttribute(Qt::WA_DeleteOnClose);
}

bool MdiChild::HandleCommand(int) { return false; }

bool MdiChild::IsMouseBusy(QPoint) const { return false; }

QMdiSubWindow* MdiChild::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void MdiChild::Maximise() {
  // The program's own maximise counts like the user's.
  maximised_ = true;
  if (QMdiSubWindow* sub = SubWindow()) sub->showMaximized();
}

void MdiChild::closeEvent(QCloseEvent* event) {
  if (!CanClose()) {
    event->ignore();
    return;
  }
  frame_->ChildClosing(this);
  event->accept();
}

void MdiChild::WindowStateChanged(Qt::WindowStates, Qt::WindowStates new_state) {
  // Only the user's own maximise and restore count. When another child is activated while this
  // one is maximised, the area restores this one on its own; that leaves the flag as it is.
  if (frame_->AddingChild()) return;
  if (new_state & Qt::WindowMaximized) {
    maximised_ = true;
  } else if (!(new_state & Qt::WindowMinimized)) {
    QMdiSubWindow* sub = SubWindow();
    if (sub != nullptr && sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() == sub)
      maximised_ = false;
  }
}

}  // namespace tresolin
