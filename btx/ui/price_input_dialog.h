// BTX_KURSEING: the security of a marked price (a list of every watched security's name and an
// edit field), the marked columns and the correction factor.
#pragma once

#include <QString>

#include "framework/dialog.h"
#include "store/core/data_home.h"

namespace tresolin {

class PriceInputDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kName = 101, kStart = 102, kEnd = 103, kFactor = 104;
  static constexpr int kHelpContext = 238;
  PriceInputDialog(QWidget* parent, const DataHome& home, int start, int end, const QString& name,
                   const QString& factor);
  QString Name() const { return ItemText(kName); }
  QString Factor() const { return ItemText(kFactor); }
};

}  // namespace tresolin
