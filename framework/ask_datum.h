// AskDatum: the small dialog DATUM_EINGEBEN that asks for one date.
#pragma once

#include "framework/dialog.h"
#include "store/core/datum.h"

namespace tresolin {

class DatumDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kEdit = 102;

  DatumDialog(QWidget* parent, const QString& text);
};

// Returns the date typed, the open date (Tag -2, Monat 0, Jahr 1) for an empty text, or the
// cancelled state (Tag 0, Jahr 0; callers test Jahr < 1). An invalid text shows the dialog again
// with the text as it was typed. The edit starts empty when Jahr of `start` is 0.
Datum AskDatum(QWidget* parent, const Datum& start);

}  // namespace tresolin
