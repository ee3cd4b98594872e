/*
 * Builds a message box from a resource at run time and reports which button ended it. The
 * constructor turns the resource into labels and push buttons, each button carrying its id as a
 * property. Dispatch hands a clicked id to EndDialog, and RunMessageDialog keeps the dialog on its
 * stack while Execute runs and returns the result.
 */
#include "framework/message_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/commands.h"

namespace tresolin {

MessageDialog::MessageDialog(const MessageDialogResource& resource, QWidget* parent)
    : Dialog(resource.name, parent, resource.help_context) {
  setWindowTitle(QString::fromUtf8(resource.caption));
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  // SP_CustomBase stands for no icon here: MessageIcon::None leaves it unchanged, so no picture
  // label is made and the texts take the whole row.
  QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
  switch (resource.icon) {
    case MessageIcon::Information:
      icon = QStyle::SP_MessageBoxInformation;
      break;
    case MessageIcon::Warning:
      icon = QStyle::SP_MessageBoxWarning;
      break;
    case MessageIcon::Stop:
      icon = QStyle::SP_MessageBoxCritical;
      break;
    case MessageIcon::Question:
      icon = QStyle::SP_MessageBoxQuestion;
      break;
    case MessageIcon::None:
      break;
  }
  if (icon != QStyle::SP_CustomBase) {
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
    top->addWidget(picture, 0, Qt::AlignTop);
  }
  auto* texts = new QVBoxLayout;
  for (const char* line : resource.lines) texts->addWidget(new QLabel(QString::fromUtf8(line), this));
  top->addLayout(texts, 1);
  outer->addLayout(top);
  auto* buttons = new QHBoxLayout;
  // Equal stretches before and after the buttons keep them centred as a group.
  buttons->addStretch();
  for (const MessageButton& b : resource.buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setProperty("id", b.id);
    button->setDefault(b.is_default);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  outer->addLayout(buttons);
  // Comes last, when the buttons and their ids exist.
  BindControls();
}

bool MessageDialog::Dispatch(int id, tresolin::Notify what) {
  // Every button but help ends the dialog with its own id.
  if (what != tresolin::Notify::Clicked || id == cmd::kHelpButton) return false;
  EndDialog(id);
  return true;
}

int RunMessageDialog(QWidget* parent, const MessageDialogResource& resource) {
  MessageDialog dialog(resource, parent);
  return dialog.Execute();
}

}  // namespace tresolin
