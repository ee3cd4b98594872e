// BTX_BESCHR_SPEICHERN: the name a description is saved under. OK with an empty name beeps.
#pragma once

#include "framework/dialog.h"

namespace tresolin {

class DescriptionNameDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kName = 101;
  static constexpr int kHelpContext = 234;
  DescriptionNameDialog(QWidget* parent, const QString& name);
  QString Name() const { return ItemText(kName); }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  void Ok();
  static const MessageMap<DescriptionNameDialog>& Map();
};

}  // namespace tresolin
