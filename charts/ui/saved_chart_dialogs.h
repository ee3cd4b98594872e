// The dialogs of saved charts: the name of a chart to save, the question before a chart of the
// same name is replaced, and the list of saved charts to open or delete.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "framework/dialog.h"
#include "store/core/data_home.h"

namespace tresolin {

class ChartNameDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kName = 101;
  static constexpr int kSpeichern = 131;
  explicit ChartNameDialog(QWidget* parent);
  const std::string& Name() const { return name_; }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  static const MessageMap<ChartNameDialog>& Map();
  void Speichern();
  std::string name_;  // Windows-1252
};

// KURSGR_SPEICHERN with an empty field: the name (Windows-1252), or none when cancelled.
std::optional<std::string> AskChartName(QWidget* parent);
// KURSGR_NAMEVORHANDEN: true for "&Löschen" (replace the chart of that name).
bool ConfirmReplaceChart(QWidget* parent);

class SavedChartsDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kList = 101;
  static constexpr int kLaden = 130;
  static constexpr int kLoeschen = 102;
  static constexpr int kResultBase = 1000;
  SavedChartsDialog(QWidget* parent, const DataHome& home);

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  static const MessageMap<SavedChartsDialog>& Map();
  void UpdateButtons();
  std::optional<std::uint32_t> SelectedRecord() const;
  void Laden();
  void Loeschen();
  const DataHome& home_;
};

}  // namespace tresolin
