// BTX_BESCHR_DATUM: marks the columns of a line's date, on a copy of the line's entry.
#pragma once

#include <string>

#include "btx/core/description_editor.h"
#include "framework/dialog.h"

namespace tresolin {

class DateMarkDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kLineText = 300;
  static constexpr int kMark = 105;
  static constexpr int kStart = 301, kEnd = 302, kText = 303;
  static constexpr int kHelpContext = 232;
  DateMarkDialog(QWidget* parent, const std::string& line, const ZeilenEintrag& entry);
  const ZeilenEintrag& entry() const { return copy_; }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  void Mark();
  void Refresh();
  static const MessageMap<DateMarkDialog>& Map();

  std::string line_;
  ZeilenEintrag copy_;
};

}  // namespace tresolin
