// The description editor BTX_BESCHR_AENDERN on a sample capture: the sample's lines, marking a
// line's date (DateMarkDialog) or its price and reference (PriceMarkDialog), the two checks over
// the description (description_checks.cpp), and saving under a name (DescriptionNameDialog).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "btx/core/description_editor.h"
#include "btx/ui/security_hooks.h"
#include "framework/dialog.h"

namespace tresolin {

class Profile;

// Chooses the sample file, opens the editor on it for description `number` (none: a new one) and
// runs it. max_lines: how many lines of the sample the editor takes.
void RunDescriptionEditor(QWidget* owner, const DataHome& home, Profile& profile, std::optional<int> number,
                          const SecurityDialogs& security_dialogs, std::size_t max_lines = kMaxSampleLines);

class DescriptionEditorDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kLines = 200;
  static constexpr int kMarkDate = 105, kMarkPrice = 125, kClearLine = 102;
  static constexpr int kDateTest = 138, kPriceTest = 139;
  static constexpr int kLineKind = 300, kLineDetail = 301, kLinePrice = 302;
  static constexpr int kHelpContext = 231;
  // The price mark dialog's help: marking from the list, correcting a price error.
  static constexpr int kHelpPriceMark = 233, kHelpPriceCorrection = 201;
  DescriptionEditorDialog(QWidget* parent, const DataHome& home, DescriptionEditor& editor,
                          const SecurityDialogs& security_dialogs);

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  int SelectedLine() const;
  void SelectionChanged();
  void ShowLine(std::size_t line);
  void MarkDate();
  void MarkPrice();
  void ClearLine();
  void DateTest();
  void PriceTest();
  void MissingPrices();
  void PriceErrors();
  void Save();
  // BTX_BESCHR_KURS for a line; true when it ended with OK.
  bool EditPriceLine(std::size_t line, int help_context);
  static const MessageMap<DescriptionEditorDialog>& Map();

  const DataHome& home_;
  DescriptionEditor& editor_;
  const SecurityDialogs& security_dialogs_;
};

}  // namespace tresolin
