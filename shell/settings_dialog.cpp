#include "shell/settings_dialog.h"

#include "framework/hourglass.h"
#include "store/core/settings.h"
#include "ui_PROGRAMMEINSTELLUNGEN.h"

namespace tresolin {

SettingsDialog::SettingsDialog(QWidget* parent, Session& session)
    : Dialog("PROGRAMMEINSTELLUNGEN", parent, kHelpContext), session_(session) {
  Ui::PROGRAMMEINSTELLUNGEN ui;
  ui.setupUi(this);
  setObjectName("PROGRAMMEINSTELLUNGEN");
  BindControls();
  const int checked = session_.BlackChartBackground() ? kSchwarz : kStandard;
  SetChecked(checked, true);
  FocusItem(checked);
}

bool SettingsDialog::Dispatch(int id, tresolin::Notify what) {
  if (what != tresolin::Notify::Clicked) return false;
  if (id == kSpeichern) {
    // Only this button makes the choice last beyond this run.
    Hourglass hourglass;
    WriteBlackChartBackground(session_.profile, !IsChecked(kStandard));
    return true;
  }
  if (id == 1) {
    if (IsChecked(kStandard) && session_.BlackChartBackground()) session_.chart_colours[0] = QColor(0, 0, 0);
    if (IsChecked(kSchwarz) && !session_.BlackChartBackground())
      session_.chart_colours[0] = QColor(192, 192, 192);
    EndDialog(1);
    return true;
  }
  return false;
}

bool ProgramSettings(QWidget* parent, Session& session) {
  SettingsDialog dialog(parent, session);
  return dialog.Execute() == 1;
}

}  // namespace tresolin
