// Small fixtures for the BTX tests: a data home with the central files and some securities, and
// descriptions and captured files written the way the program writes them.
#pragma once

#include <string>
#include <vector>

#include "btx/core/btx_records.h"
#include "btx/core/descriptions.h"
#include "store/core/master_file.h"
#include "store/testing/temp_home.h"

namespace tresolin::testing {

class BtxHome : public TempHome {
 public:
  BtxHome() { EnsureCentralFiles(home()); }
  // Creates securities with the given names; their numbers are 0, 1, 2, ...
  void AddSecurities(const std::vector<std::string>& names) {
    for (const auto& n : names) CreateSecurity(home(), NewPapierRecord(PapierArt::Aktie, n));
  }
  // A captured file in the home's root folder; returns its path.
  std::filesystem::path Captured(const std::string& name, const std::string& bytes) {
    Write(name, bytes);
    return root() / name;
  }
};

inline KurskennungRecord Kennung(int papier, std::string ref, int ref_start, int kurs_start, int kurs_end,
                                 int zeile = kAnyLine, double faktor = 1.0) {
  KurskennungRecord r;
  r.RefStart = static_cast<std::uint8_t>(ref_start);
  r.RefEnde = static_cast<std::uint8_t>(ref_start + static_cast<int>(ref.size()));
  r.RefText = std::move(ref);
  r.KursStart = static_cast<std::uint8_t>(kurs_start);
  r.KursEnde = static_cast<std::uint8_t>(kurs_end);
  r.Papier = static_cast<std::int16_t>(papier);
  r.Korrekturfaktor = faktor;
  r.Zeile = zeile;
  return r;
}

}  // namespace tresolin::testing
