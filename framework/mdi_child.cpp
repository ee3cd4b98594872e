#include "framework/mdi_child.h"

#include <QCloseEvent>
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
  if (QMdiSubWindow* sub = SubWindow()) sub->showMaximized();
}

void MdiChild::closeEvent(QCloseEvent* event) {
  if (CanClose())
    event->accept();
  else
    event->ignore();
}

void MdiChild::WindowStateChanged(Qt::WindowStates, Qt::WindowStates new_state) {
  if (new_state & Qt::WindowMaximized)
    maximised_ = true;
  else if (!(new_state & Qt::WindowMinimized))
    maximised_ = false;
}

}  // namespace tresolin
