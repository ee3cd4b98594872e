// The main window: the MDI frame with the menu HAUPTMENUE, the accelerators TASTENKUERZEL, the
// tool bar with the frame's eight buttons, the status line with menu help and button hints, and
// the handlers of the frame's own commands.
#pragma once

#include <QRect>
#include <QTimer>
#include <optional>

#include "charts/ui/kurs_window.h"
#include "framework/mdi_frame.h"
#include "shell/session.h"

namespace tresolin {

class MainFrame : public MdiFrame {
  Q_OBJECT
 public:
  static constexpr int kCleanUpInterval = 250;  // ms

  explicit MainFrame(Session& session);
  ~MainFrame() override;

  Session& session() const { return *session_; }
  // Places the frame by its outer rectangle (title bar and border included), the way the profile
  // stores it. The window manager's frame is known only once the window is on screen; until then
  // the client takes the whole size, and the first time the frame is shown in its normal state it
  // shrinks by the frame's margins.
  void PlaceFrame(QRect outer);
  // The outer rectangle of the frame in its normal state (neither maximised nor minimised).
  QRect NormalOuterGeometry() const;
  // Set by maximising the frame, cleared by restoring it; written to the profile at exit.
  bool FrameMaximised() const { return maximised_; }
  void SetFrameMaximised(bool maximised) { maximised_ = maximised; }
  // True while a menu item's help text is shown.
  bool MenuHelpShown() const { return menu_help_; }
  // "&Manuelle Kurseingabe" is usable only while securities exist.
  void SecuritiesChanged() override;
  const QTimer& CleanUpTimer() const { return timer_; }

 protected:
  bool HandleCommand(int id) override;
  void Closing() override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitRequestedPlacement();
  void MenuHelp(int id);
  void CleanUpStatusLine();
  ChartEnvironment ChartEnv() const;

  Session* session_;
  bool maximised_ = false;
  bool menu_help_ = false;
  QTimer timer_;
  // The placement asked for by PlaceFrame, until it has been fitted to the window manager's frame.
  std::optional<QRect> requested_outer_;
};

}  // namespace tresolin
