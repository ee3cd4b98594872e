// KURSDARSTELLUNG: which securities a chart shows (one to four, in order), its period, the
// additional lines and the display mode. It works on the caller's definition.
#pragma once

#include "charts/core/grafik_definition.h"
#include "framework/dialog.h"
#include "store/core/data_home.h"
#include "store/core/profile.h"

namespace tresolin {

class ChartDefinitionDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kBeobachtet = 301, kDarzustellen = 302, kHinzu = 202, kZurueck = 201;
  static constexpr int kStartLabel = 310, kStartText = 230, kEndLabel = 311, kEndText = 231;
  static constexpr int kStartButton = 312, kEndButton = 313;
  static constexpr int kTage30 = 210, kTage90 = 211, kTage200 = 212, kDurchschn = 213, kMulYAchse = 214;
  static constexpr int kAbsolut = 220, kRelativStart = 221, kRelativErstes = 222;
  static constexpr int kHelpContext = 220;

  // new_chart: the options start from the profile's defaults, no security and an open period.
  ChartDefinitionDialog(QWidget* parent, const DataHome& home, Profile& profile, GrafikDefinition& definition,
                        bool new_chart);

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  static const MessageMap<ChartDefinitionDialog>& Map();
  void UpdateButtons();
  void ShowDates();
  void Hinzu();
  void Zurueck();
  void AskStart();
  void AskEnd();
  void Ok();

  const DataHome& home_;
  Profile& profile_;
  GrafikDefinition& d_;
};

// Runs the dialog; true when it ended with OK (the definition is then filled).
bool RunChartDefinitionDialog(QWidget* parent, const DataHome& home, Profile& profile,
                              GrafikDefinition& definition, bool new_chart);

}  // namespace tresolin
