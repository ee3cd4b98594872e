// The info dialog of the help menu: program name, version and where the data live.
#pragma once

#include "framework/dialog.h"

namespace tresolin {

struct Session;

class InfoDialog : public Dialog {
  Q_OBJECT
 public:
  InfoDialog(QWidget* parent, const Session& session);
};

void ShowInfo(QWidget* parent, const Session& session);

}  // namespace tresolin
