// A data home with securities that everything refers to: prices, descriptions, saved charts,
// warrants; and stand-ins for the portfolio files and the open chart windows.
#pragma once

#include <map>
#include <set>
#include <string>

#include "btx/core/descriptions.h"
#include "charts/core/saved_charts.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/core/record_file.h"
#include "store/testing/temp_home.h"
#include "watchlist/core/saved_chart_cleanup.h"
#include "watchlist/core/security_dependents.h"

namespace tresolin::testing {

class FakeDependents : public SecurityDependents {
 public:
  explicit FakeDependents(const DataHome& home) : home_(home) {}
  bool HeldByPortfolio(std::int32_t n) override { return held.count(n) > 0; }
  bool ShownInOpenChart(std::int32_t n) override { return shown.count(n) > 0; }
  void RemoveFromSavedCharts(std::int32_t n) override { RemoveSecurityFromSavedCharts(home_, n); }
  std::set<std::int32_t> held, shown;

 private:
  const DataHome& home_;
};

inline GrafikRecord Chart(const std::string& name, std::vector<std::int16_t> papiere,
                          std::uint8_t darstellung) {
  GrafikRecord r;
  r.Name = name;
  r.Definition.AnzahlPapiere = static_cast<std::uint8_t>(papiere.size());
  for (std::size_t i = 0; i < papiere.size(); ++i) r.Definition.Papiere[i] = papiere[i];
  r.Definition.Darstellung = static_cast<DisplayMode>(darstellung);
  return r;
}

// Securities A(0), B(1), C(2), warrants W(3) on B and V(4) on C; prices for each; description 0
// reads B, A, B and description 1 reads C; four saved charts.
inline void BuildWatchlist(TempHome& t) {
  const DataHome& h = t.home();
  EnsureCentralFiles(h);
  for (const char* n : {"A", "B", "C"}) CreateSecurity(h, NewPapierRecord(PapierArt::Aktie, n));
  PapierRecord w = NewPapierRecord(PapierArt::Optionsschein, "W");
  w.Bezugspapier = 1;
  CreateSecurity(h, w);
  PapierRecord v = NewPapierRecord(PapierArt::Optionsschein, "V");
  v.Bezugspapier = 2;
  CreateSecurity(h, v);
  std::vector<PriceEntry> prices;
  for (std::int16_t n = 0; n < 5; ++n) prices.push_back({n, 10.0 + n, {1, 3, 1994}});
  StorePrices(h, prices);

  auto line = [](int papier, const char* ref) {
    KurskennungRecord r;
    r.KursStart = 10;
    r.KursEnde = 20;
    r.RefStart = 0;
    r.RefEnde = 5;
    r.RefText = ref;
    r.Papier = static_cast<std::int16_t>(papier);
    return PriceLineEntry(r);
  };
  SaveDescription(h, -1, "eins", {}, std::vector<ZeilenEintrag>{line(1, "B1"), line(0, "A"), line(1, "B2")});
  SaveDescription(h, -1, "zwei", {}, std::vector<ZeilenEintrag>{line(2, "C")});

  for (const auto& c : {Chart("drei", {0, 1, 2}, 0), Chart("relativ", {0, 1}, 2), Chart("nur B", {1}, 0),
                        Chart("ohne B", {2, 0}, 2)})
    WriteChart(h, std::nullopt, c);
}

// Every file below `daten` with its bytes.
inline std::map<std::string, std::string> Snapshot(const TempHome& t) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(t.root() / "daten")) {
    if (!e.is_regular_file()) continue;
    std::string rel = std::filesystem::relative(e.path(), t.root()).string();
    out[rel] = t.Read(rel);
  }
  return out;
}

}  // namespace tresolin::testing
