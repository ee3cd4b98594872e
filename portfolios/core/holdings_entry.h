// Buying, selling and editing holdings: the input rules of the entry dialogs, the texts of the
// sale result, and the changes they make to the holdings file. The dialogs only collect the
// texts, report the control this code names, and show the results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "portfolios/core/depot_records.h"
#include "store/core/data_home.h"

namespace tresolin {

// Control ids of the dialogs, as the input checks name them.
inline constexpr int kPapierControl = 300;
inline constexpr int kKaufkursControl = 301;  // purchase
inline constexpr int kKaufStueckzahlControl = 302;
inline constexpr int kKaufdatumControl = 303;
inline constexpr int kVerkaufStueckzahlControl = 301;  // sale
inline constexpr int kVerkaufskursControl = 302;

// A line of the sale and edit lists: the name padded to 25, the purchase date, the quantity in
// 10 (0 or 4 decimals), a blank, the purchase price in 10 with 2 decimals.
std::string HoldingListLine(const std::string& name, const PostenRecord& posten);
// One line per holding in file order, so a list position is the record position.
std::vector<std::string> HoldingListLines(const DataHome& home, std::uint32_t n);

// The number rule of the entry fields: the first 39 characters, the first "," read as ".", a
// whole number and nothing else, and a value a six-byte real can hold (rounded as it will be
// stored). Empty or anything else: none.
std::optional<double> ParseAmount(std::string_view text);

struct PurchaseInput {
  std::string Papier;  // the selected security name; empty when none is selected
  std::string Kaufkurs;
  std::string Stueckzahl;
  std::string Kaufdatum;
};
// The record to store, or the control id of the first field in error: the price (a number not
// below 0), the quantity (a number above 0), the date (a valid date, first 10 characters, strict),
// the security (selected and known). A purchase of 0 or fewer units or at a negative price is
// refused: it would make the portfolio's sums meaningless.
std::variant<PostenRecord, int> CheckPurchase(const DataHome& home, const PurchaseInput& input);
// A new purchase (index -1) is appended; a change rewrites holding `index`.
void StorePurchase(const DataHome& home, std::uint32_t n, int index, const PostenRecord& record);
// The edit fields for changing holding `posten`: price with 2 decimals, quantity with 0 or 4, date.
PurchaseInput PurchaseFieldsOf(const DataHome& home, const PostenRecord& posten);

struct Sale {
  double Stueckzahl = 0;
  double Verkaufskurs = 0;
};
// The sale, or the control id of the first field in error: the quantity (a number above 0 and not
// above the holding's), then the price (a number not below 0).
std::variant<Sale, int> CheckSale(const PostenRecord& holding, std::string_view stueckzahl,
                                  std::string_view verkaufskurs);

struct SaleTexts {
  std::string Papier;      // 300
  std::string Gewinn;      // 301: "50.00 DM"
  std::string Prozent;     // 302: "25.00 %"
  std::string Jahreszins;  // 303: "125.00 %", simple rate per 365 days held
};
SaleTexts ComputeSaleTexts(const std::string& papier, const PostenRecord& holding, const Sale& sale,
                           const Datum& today);
// Stores a checked sale of holding s: the rest stays with its price and date, or the holding
// goes when nothing is left.
void StoreSale(const DataHome& home, std::uint32_t n, std::uint32_t s, const PostenRecord& holding,
               const Sale& sale);

}  // namespace tresolin
