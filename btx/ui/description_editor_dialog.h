// The description editor BTX_BESCHR_AENDERN on a sample capture: the sample's lines, marking a
// line's date (BTX_BESCHR_DATUM) or its price and reference (BTX_BESCHR_KURS with BTX_KURSEING),
// the two tests over the description, and saving under a name (BTX_BESCHR_SPEICHERN).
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

// BTX_BESCHR_DATUM on a copy of a line's entry.
class DateMarkDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kLineText = 300;
  DateMarkDialog(QWidget* parent, const std::string& line, const ZeilenEintrag& entry);
  const ZeilenEintrag& entry() const { return copy_; }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  void Mark();
  void Refresh();
  static const MessageMap<DateMarkDialog>& Map();

  std::string line_;
  ZeilenEintrag copy_;
};

// BTX_BESCHR_KURS on a copy of a line's entry.
class PriceMarkDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kLineText = 300;
  static constexpr int kLineFixed = 310;
  PriceMarkDialog(QWidget* parent, const DataHome& home, const std::vector<std::string>& lines,
                  std::size_t line, const ZeilenEintrag& entry, const SecurityDialogs& security_dialogs,
                  int help_context);
  const ZeilenEintrag& entry() const { return copy_; }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  void MarkPrice();
  void MarkReference();
  void LineFixedToggled();
  void Ok();
  void Refresh();
  // The security for a typed name, after asking to create it when it is unknown.
  std::optional<std::int16_t> SecurityFor(const std::string& name);
  static const MessageMap<PriceMarkDialog>& Map();

  const DataHome& home_;
  const std::vector<std::string>& lines_;
  std::size_t line_;
  ZeilenEintrag copy_;
  const SecurityDialogs& security_dialogs_;
};

}  // namespace tresolin
