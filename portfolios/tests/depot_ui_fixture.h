// The started program over a small data home with securities, prices and portfolios, and the
// user's ways into the portfolio commands: accelerators and the menu bar by its mnemonics.
#pragma once

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

#include "framework/commands.h"
#include "portfolios/core/depot_files.h"
#include "portfolios/core/depot_records.h"
#include "portfolios/ui/depot_window.h"
#include "shell/tests/program_fixture.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"

namespace tresolin {

inline Datum D(int tag, int monat, int jahr) {
  return {static_cast<std::int16_t>(tag), static_cast<std::int16_t>(monat), static_cast<std::int16_t>(jahr)};
}

class DepotUiTest : public ProgramTest {
 protected:
  void SetUp() override {
    WriteIni("[HAUPTFENSTER]\nx=10\ny=10\nw=1000\nh=700\nmax=0\n");
    EnsureCentralFiles(home_.home());
  }

  // A security with its newest price (none when price <= 0); returns its number.
  std::int16_t Security(const std::string& name, double price = 0, Datum date = D(1, 6, 1994)) {
    EnsureMasterFiles(home_.home());
    const PapierRecord r = CreateSecurity(home_.home(), NewPapierRecord(PapierArt::Aktie, name));
    if (price > 0) {
      const PriceEntry e{static_cast<std::int16_t>(r.Nummer), price, date};
      StorePrices(home_.home(), std::span<const PriceEntry>(&e, 1));
    }
    return static_cast<std::int16_t>(r.Nummer);
  }
  std::uint32_t Portfolio(const std::string& name, const std::vector<PostenRecord>& holdings = {}) {
    const std::uint32_t n = AddDepot(home_.home(), name);
    for (const PostenRecord& p : holdings) AppendPosten(home_.home(), n, p);
    return n;
  }
  static std::string Bytes(const std::vector<PostenRecord>& holdings) {
    std::string out(holdings.size() * PostenRecord::kSize, '\0');
    for (std::size_t i = 0; i < holdings.size(); ++i)
      EncodePostenRecord(holdings[i], reinterpret_cast<std::uint8_t*>(out.data()) + i * PostenRecord::kSize);
    return out;
  }
  static std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + std::string(DepotRecord::kSize - n.size(), '\0');
    return out;
  }
  std::string File(std::uint32_t n) { return home_.Read(DepotFileName(n)); }

  void Key(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), static_cast<Qt::Key>(key), mods);
    testing::ProcessEvents();
  }
  // Opens the menu bar's popup `index` with Alt and its letter, and chooses the item by its letter.
  void Menu(Qt::Key popup, int index, Qt::Key item) {
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), popup, Qt::AltModifier);
    QMenu* menu = frame().Popup(index);
    ASSERT_TRUE(testing::WaitUntil([&] { return menu->isVisible(); }));
    QTest::keyClick(menu, item);
    testing::ProcessEvents();
  }
  // Opens "De&pot" with Alt+P and chooses the item by its mnemonic.
  void DepotMenu(char mnemonic) {
    Menu(Qt::Key_P, 3, static_cast<Qt::Key>(QChar(mnemonic).toUpper().unicode()));
  }
  // Opens portfolio n through Ctrl+D and the list.
  DepotWindow* Open(std::uint32_t n) {
    testing::DialogDriver driver;
    driver.Expect("GESPEICHERTE_DEPOTS", [n](QDialog& d) {
      auto* list = qobject_cast<QListWidget*>(testing::DialogDriver::Item(d, 110));
      list->setCurrentRow(static_cast<int>(n));
      testing::DialogDriver::Press(d, 130);
    });
    Key(Qt::Key_D);
    return FindDepotWindow(frame(), n);
  }
  DepotWindow* Active() { return qobject_cast<DepotWindow*>(frame().ActiveChild()); }
};

}  // namespace tresolin
