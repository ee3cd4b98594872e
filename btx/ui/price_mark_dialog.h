// BTX_BESCHR_KURS: marks a line's price with its security (BTX_KURSEING) and the reference text
// that finds the line, on a copy of the line's entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "btx/core/description_editor.h"
#include "btx/ui/security_hooks.h"
#include "framework/dialog.h"

namespace tresolin {

class PriceMarkDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kLineText = 300;
  static constexpr int kLineFixed = 310;
  static constexpr int kMarkPrice = 125, kMarkReference = 134;
  static constexpr int kPriceStart = 301, kPriceEnd = 302, kPriceText = 303, kSecurity = 307;
  static constexpr int kRefStart = 304, kRefEnd = 305, kRefText = 306;
  // The kind of a security created here opens the help at this topic.
  static constexpr int kHelpNewSecurityKind = 201;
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
