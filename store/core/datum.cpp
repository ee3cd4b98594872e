/*
 * Parses, formats, checks and steps calendar dates and counts the days between them. The range
 * rules sit in Normalise, which either reports or repairs: CheckDatum uses it one way, AdjustDatum
 * the other, and ParseDatum chooses by its strict argument. NextDay and PreviousDay just change
 * the day and let the repair carry into month and year. Repair and day count share one leap-year
 * rule, so stepping and counting agree.
 */
#include "store/core/datum.h"

#include <ctime>
#include <ostream>

namespace tresolin {

namespace {

// Every fourth year without exception: 1900 and 2100 are leap years here, unlike in the Gregorian
// calendar. From 1901 to 2099 the two agree.
bool IsLeap(int jahr) { return jahr % 4 == 0; }

// Reads an integer from the front of text: leading blanks, an optional sign, digits. Returns the
// number of characters consumed (0 when there is no integer); a value beyond 16 bits fails.
std::size_t ReadLeadingInt(std::string_view text, int& value, bool& overflow) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t digits_start = i;
  long v = 0;
  overflow = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i] - '0');
    // The cap keeps v from overflowing on long digit runs. 32768 itself passes here, because
    // "-32768" is valid; a positive 32768 is caught after the sign is applied.
    if (v > 32768) overflow = true, v = 32768;
    ++i;
  }
  if (i == digits_start) return 0;
  v = negative ? -v : v;
  if (v > 32767 || v < -32768) overflow = true;
  value = static_cast<int>(v);
  return i;
}

bool IsSeparator(char c) { return c == '.' || c == ','; }

// One pass of the normalisation; with fix = false it only reports whether the date is in range.
bool Normalise(Datum& d, bool fix) {
  bool ok = true;
  auto fail = [&] {
    ok = false;
    // Returning fix lets each condition below record the fault but run its repair only when asked.
    return fix;
  };
  // January needs no case of its own: 0.1.1995 becomes day 31 of month 0, which the month step
  // below turns into 31.12.1994. Excess days are not carried on: 45.1.1994 becomes 1.2.1994.
  if (d.Tag <= 0 && fail()) {
    d.Monat = static_cast<std::int16_t>(d.Monat - 1);
    d.Tag = static_cast<std::int16_t>(DaysInMonth(d.Monat, d.Jahr));
  }
  if (d.Tag > 31 && fail()) d.Tag = 1, d.Monat = static_cast<std::int16_t>(d.Monat + 1);
  if ((d.Monat == 4 || d.Monat == 6 || d.Monat == 9 || d.Monat == 11) && d.Tag > 30 && fail())
    d.Tag = 1, d.Monat = static_cast<std::int16_t>(d.Monat + 1);
  if (d.Monat == 2 && IsLeap(d.Jahr) && d.Tag > 29 && fail()) d.Tag = 1, d.Monat = 3;
  if (d.Monat == 2 && !IsLeap(d.Jahr) && d.Tag > 28 && fail()) d.Tag = 1, d.Monat = 3;
  if (d.Monat < 1 && fail()) d.Monat = 12, d.Jahr = static_cast<std::int16_t>(d.Jahr - 1);
  if (d.Monat > 12 && fail()) d.Monat = 1, d.Jahr = static_cast<std::int16_t>(d.Jahr + 1);
  return ok;
}

// Rounds down where / cuts toward zero, so that in DayNumber month 0, which is -1 counted from
// zero, falls in December of the year before.
long FloorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Days since 1.1.0 in the calendar of this program (a leap year every fourth year). Days and
// months outside their range count on arithmetically, which is where NextDay steps would lead.
long DayNumber(const Datum& d) {
  long jahr = d.Jahr;
  long monat = d.Monat - 1;
  jahr += FloorDiv(monat, 12);
  monat -= FloorDiv(monat, 12) * 12;
  static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // FloorDiv(jahr + 3, 4) counts the leap years before jahr, year 0 included: 0 for year 0, 1 for
  // years 1 to 4, 2 for year 5. The year's own leap day is added below, from March on.
  long days = 365 * jahr + FloorDiv(jahr + 3, 4) + kBefore[monat];
  if (monat >= 2 && IsLeap(static_cast<int>(jahr))) ++days;
  return days + d.Tag - 1;
}

std::string Padded(int value, int width) {
  std::string digits = std::to_string(value < 0 ? -static_cast<long>(value) : value);
  std::string sign = value < 0 ? "-" : "";
  int pad = width - static_cast<int>(digits.size() + sign.size());
  return sign + std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, '0') + digits;
}

}  // namespace

int DaysInMonth(int monat, int jahr) {
  switch (monat) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeap(jahr) ? 29 : 28;
    default:
      return 31;
  }
}

Datum Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {static_cast<std::int16_t>(local.tm_mday), static_cast<std::int16_t>(local.tm_mon + 1),
          static_cast<std::int16_t>(local.tm_year + 1900)};
}

std::string FormatDatum(const Datum& d) {
  std::string text = Padded(d.Tag, 2) + "." + Padded(d.Monat, 2) + "." + Padded(d.Jahr, 4);
  return text.substr(0, 10);
}

Datum ParseDatum(std::string_view text, bool strict, int current_year) {
  const Datum invalid{kInvalidTag, 0, 0};
  // Tested before blanks are stripped: only empty text means the open start, while text of blanks
  // alone ends as invalid.
  if (text.empty()) return OpenStartDatum();
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Characters past the tenth are ignored, so "24.03.1994 12:00" reads as 24.03.1994.
  text = text.substr(0, 10);

  // The preset year stays when the text has none, as in "24.3" or "24.3.".
  int tag = 0, monat = 0, jahr = current_year;
  bool overflow = false;
  std::size_t n = ReadLeadingInt(text, tag, overflow);
  if (n == 0 || overflow || n >= text.size() || !IsSeparator(text[n])) return invalid;
  std::string_view rest = text.substr(n + 1);

  n = ReadLeadingInt(rest, monat, overflow);
  if (n == 0 || overflow) return invalid;
  if (n < rest.size()) {
    if (!IsSeparator(rest[n])) return invalid;
    rest = rest.substr(n + 1);
    if (!rest.empty()) {
      n = ReadLeadingInt(rest, jahr, overflow);
      if (n == 0 || overflow || n != rest.size()) return invalid;
      if (jahr >= 0 && jahr <= 99) jahr += 1900;
    }
  }
  Datum d{static_cast<std::int16_t>(tag), static_cast<std::int16_t>(monat), static_cast<std::int16_t>(jahr)};
  // 31.4.1994 is refused when strict and becomes 1.5.1994 otherwise.
  if (strict) return CheckDatum(d) ? d : invalid;
  return AdjustDatum(d);
}

Datum ParseDatum(std::string_view text, bool strict) { return ParseDatum(text, strict, Today().Jahr); }

bool CheckDatum(const Datum& d) {
  Datum copy = d;
  return Normalise(copy, false);
}

Datum AdjustDatum(Datum d) {
  Normalise(d, true);
  return d;
}

Datum NextDay(Datum d) {
  d.Tag = static_cast<std::int16_t>(d.Tag + 1);
  return AdjustDatum(d);
}

Datum PreviousDay(Datum d) {
  d.Tag = static_cast<std::int16_t>(d.Tag - 1);
  return AdjustDatum(d);
}

std::int32_t DaysBetween(const Datum& a, const Datum& b) {
  return static_cast<std::int32_t>(DayNumber(b) - DayNumber(a));
}

void PrintTo(const Datum& d, std::ostream* os) { *os << FormatDatum(d); }

}  // namespace tresolin
