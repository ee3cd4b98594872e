// A portfolio's holdings valued at each security's newest price: the sorted (and optionally
// merged) lines of the portfolio window, their values and totals, and the text of every column.
// The window, the printout and the copies all present what is computed here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/core/data_home.h"
#include "store/core/datum.h"
#include "store/core/text.h"

namespace tresolin {

struct DepotZeile {
  Datum Kaufdatum;        // after merging: the latest purchase date
  Datum Kursdatum;        // meaningless without a price
  double Kaufkurs = 0;    // after merging: the quantity-weighted average
  double Kurs = -1.0;     // the newest price, -1.0 when the security has none
  double Stueckzahl = 0;  // after merging: the sum
  std::string Name;       // from papiere.num
  bool Zusammengefasst = false;

  bool HasPrice() const { return Kurs >= 0.0; }
};

struct DepotSettings {
  std::uint8_t Sortierung = 0;  // 1 by security name; every other value by purchase date
  bool Zusammenfassen = false;  // merge the holdings of one security
};

// Negative, 0 or positive: a is the line already in the list, b the new one.
int CompareZeilen(const DepotZeile& a, const DepotZeile& b, std::uint8_t sortierung);
// Inserts before the first line that does not compare lower, so among equal keys a line read
// later stands before the earlier ones.
void InsertZeile(std::vector<DepotZeile>& lines, DepotZeile line, std::uint8_t sortierung);
// Merges the lines of equal names into the first of them, which keeps its place. When the
// quantities add up to 0 the average purchase price is 0 (no price can be averaged over nothing),
// so the line shows 0 units, a value and gain of 0 and 0.00 %.
void MergeZeilen(std::vector<DepotZeile>& lines);

// Reads the holdings file of portfolio n and builds the window's lines. Each security's name and
// newest price are read once, however many holdings it has.
std::vector<DepotZeile> LoadDepot(const DataHome& home, std::uint32_t n, const DepotSettings& settings);

struct ZeileWerte {
  double Wert = 0;
  double Gewinn = 0;
  double Prozent = 0;  // exactly 0 when the cost is 0
};
// With Kurs -1.0 for a line without a price, as its colour needs.
ZeileWerte ZeileValues(const DepotZeile& line);

struct DepotSummen {
  double Gesamtwert = 0;
  double Einstand = 0;
  double Gewinn = 0;
  double Prozent = 0;  // 0 when Einstand is 0; see EinstandNull
  bool EinstandNull = true;
};
// Over the lines that have a price.
DepotSummen DepotTotals(const std::vector<DepotZeile>& lines);

// A whole number with 0 decimals, otherwise 4.
std::string FormatStueckzahl(double value, int width);

struct ZeileTexte {
  std::string Name, Kaufdatum, Kaufkurs, Stueckzahl, Kursdatum, Kurs, Wert, Gewinn, Prozent;
  bool Rot = false;  // the gain and percentage are drawn red
};
ZeileTexte FormatZeile(const DepotZeile& line);

struct SummenTexte {
  std::string Gesamtwert, Gewinn, Prozent;
  bool Rot = false;
};
SummenTexte FormatTotals(const DepotSummen& totals);

// The tab-separated text copy for a spreadsheet (Windows-1252, CR LF line ends, no line end after
// the total line). The clipboard writer adds the terminating NUL.
std::string DepotTextCopy(const std::vector<DepotZeile>& lines);

}  // namespace tresolin
