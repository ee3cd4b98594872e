// Manual price entry (KURSEINGABE): fifteen securities at a time, yesterday's price beside the
// price of the current day, two scroll bars through the securities and the calendar. Everything
// typed is collected and written through the price batch writer only with OK.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "store/core/data_home.h"
#include "store/core/datum.h"
#include "store/core/price_file.h"

class QLabel;
class QLineEdit;
class QScrollBar;

namespace tresolin {

class MdiFrame;

class PriceEntryDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kRows = 15;
  static constexpr int kFirstName = 101, kFirstReference = 121, kFirstEdit = 401;
  static constexpr int kPreviousHeader = 116, kCurrentHeader = 117;
  static constexpr int kVScroll = 118, kHScroll = 119;
  static constexpr int kDatum = 105, kEingabereihenfolge = 300, kAlphabetisch = 301;
  static constexpr int kDayPage = 10;

  PriceEntryDialog(QWidget* parent, const DataHome& home);

  const std::vector<PriceEntry>& Pending() const { return pending_; }
  // The name shown in row i (0-14).
  QString RowName(int i) const;
  Datum CurrentDay() const { return current_; }
  Datum RangeStart() const { return range_start_; }

 protected:
  bool Dispatch(int id, Notify what) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static const MessageMap<PriceEntryDialog>& Map();
  struct Row {
    std::string name;  // Windows-1252, made a text only when shown
    std::int32_t nummer;
  };
  void ReadRows(bool alphabetical);
  int VisibleRows() const;
  void ShowNames();
  void ShowHeaders();
  void Refresh();
  void FitPriceCells();
  bool TakeOver();
  void SetScroll(QScrollBar* bar, int value);
  void HScroll();
  void VScroll();
  void ThumbReleased();
  void Order();
  void JumpToDate();
  void FocusFirstPrice();
  void Ok();
  QLineEdit* Edit(int i) const;
  QLabel* NameLabel(int i) const;

  const DataHome& home_;
  QScrollBar* hbar_;
  QScrollBar* vbar_;
  std::vector<Row> rows_;
  int first_row_ = 0;
  int hpos_ = 0;
  int cell_width_ = 0;  // as drawn
  Datum current_, previous_, range_start_, range_end_;
  std::vector<PriceEntry> pending_;
  bool alphabetical_ = false;
  bool setting_ = false;  // a scroll bar is being set by the dialog itself
};

// The frame's command "&Manuelle Kurseingabe": beeps when there is no security.
void RunPriceEntry(MdiFrame& frame, const DataHome& home);

}  // namespace tresolin
