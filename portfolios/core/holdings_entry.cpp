/*
 * Checks what the entry dialogs collected and carries accepted input into the holdings file.
 * ParseAmount is the number rule behind CheckPurchase and CheckSale, which return either a value
 * ready to store or the id of the control at fault. StorePurchase and StoreSale do the writing and
 * repeat none of these checks, so the caller checks first. Both address a holding by its record
 * position, which is also its position in HoldingListLines.
 */
#include "portfolios/core/holdings_entry.h"

#include <cstdio>

#include "portfolios/core/depot_files.h"
#include "portfolios/core/depot_valuation.h"
#include "store/core/master_file.h"
#include "store/core/real6.h"
#include "store/core/text.h"

namespace tresolin {

std::string HoldingListLine(const std::string& name, const PostenRecord& posten) {
  return name + BlankString(25 - static_cast<int>(name.size())) + FormatDatum(posten.Kaufdatum) +
         FormatStueckzahl(posten.Stueckzahl, 10) + " " + FormatFixed(posten.Kaufkurs, 10, 2);
}

std::vector<std::string> HoldingListLines(const DataHome& home, std::uint32_t n) {
  std::vector<std::string> lines;
  for (const PostenRecord& p : ReadPostenList(home, n))
    lines.push_back(HoldingListLine(SecurityName(home, p.Nummer), p));
  return lines;
}

std::optional<double> ParseAmount(std::string_view text) {
  std::optional<double> value = ParseNumber(text.substr(0, 39));
  if (!value || !FitsReal6(*value)) return std::nullopt;
  // Rounding before the comparisons lets the checks see the number the file will hold. A quantity
  // bought as 0.1 and sold as 0.1 is then the same value both times, and StoreSale finds exactly
  // nothing left.
  return RoundToReal6(*value);
}

std::variant<PostenRecord, int> CheckPurchase(const DataHome& home, const PurchaseInput& input) {
  std::optional<double> kaufkurs = ParseAmount(input.Kaufkurs);
  if (!kaufkurs || *kaufkurs < 0.0) return kKaufkursControl;
  std::optional<double> stueckzahl = ParseAmount(input.Stueckzahl);
  if (!stueckzahl || *stueckzahl <= 0.0) return kKaufStueckzahlControl;
  const Datum kaufdatum = ParseDatum(std::string_view(input.Kaufdatum).substr(0, 10), true);
  if (IsInvalidDatum(kaufdatum) || IsOpenDatum(kaufdatum)) return kKaufdatumControl;
  if (input.Papier.empty()) return kPapierControl;
  std::optional<std::int32_t> nummer = SecurityNumberOfName(home, input.Papier);
  if (!nummer) return kPapierControl;
  PostenRecord r;
  r.Nummer = static_cast<std::int16_t>(*nummer);
  r.Kaufkurs = *kaufkurs;
  r.Stueckzahl = *stueckzahl;
  r.Kaufdatum = kaufdatum;
  return r;
}

void StorePurchase(const DataHome& home, std::uint32_t n, int index, const PostenRecord& record) {
  // Every negative index means a new purchase; 0 is already the first holding.
  if (index < 0) {
    AppendPosten(home, n, record);
  } else {
    RewritePosten(home, n, static_cast<std::uint32_t>(index), record);
  }
}

PurchaseInput PurchaseFieldsOf(const DataHome& home, const PostenRecord& posten) {
  PurchaseInput in;
  in.Papier = SecurityName(home, posten.Nummer);
  // Width 0 asks for no padding, so the edit field starts with the first digit.
  in.Kaufkurs = FormatFixed(posten.Kaufkurs, 0, 2);
  in.Stueckzahl = FormatStueckzahl(posten.Stueckzahl, 0);
  in.Kaufdatum = FormatDatum(posten.Kaufdatum);
  return in;
}

std::variant<Sale, int> CheckSale(const PostenRecord& holding, std::string_view stueckzahl,
                                  std::string_view verkaufskurs) {
  std::optional<double> q = ParseAmount(stueckzahl);
  // Selling 0 or fewer units would leave the holding as it is or enlarge it.
  if (!q || *q <= 0.0 || *q > holding.Stueckzahl) return kVerkaufStueckzahlControl;
  std::optional<double> p = ParseAmount(verkaufskurs);
  if (!p || *p < 0.0) return kVerkaufskursControl;
  return Sale{*q, *p};
}

SaleTexts ComputeSaleTexts(const std::string& papier, const PostenRecord& holding, const Sale& sale,
                           const Datum& today) {
  const double q = sale.Stueckzahl;
  // 40 units bought at 20 and sold at 25 after 73 days: 1000 - 800 = 200 gain on a cost of 800 is
  // 25 %, and 25 * 365 / 73 gives 125 % a year.
  const double gewinn = q * sale.Verkaufskurs - q * holding.Kaufkurs;
  const double cost = holding.Kaufkurs * q;
  const double prozent = cost == 0.0 ? 0.0 : gewinn / cost * 100.0;
  const std::int32_t days = DaysBetween(holding.Kaufdatum, today);
  // A holding sold on its purchase day has no period to scale by; its rate is shown as 0 instead
  // of dividing by zero.
  const double rate = days == 0 ? 0.0 : prozent * 365.0 / days;
  return SaleTexts{papier, FormatFixed(gewinn, 0, 2) + " DM", FormatFixed(prozent, 0, 2) + " %",
                   FormatFixed(rate, 0, 2) + " %"};
}

void StoreSale(const DataHome& home, std::uint32_t n, std::uint32_t s, const PostenRecord& holding,
               const Sale& sale) {
  // Computed from the holding passed in, not read again from the file, so it must still match
  // record s when this runs.
  const double remaining = holding.Stueckzahl - sale.Stueckzahl;
  if (remaining > 0.0) {
    PostenRecord rest = holding;
    rest.Stueckzahl = remaining;
    RewritePosten(home, n, s, rest);
  } else {
    DeletePosten(home, n, s);
  }
}

}  // namespace tresolin
