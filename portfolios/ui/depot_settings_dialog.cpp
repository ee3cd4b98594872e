/*
 * Shows a window's sort order and merging flag, and on Ok hands the choice to that window and to
 * the profile. The lines are not reloaded here: the true result of EditDepotSettings makes
 * DepotWindow::HandleCommand call LoadDepot.
 */
#include "portfolios/ui/depot_settings_dialog.h"

#include "framework/commands.h"
#include "framework/dialog.h"
#include "portfolios/ui/depot_window.h"
#include "store/core/settings.h"
#include "ui_DEPOT_EINSTELLUNGEN.h"

namespace tresolin {
namespace {

constexpr int kKaufdatum = 300, kPapiernamen = 301, kZusammenfassen = 302;

class SettingsDialog : public Dialog {
 public:
  SettingsDialog(DepotWindow& window, Profile& profile)
      : Dialog("DEPOT_EINSTELLUNGEN", &window, 262), window_(window), profile_(profile) {
    Ui::DEPOT_EINSTELLUNGEN ui;
    SetUp(ui);
    const DepotSettings& s = window.Settings();
    // A sort value other than 0 selects the second button, and Ok writes that button back as 1, so
    // a stored 2 turns into 1.
    SetChecked(s.Sortierung == 0 ? kKaufdatum : kPapiernamen, true);
    SetChecked(kZusammenfassen, s.Zusammenfassen);
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  void Ok() {
    DepotSettings s;
    s.Sortierung = IsChecked(kKaufdatum) ? 0 : 1;
    s.Zusammenfassen = IsChecked(kZusammenfassen);
    window_.SetSettings(s);
    WriteDepotWindowSettings(profile_, {s.Sortierung, s.Zusammenfassen});
    EndDialog(cmd::kOk);
  }
  // Built on first use and shared by later dialogs; it holds no instance, so Dispatch passes one
  // in.
  static const MessageMap<SettingsDialog>& Map() {
    static const MessageMap<SettingsDialog> map{{{cmd::kOk, tresolin::Notify::Clicked, &SettingsDialog::Ok}}};
    return map;
  }
  DepotWindow& window_;
  Profile& profile_;
};

}  // namespace

bool EditDepotSettings(DepotWindow& window, Profile& profile) {
  SettingsDialog dialog(window, profile);
  return dialog.Execute() == cmd::kOk;
}

}  // namespace tresolin
