/*
 * Turns the stored holdings of a portfolio into display lines, and these into values, totals and
 * text. LoadDepot joins each holding with its security's name and last price, has InsertZeile put
 * it in order and, if the settings ask for it, lets MergeZeilen combine lines of one name. The
 * formatting functions work on the finished lines without reading files. DepotTextCopy runs them
 * all to build a tab-separated table.
 */
#include "portfolios/core/depot_valuation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>

#include "portfolios/core/depot_files.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/core/record_file.h"
#include "store/core/text.h"

namespace tresolin {

// Sort order 1 compares names without regard to case; every other value sorts by purchase date,
// oldest first.
int CompareZeilen(const DepotZeile& a, const DepotZeile& b, std::uint8_t sortierung) {
  if (sortierung == 1) return CompareNoCase(a.Name, b.Name);
  if (DatumEqual(a.Kaufdatum, b.Kaufdatum)) return 0;
  return DatumBefore(a.Kaufdatum, b.Kaufdatum) ? -1 : 1;
}

// The list must already be sorted by the same order. A new line goes before those equal to it, so
// equal lines end up in reverse order of insertion.
void InsertZeile(std::vector<DepotZeile>& lines, DepotZeile line, std::uint8_t sortierung) {
  auto at =
      std::lower_bound(lines.begin(), lines.end(), line, [&](const DepotZeile& in_list, const DepotZeile& l) {
        return CompareZeilen(in_list, l, sortierung) < 0;
      });
  lines.insert(at, std::move(line));
}

void MergeZeilen(std::vector<DepotZeile>& lines) {
  // Every later line of a name merges into the first line of that name, in list order.
  std::vector<DepotZeile> merged;
  std::unordered_map<std::string, std::size_t> first_of_name;
  for (DepotZeile& b : lines) {
    // The map holds positions in merged, not pointers, because push_back may move the lines. Names
    // must match exactly here, and lines of one name need not be neighbours.
    auto [it, inserted] = first_of_name.try_emplace(b.Name, merged.size());
    if (inserted) {
      merged.push_back(std::move(b));
      continue;
    }
    DepotZeile& a = merged[it->second];
    a.Zusammengefasst = true;
    const double units = a.Stueckzahl + b.Stueckzahl;
    // Average weighted by units: 10 at 50 and 30 at 70 give (500 + 2100) / 40 = 65. Units that
    // cancel out to zero give 0 instead of a division by zero.
    a.Kaufkurs = units == 0.0 ? 0.0 : (a.Kaufkurs * a.Stueckzahl + b.Kaufkurs * b.Stueckzahl) / units;
    a.Stueckzahl = units;
    // The merged line keeps the latest purchase date.
    if (DatumBefore(a.Kaufdatum, b.Kaufdatum)) a.Kaufdatum = b.Kaufdatum;
  }
  lines = std::move(merged);
}

std::vector<DepotZeile> LoadDepot(const DataHome& home, std::uint32_t n, const DepotSettings& settings) {
  struct Security {
    std::string name;
    std::optional<KursRecord> last;
  };
  // papiere.num is read once for all names instead of once per security; a number beyond its end
  // has no name, as SecurityName gives it.
  const Bytes num = ReadRecordFile(home, files::kPapiereNum, kNumRecordSize);
  auto name_of = [&](int nummer) -> std::string {
    const std::size_t off = static_cast<std::size_t>(nummer) * kNumRecordSize;
    if (nummer < 0 || off + kNumRecordSize > num.size()) return {};
    // The name ends at its NUL or fills the whole record.
    const auto* begin = reinterpret_cast<const char*>(num.data() + off);
    return std::string(begin, std::find(begin, begin + kNumRecordSize, '\0'));
  };
  std::map<int, Security> securities;
  std::vector<DepotZeile> lines;
  for (const PostenRecord& posten : ReadPostenList(home, n)) {
    auto [it, inserted] = securities.try_emplace(posten.Nummer);
    // Name and last price are looked up once per security, however many holdings refer to it.
    if (inserted) it->second = Security{name_of(posten.Nummer), LastPrice(home, posten.Nummer)};
    DepotZeile line;
    line.Name = it->second.name;
    // Without a stored price, Kurs and Kursdatum keep their initial values.
    if (it->second.last) {
      line.Kurs = it->second.last->Kurs;
      line.Kursdatum = it->second.last->Datum;
    }
    line.Kaufkurs = posten.Kaufkurs;
    line.Stueckzahl = posten.Stueckzahl;
    line.Kaufdatum = posten.Kaufdatum;
    InsertZeile(lines, std::move(line), settings.Sortierung);
  }
  if (settings.Zusammenfassen) MergeZeilen(lines);
  return lines;
}

// For 10 units bought at 50 and now at 60: value 600, gain 100, cost 500, so 20 percent. A cost of
// zero gives 0 percent.
ZeileWerte ZeileValues(const DepotZeile& line) {
  ZeileWerte v;
  v.Wert = line.Stueckzahl * line.Kurs;
  v.Gewinn = (line.Kurs - line.Kaufkurs) * line.Stueckzahl;
  const double cost = line.Kaufkurs * line.Stueckzahl;
  v.Prozent = cost == 0.0 ? 0.0 : v.Gewinn / cost * 100.0;
  return v;
}

DepotSummen DepotTotals(const std::vector<DepotZeile>& lines) {
  DepotSummen t;
  for (const DepotZeile& line : lines) {
    // A line without a price is left out of both sums; counting only its cost would show the whole
    // purchase as a loss.
    if (!line.HasPrice()) continue;
    t.Gesamtwert += line.Stueckzahl * line.Kurs;
    t.Einstand += line.Stueckzahl * line.Kaufkurs;
  }
  t.Gewinn = t.Gesamtwert - t.Einstand;
  t.EinstandNull = t.Einstand == 0.0;
  t.Prozent = t.EinstandNull ? 0.0 : t.Gewinn / t.Einstand * 100.0;
  return t;
}

std::string FormatStueckzahl(double value, int width) {
  // Whole numbers get no decimals, all others four: 12 stays 12, while 12.5 becomes 12.5000.
  return FormatFixed(value, width, value == std::trunc(value) ? 0 : 4);
}

ZeileTexte FormatZeile(const DepotZeile& line) {
  static const std::string kNone(kNoNumberText);
  ZeileTexte t;
  const ZeileWerte v = ZeileValues(line);
  t.Name = line.Name;
  t.Kaufdatum = FormatDatum(line.Kaufdatum);
  t.Kaufkurs = FormatFixed(line.Kaufkurs, 10, 2);
  t.Stueckzahl = FormatStueckzahl(line.Stueckzahl, 10);
  if (line.HasPrice()) {
    t.Kursdatum = FormatDatum(line.Kursdatum);
    t.Kurs = FormatFixed(line.Kurs, 10, 2);
    t.Wert = FormatFixed(v.Wert, 11, 2);
    t.Gewinn = FormatFixed(v.Gewinn, 10, 2);
    t.Prozent = FormatFixed(v.Prozent, 9, 2) + " %";
  } else {
    t.Kursdatum = std::string(kNoDatumText);
    t.Kurs = t.Wert = t.Gewinn = t.Prozent = kNone;
  }
  t.Rot = v.Gewinn < 0.0;
  return t;
}

SummenTexte FormatTotals(const DepotSummen& totals) {
  SummenTexte t;
  t.Gesamtwert = FormatFixed(totals.Gesamtwert, 11, 2);
  t.Gewinn = FormatFixed(totals.Gewinn, 10, 2);
  t.Prozent = (totals.EinstandNull ? std::string("0.00") : FormatFixed(totals.Prozent, 9, 2)) + " %";
  t.Rot = totals.Gewinn < 0.0;
  return t;
}

std::string DepotTextCopy(const std::vector<DepotZeile>& lines) {
  // "Stückzahl" in Windows-1252.
  std::string text =
      "Papiername\tKaufdatum\tKaufkurs\tSt\xFC"
      "ckzahl\tneuester Kurs\t\tGesamtwert\tGewinn\r\n";
  for (const DepotZeile& line : lines) {
    const ZeileTexte t = FormatZeile(line);
    // A merged line stands for several purchases, so a word for "average" replaces its single
    // date.
    text += t.Name + "\t" + (line.Zusammengefasst ? std::string("Durchschn.") : t.Kaufdatum) + "\t" +
            t.Kaufkurs + "\t" + t.Stueckzahl + "\t" + t.Kursdatum + "\t" + t.Kurs + "\t" + t.Wert + "\t" +
            t.Gewinn + "\t" + t.Prozent + "\r\n";
  }
  const SummenTexte s = FormatTotals(DepotTotals(lines));
  // Six tabs put the total under the Gesamtwert column, as date and price of the latest quote take
  // two columns. This last line has no line end.
  text += "\t\t\t\t\t\t" + s.Gesamtwert + "\t" + s.Gewinn + "\t" + s.Prozent;
  return text;
}

}  // namespace tresolin
