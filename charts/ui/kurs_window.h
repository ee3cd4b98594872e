// The chart window: an MDI child with the chart area above and the legend ("Statuszeile") below.
// It owns its normalised definition and its series; the cursor day is read off with the mouse and
// the arrow keys while the legend is shown.
#pragma once

#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include "charts/core/chart_series.h"
#include "charts/core/saved_charts.h"
#include "charts/ui/chart_drawing.h"
#include "framework/mdi_child.h"
#include "store/core/data_home.h"
#include "store/core/profile.h"

namespace tresolin {

// What chart windows and their dialogs work with; the colours belong to the program run and
// change with the program settings.
struct ChartEnvironment {
  const DataHome* home = nullptr;
  Profile* profile = nullptr;
  const ChartColours* colours = nullptr;
};

class KursWindow;

// Sent to the frame by a chart window that wants its settings changed; the frame runs the
// definition dialog and re-creates the window.
class ChartSettingsEvent : public QEvent {
 public:
  static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x400);
  explicit ChartSettingsEvent(KursWindow* window) : QEvent(kType), window_(window) {}
  KursWindow* Window() const { return window_; }

 private:
  KursWindow* window_;
};

class KursWindow;

// The area of the picture: everything above the legend.
class ChartArea : public QWidget {
  Q_OBJECT
 public:
  explicit ChartArea(KursWindow& window);
  void Invalidate();  // the picture is drawn afresh on the next paint

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  KursWindow& window_;
  QPixmap picture_;
};

// The legend below the chart.
class KursGrafikStatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit KursGrafikStatusBar(KursWindow& window);
  void CursorChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  KursWindow& window_;
};

class KursWindow : public MdiChild {
  Q_OBJECT
 public:
  static constexpr int kSavedChartNumber = 99;
  static constexpr const char* kCursorHint = "Klicken um Cursordatum / -Kurs anzuzeigen";

  // Builds the series from the price files; the caller shows the window with AddChild.
  KursWindow(MdiFrame& frame, const ChartEnvironment& env, const QString& caption,
             const GrafikDefinition& definition, int kursgrafiknummer, bool statuszeile);

  const ChartEnvironment& Environment() const { return env_; }
  const GrafikDefinition& Definition() const { return definition_; }
  const ChartSeries& Series() const { return series_; }
  int Kursgrafiknummer() const { return WindowNumber(); }
  bool Statuszeile() const { return statuszeile_; }
  std::uint8_t YAchsenPapier() const { return y_achsen_papier_; }
  const Datum& Cursordatum() const { return series_.Cursordatum; }
  bool YAxisSwitchable() const;
  // Valid after the first paint.
  bool AxesComputed() const { return achsen_.Achsenbreiten[0] >= 0; }
  int AchsenLinks() const { return layout_.plot_left; }
  const ChartLayout& Layout() const { return layout_; }
  ChartArea* Area() const { return area_; }
  KursGrafikStatusBar* Legend() const { return legend_; }
  QString SecurityDisplayName(int i) const { return names_[static_cast<std::size_t>(i)]; }

  ChartPicture Picture() const;
  LegendPicture LegendData() const;
  // The window's client area as it is on screen, legend included.
  QImage ClientImage();
  // The background follows chart colour 1: black while it is not black.
  QColor Background() const;
  void BackgroundChanged();

  bool HandleCommand(int id) override;
  void Activated() override;
  void Deactivated() override;
  bool IsMouseBusy(QPoint global_pos) const override;
  bool ShowsSecurity(std::int32_t nummer) const override;

  // Cursor read-out.
  void SetCursordatum(const Datum& d);
  bool InPlotArea(QPoint area_pos) const;
  void ClickAt(QPoint area_pos);
  void CursorKey(int key);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class ChartArea;
  void EnsureAxes();
  void CreateLegend();
  void PictureDrawn(const ChartLayout& layout);
  void ToggleLegend();
  void SwitchYAxis();
  void Save();
  void SaveAs();
  void CopyToClipboard();
  GrafikRecord Record(const std::string& name) const;
  void PlaceChildren();
  void UpdateAccessibleText();

  ChartEnvironment env_;
  GrafikDefinition definition_;
  ChartSeries series_;
  bool statuszeile_;
  std::uint8_t y_achsen_papier_ = 0;
  Achsen achsen_;
  ChartLayout layout_;
  GdiFont font_;
  ChartTextMetrics metrics_;
  std::array<QString, kMaxChartSecurities> names_;
  ChartArea* area_;
  QPointer<QScrollArea> legend_box_;  // holds the legend
  QPointer<KursGrafikStatusBar> legend_;
  int buttons_appended_ = 0;
};

}  // namespace tresolin
