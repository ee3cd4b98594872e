// A master record whose name field has no zero end mark, met by each dialog that reads the names:
// the same run-time error box naming the file, the program's end with the read error, and an
// error that names the record; never a list that shows the record.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <optional>

#include "framework/mdi_frame.h"
#include "framework/runtime_error.h"
#include "framework/testing/gui_harness.h"
#include "portfolios/ui/holdings_dialogs.h"
#include "store/core/master_file.h"
#include "store/testing/temp_home.h"
#include "store/ui/csv_import_dialog.h"
#include "store/ui/price_entry_dialog.h"
#include "store/ui/security_dialogs.h"
#include "watchlist/ui/watchlist_dialog.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

class DamagedNameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  void SetUp() override {
    EnsureCentralFiles(home());
    for (const char* name : {"Alpha", "Beta", "Gamma"})
      CreateSecurity(home(), NewPapierRecord(PapierArt::Aktie, name));
    std::string dat = temp_.Read("daten/kurse/papiere.dat");
    dat.replace(PapierRecord::kSize, PapierRecord::kNameCapacity,
                std::string(PapierRecord::kNameCapacity, 'B'));
    temp_.Write("daten/kurse/papiere.dat", dat);
  }
  DataHome& home() { return temp_.home(); }

  testing::TempHome temp_;
};

TEST_F(DamagedNameTest, EveryDialogReadingNamesReportsTheFileAndTheRecord) {
  MdiFrame frame("Tresolin");
  const std::pair<const char*, std::function<void()>> dialogs[] = {
      {"watched securities", [&] { OpenWatchlist(frame, home()); }},
      {"manual price entry",
       [&] {
         PriceEntryDialog dialog(nullptr, home());
         dialog.Execute();
       }},
      {"change security", [&] { ChangeSecurity(nullptr, home(), 1); }},
      {"purchase", [&] { RunPurchaseDialog(nullptr, home(), 0, -1); }},
      {"CSV import", [&] { RunCsvImport(nullptr, home()); }},
  };
  const std::string path = home().Resolve(files::kPapiereDat).string();
  std::optional<QString> first_shown;
  for (const auto& [what, open] : dialogs) {
    SCOPED_TRACE(what);
    testing::ProgramEndRecorder end;
    DialogDriver driver;
    QString shown;
    driver.Expect("RUNTIME_ERROR", [&](QDialog& d) {
      shown = static_cast<QMessageBox&>(d).text();
      DialogDriver::Press(d, 1);
    });
    std::optional<IoError> error;
    // As from a menu command: the error leaves an event handler, where the program catches it.
    QTimer::singleShot(0, [&] {
      try {
        open();
      } catch (const IoError& e) {
        error.emplace(e);
        throw;
      }
    });
    ASSERT_TRUE(testing::WaitUntil([&] { return end.ended(); }));
    EXPECT_EQ(end.code(), kReadError);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path(), path);
    EXPECT_EQ(error->detail(), "record 1: text field without its end mark");
    EXPECT_EQ(shown, RuntimeErrorText(*error));
    EXPECT_TRUE(
        shown.endsWith("\n" + QString::fromStdString(path) + "\nrecord 1: text field without its end mark"))
        << shown.toStdString();
    if (!first_shown) first_shown = shown;
    EXPECT_EQ(shown, *first_shown);
  }
}

}  // namespace
}  // namespace tresolin
