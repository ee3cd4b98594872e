// The program's message dialogs: small dialog resources with fixed German texts and their own
// buttons. The result is the id of the button pressed (2 for Escape).
#pragma once

#include <QString>
#include <vector>

#include "framework/dialog.h"

namespace tresolin {

enum class MessageIcon { None, Information, Warning, Stop, Question };

struct MessageButton {
  int id;
  const char* text;  // UTF-8, "&" marks the mnemonic
  bool is_default = false;
};

struct MessageDialogResource {
  const char* name;     // the resource name, e.g. "BTX_PAPIER_BEKANNT"
  const char* caption;  // UTF-8
  std::vector<const char*> lines;
  std::vector<MessageButton> buttons;
  MessageIcon icon = MessageIcon::None;
  int help_context = 0;
};

class MessageDialog : public Dialog {
  Q_OBJECT
 public:
  MessageDialog(const MessageDialogResource& resource, QWidget* parent);

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;
};

int RunMessageDialog(QWidget* parent, const MessageDialogResource& resource);

}  // namespace tresolin
