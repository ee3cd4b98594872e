// Price capture from captured BTX pages, the frame's command 123: the list of descriptions
// (BTX_BESCHR) with new, change and delete, then for "&Starten" the choice of a captured file, its
// reading, the result (BTX_LESEN_ERGEBNIS with its errors) and, on OK, storing the prices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "btx/core/btx_reading.h"
#include "btx/ui/security_hooks.h"
#include "framework/dialog.h"

namespace tresolin {

class DataHome;
class Profile;

void RunBtxCapture(QWidget* owner, const DataHome& home, Profile& profile,
                   const SecurityDialogs& security_dialogs);

// BTX_BESCHR: 101 new description, 1000 + n change description n, 3000 + n read with description
// n, 2 nothing.
class BtxDescriptionList : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kList = 110;
  static constexpr int kNew = 101, kChange = 103, kDelete = 102, kStart = 133;
  static constexpr int kHelpContext = 230;
  BtxDescriptionList(QWidget* parent, const DataHome& home);

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  int SelectedRow() const;
  void SelectionChanged();
  void New() { EndDialog(kNew); }
  void Change();
  void Delete();
  void Start();
  static const MessageMap<BtxDescriptionList>& Map();

  const DataHome& home_;
};

// The names of all securities by number (the number file), read once for the rows of the result
// dialogs: a long capture lists thousands of prices. The file's records are kept as read and a
// name is cut out of its record when a row shows it, so a table of many thousand securities costs
// one read and no name is copied that no row shows.
class SecurityNameTable {
 public:
  explicit SecurityNameTable(const DataHome& home);
  std::string_view Name(std::int32_t nummer) const;  // empty for a free or unknown number

 private:
  std::vector<std::uint8_t> records_;
};
using SecurityNames = std::shared_ptr<const SecurityNameTable>;

// BTX_LESEN_ERGEBNIS: OK stores the prices (those above 0), remembers the check box and deletes
// the captured file when it is checked; Abbruch changes nothing.
class BtxReadingResult : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kList = 320;
  static constexpr int kDeleteFile = 310;
  static constexpr int kErrors = 986;
  // The counts: prices read, price errors, date errors, superfluous prices.
  static constexpr int kReadPrices = 300, kPriceErrors = 301, kDateErrors = 302, kSuperfluous = 303;
  static constexpr int kHelpContext = 239;
  BtxReadingResult(QWidget* parent, const DataHome& home, Profile& profile, const BtxReading& reading,
                   const std::filesystem::path& file);

 protected:
  bool Dispatch(int id, tresolin::Notify what) override;

 private:
  void Ok();
  void Errors();
  static const MessageMap<BtxReadingResult>& Map();

  const DataHome& home_;
  Profile& profile_;
  const BtxReading& reading_;
  std::filesystem::path file_;
  SecurityNames names_;
};

}  // namespace tresolin
