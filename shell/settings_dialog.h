// PROGRAMMEINSTELLUNGEN: the background of chart windows, for this run ("&Ok") or for every
// start ("&Speichern").
#pragma once

#include "framework/dialog.h"
#include "shell/session.h"

namespace tresolin {

class SettingsDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kStandard = 300, kSchwarz = 301, kSpeichern = 131;
  static constexpr int kHelpContext = 300;
  SettingsDialog(QWidget* parent, Session& session);

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  static const MessageMap<SettingsDialog>& Map();
  void Speichern();
  void Ok();

  Session& session_;
};

// Runs the dialog; true when it ended with OK (the chart colours may have changed).
bool ProgramSettings(QWidget* parent, Session& session);

}  // namespace tresolin
