// The calendar date of every data file: three signed 16-bit words, day, month, year. Leap years
// are the years divisible by 4, centuries included.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tresolin {

struct Datum {
  std::int16_t Tag = 0;
  std::int16_t Monat = 0;
  std::int16_t Jahr = 0;

  friend bool operator==(const Datum&, const Datum&) = default;
};

inline constexpr std::int16_t kInvalidTag = -1;  // a failed parse; never stored
inline constexpr std::int16_t kOpenTag = -2;     // an open date (empty text)
inline constexpr std::int16_t kNoDateTag = 255;  // no date (`Ablaufdatum`)
inline constexpr std::int16_t kOpenEndJahr = 3000;

inline bool IsInvalidDatum(const Datum& d) { return d.Tag == kInvalidTag; }
inline bool IsOpenDatum(const Datum& d) { return d.Tag == kOpenTag; }
inline Datum OpenStartDatum() { return {kOpenTag, 0, 1}; }
inline Datum OpenEndDatum() { return {kOpenTag, 0, kOpenEndJahr}; }

Datum Today();
int DaysInMonth(int monat, int jahr);  // 31 for a month outside 1-12

std::string FormatDatum(const Datum& d);
inline constexpr std::string_view kNoDatumText = "--.--.----";

// Empty text: the open date (Tag -2, Monat 0, Jahr 1). Invalid: Tag -1.
Datum ParseDatum(std::string_view text, bool strict, int current_year);
Datum ParseDatum(std::string_view text, bool strict);  // current year from Today()

bool CheckDatum(const Datum& d);
Datum AdjustDatum(Datum d);
Datum NextDay(Datum d);
Datum PreviousDay(Datum d);

// Compared in every sort, search and merge of prices, so they live here to be inlined.
inline bool DatumEqual(const Datum& a, const Datum& b) {
  return a.Tag == b.Tag && a.Monat == b.Monat && a.Jahr == b.Jahr;
}
inline bool DatumBefore(const Datum& a, const Datum& b) {
  if (a.Jahr != b.Jahr) return a.Jahr < b.Jahr;
  if (a.Monat != b.Monat) return a.Monat < b.Monat;
  return a.Tag < b.Tag;
}
inline bool DatumNotAfter(const Datum& a, const Datum& b) { return DatumEqual(a, b) || DatumBefore(a, b); }
// Signed number of days from a to b (positive when b is later).
std::int32_t DaysBetween(const Datum& a, const Datum& b);

void PrintTo(const Datum& d, std::ostream* os);  // GoogleTest shows 24.03.1994

}  // namespace tresolin
