/*
 * Shows the session's chart background as two radio buttons and routes clicks through a message
 * map. Speichern writes the choice to the profile and leaves the running session alone; Ok changes
 * the session's first chart colour and ends the dialog.
 */
#include "shell/settings_dialog.h"

#include "framework/commands.h"
#include "framework/hourglass.h"
#include "store/core/settings.h"
#include "ui_PROGRAMMEINSTELLUNGEN.h"

namespace tresolin {

SettingsDialog::SettingsDialog(QWidget* parent, Session& session)
    : Dialog("PROGRAMMEINSTELLUNGEN", parent, kHelpContext), session_(session) {
  Ui::PROGRAMMEINSTELLUNGEN ui;
  SetUp(ui);
  const int checked = session_.BlackChartBackground() ? kSchwarz : kStandard;
  SetChecked(checked, true);
  FocusItem(checked);
}

const MessageMap<SettingsDialog>& SettingsDialog::Map() {
  static const MessageMap<SettingsDialog> map{{
      {kSpeichern, tresolin::Notify::Clicked, &SettingsDialog::Speichern},
      {cmd::kOk, tresolin::Notify::Clicked, &SettingsDialog::Ok},
  }};
  return map;
}

bool SettingsDialog::Dispatch(int id, tresolin::Notify what) { return Map().Dispatch(*this, id, what); }

void SettingsDialog::Speichern() {
  // Only this button makes the choice last beyond this run.
  Hourglass hourglass;
  // Only the profile is written, so open charts keep their background until OK is pressed.
  WriteBlackChartBackground(session_.profile, !IsChecked(kStandard));
}

void SettingsDialog::Ok() {
  // The first colour doubles as the flag: black means the standard background, anything else the
  // black one. It is set only when the choice differs, so pressing OK unchanged leaves it alone.
  if (IsChecked(kStandard) && session_.BlackChartBackground()) session_.chart_colours[0] = QColor(0, 0, 0);
  if (IsChecked(kSchwarz) && !session_.BlackChartBackground())
    session_.chart_colours[0] = QColor(192, 192, 192);
  EndDialog(cmd::kOk);
}

bool ProgramSettings(QWidget* parent, Session& session) {
  SettingsDialog dialog(parent, session);
  return dialog.Execute() == 1;
}

}  // namespace tresolin
