// The portfolio window (`DepotWindow`): the ruled table of one portfolio's holdings valued at the
// newest prices, scrolled by lines vertically and by column units horizontally, and the target of
// the portfolio commands while it is the active child.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "framework/mdi_child.h"
#include "portfolios/core/depot_valuation.h"
#include "portfolios/ui/depot_drawing.h"
#include "store/core/data_home.h"
#include "store/core/profile.h"

class QScrollBar;

namespace tresolin {

inline constexpr int kDepotWindowBase = 200;  // window number = 200 + the portfolio's number

class DepotWindow : public MdiChild {
  Q_OBJECT
 public:
  DepotWindow(MdiFrame& frame, const DataHome& home, Profile& profile, std::uint32_t depotnummer);

  std::uint32_t Depotnummer() const { return static_cast<std::uint32_t>(WindowNumber() - kDepotWindowBase); }
  // The portfolio moved to another number (an earlier one was deleted): the window follows it.
  void SetDepotnummer(std::uint32_t n) { SetWindowNumber(kDepotWindowBase + static_cast<int>(n)); }

  // Rebuilds the lines from the holdings file, repaints and recomputes the scroll ranges.
  void LoadDepot();

  const std::vector<DepotZeile>& Lines() const { return lines_; }
  const DepotSettings& Settings() const { return settings_; }
  void SetSettings(const DepotSettings& s) { settings_ = s; }
  double Zeichenbreite() const { return zeichenbreite_; }
  int Zeilenhoehe() const { return zeilenhoehe_; }
  // The area the table is drawn in (client width and height).
  QWidget* Canvas() const { return canvas_; }
  QScrollBar* VerticalBar() const { return vbar_; }
  QScrollBar* HorizontalBar() const { return hbar_; }
  int VerticalMaximum() const { return vmax_; }
  int VerticalPosition() const { return vpos_; }
  int HorizontalMaximum() const { return hmax_; }
  int HorizontalPosition() const { return hpos_; }

  // The drawing at the current scroll position (for the screen), and the whole table as the
  // clipboard picture: white, 115 units wide and n + 4.5 lines high, from the table's origin.
  DepotDrawing Drawing() const;
  QImage Picture() const;

  bool HandleCommand(int id) override;
  void Activated() override;
  void Deactivated() override;

  enum class Scroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
  void ScrollBy(Qt::Orientation o, Scroll request);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class DepotCanvas;
  void ClientSized();
  void PositionChanged(Qt::Orientation o, int value);

  const DataHome& home_;
  Profile& profile_;
  DepotSettings settings_;
  std::vector<DepotZeile> lines_;
  double zeichenbreite_ = 1;
  int zeilenhoehe_ = 1;
  int vmax_ = 0, vpos_ = 0, hmax_ = 0, hpos_ = 0;
  QWidget* canvas_;
  QScrollBar* vbar_;
  QScrollBar* hbar_;
};

// The open window of portfolio n, or nullptr.
DepotWindow* FindDepotWindow(MdiFrame& frame, std::uint32_t n);

}  // namespace tresolin
