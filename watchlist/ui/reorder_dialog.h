// BEOPA_ORDNEN: the user moves the securities one by one into a new input order. The dialog closes
// only through OK or Cancel, so the order file it keeps meanwhile is always cleaned up.
#pragma once

#include <optional>

#include "framework/dialog.h"
#include "watchlist/core/reorder.h"

class QListWidget;

namespace tresolin {

class ReorderDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kAlt = 110, kNeu = 111, kHinzu = 108, kZurueck = 109, kRest = 140;

  ReorderDialog(QWidget* parent, const DataHome& home);
  ~ReorderDialog() override;

 protected:
  bool Dispatch(int id, Notify what) override;
  void reject() override {}  // Escape and the close box do not end it

 private:
  static const MessageMap<ReorderDialog>& Map();
  void Hinzu();
  void Zurueck();
  void Rest();
  void Ok();
  void Abbruch();
  void ShowSelections();

  ReorderSession session_;
  QListWidget* left_;
  QListWidget* right_;
  bool finished_ = false;
};

// Runs the dialog; true when the new order was written.
bool RunReorder(QWidget* parent, const DataHome& home);

}  // namespace tresolin
