#include "store/core/csv_prices.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>

#include "store/core/real6.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

// Lines looked at to detect delimiter, header, columns, date form and decimal mark.
constexpr std::size_t kSampleLines = 50;
// A field quoted in a reason is cut after this many characters.
constexpr std::size_t kQuoteLimit = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ValidUtf8(std::string_view s) {
  constexpr std::size_t kBlock = 16;
  for (std::size_t i = 0; i < s.size();) {
    // Most files are ASCII throughout: a block of bytes below 0x80 is passed over whole.
    if (i + kBlock <= s.size()) {
      unsigned char any = 0;
      for (std::size_t k = 0; k < kBlock; ++k) any |= static_cast<unsigned char>(s[i + k]);
      if (any < 0x80) {
        i += kBlock;
        continue;
      }
    }
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80             ? 1
                      : (b & 0xE0) == 0xC0 ? 2
                      : (b & 0xF0) == 0xE0 ? 3
                      : (b & 0xF8) == 0xF0 ? 4
                                           : 0;
    if (len == 0 || i + len > s.size() || (len == 2 && b < 0xC2)) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

std::string ToUtf8(std::string_view field, CsvEncoding encoding) {
  return encoding == CsvEncoding::kCp1252 ? Cp1252ToUtf8(field) : std::string(field);
}

// Splits the text into records of fields: quoted fields may hold delimiters, doubled quotes and
// line ends; CR LF, LF and a lone CR end a line. Fields are views into the text, or into the
// scanner's own storage when a quoted field had to be unescaped.
class CsvScanner {
 public:
  CsvScanner(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

  struct Record {
    long line = 0;
    std::vector<std::string_view> fields;
    // Fields are trimmed already.
    bool Blank() const {
      return std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); });
    }
  };

  // Whether a field points into the text rather than into the scanner's own storage.
  bool InText(std::string_view field) const {
    const std::less_equal<const char*> not_after;
    return not_after(text_.data(), field.data()) &&
           not_after(field.data() + field.size(), text_.data() + text_.size());
  }

  // The next record. With `enough`, a record whose first `enough` fields are not all empty may
  // end after them: the rest of its line is passed over unsplit when it holds no quote (which
  // could carry a field over the line's end). Such a record has at least `enough` fields and is
  // not blank, which is all its reader asks of the rest.
  bool Next(Record& r, std::size_t enough = std::string_view::npos) {
    if (pos_ >= text_.size()) return false;
    r.line = line_;
    r.fields.clear();
    scratch_.clear();
    bool content = false;
    for (;;) {
      r.fields.push_back(Trim(Field()));
      content = content || !r.fields.back().empty();
      if (pos_ >= text_.size()) return true;
      if (content && r.fields.size() >= enough && text_[pos_] == delimiter_ && SkipRestOfLine()) return true;
      const char c = text_[pos_++];
      if (c == delimiter_) {
        if (pos_ >= text_.size()) r.fields.emplace_back();  // "a;b;" ends with an empty field
        if (pos_ >= text_.size()) return true;
        continue;
      }
      // A line end.
      if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
      ++line_;
      return true;
    }
  }

 private:
  std::string_view Field() {
    std::size_t p = pos_;
    while (p < text_.size() && (text_[p] == ' ')) ++p;
    if (p < text_.size() && text_[p] == '"') {
      pos_ = p;
      return Quoted();
    }
    // The field ends at the delimiter or at the line's end, whichever comes first. The line's end
    // is found once for all its fields; a field is short, so a loop finds its delimiter sooner
    // than a call would.
    const std::size_t start = pos_;
    const std::size_t eol = std::min(After(lf_, '\n'), After(cr_, '\r'));
    while (pos_ < eol && text_[pos_] != delimiter_) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::string_view Quoted() {
    ++pos_;  // the opening quote
    const std::size_t start = pos_;
    std::string* unescaped = nullptr;
    std::size_t end = text_.size();
    for (;;) {
      const std::size_t q = text_.find('"', pos_);
      const std::size_t stop = q == std::string_view::npos ? text_.size() : q;
      line_ += LineEnds(text_.substr(pos_, stop - pos_));
      if (unescaped != nullptr) unescaped->append(text_.substr(pos_, stop - pos_));
      if (q == std::string_view::npos) {  // never closed: the field runs to the end of the file
        pos_ = text_.size();
        break;
      }
      if (q + 1 < text_.size() && text_[q + 1] == '"') {
        if (unescaped == nullptr) unescaped = &scratch_.emplace_back(text_.substr(start, q - start));
        unescaped->push_back('"');
        pos_ = q + 2;
        continue;
      }
      end = q;
      pos_ = q + 1;
      break;
    }
    // Text between the closing quote and the delimiter belongs to the field, as spreadsheets read it.
    const std::size_t rest = pos_;
    while (pos_ < text_.size() && text_[pos_] != delimiter_ && text_[pos_] != '\n' && text_[pos_] != '\r')
      ++pos_;
    if (pos_ > rest) {
      if (unescaped == nullptr) unescaped = &scratch_.emplace_back(text_.substr(start, end - start));
      unescaped->append(text_.substr(rest, pos_ - rest));
    }
    if (unescaped != nullptr) return *unescaped;
    return text_.substr(start, std::min(end, text_.size()) - start);
  }

  // Moves past the end of the current line when no quote comes before it.
  bool SkipRestOfLine() {
    const std::size_t eol = std::min(After(lf_, '\n'), After(cr_, '\r'));
    if (std::memchr(text_.data() + pos_, '"', eol - pos_) != nullptr) return false;
    pos_ = eol;
    if (pos_ < text_.size()) {
      if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
      ++pos_;
      ++line_;
    }
    return true;
  }

  // The line ends in a piece of a quoted field, counted as between fields: CR LF is one, and so is
  // a lone CR or LF (a CR at the piece's end is followed by the closing quote, never by LF).
  static long LineEnds(std::string_view piece) {
    long n = 0;
    for (std::size_t i = 0; i < piece.size(); ++i)
      if (piece[i] == '\n' || (piece[i] == '\r' && (i + 1 == piece.size() || piece[i + 1] != '\n'))) ++n;
    return n;
  }

  std::string_view text_;
  char delimiter_;
  std::size_t pos_ = 0;
  long line_ = 1;
  std::deque<std::string> scratch_;  // stable addresses for the fields that point into it
  // The next LF and CR at or after the position (the text's size when there is none), found once
  // and kept until the position passes them.
  std::size_t lf_ = 0, cr_ = 0;
  bool lf_known_ = false, cr_known_ = false;
  std::size_t After(std::size_t& cached, char c) {
    bool& known = c == '\n' ? lf_known_ : cr_known_;
    if (!known || cached < pos_) {
      const std::size_t at = text_.find(c, pos_);
      cached = at == std::string_view::npos ? text_.size() : at;
      known = true;
    }
    return cached;
  }
};

// The delimiter that most lines use, outside quotes: TAB before ';' before ','. A German file
// with decimal commas has as many commas as semicolons, which is why ';' is asked first.
char DetectDelimiter(std::string_view text) {
  constexpr char kCandidates[] = {'\t', ';', ','};
  int lines_with[3] = {0, 0, 0};
  int lines = 0;
  int counts[3] = {0, 0, 0};
  bool quoted = false, content = false;
  auto end_line = [&] {
    if (content) {
      ++lines;
      for (int k = 0; k < 3; ++k) lines_with[k] += counts[k] > 0 ? 1 : 0;
    }
    counts[0] = counts[1] = counts[2] = 0;
    content = false;
  };
  for (std::size_t i = 0; i < text.size() && lines < static_cast<int>(kSampleLines); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      content = content || !quoted;  // the closing quote ends a field with text
      continue;
    }
    if (quoted) continue;
    if (c == '\n' || c == '\r') {
      end_line();
      continue;
    }
    // Counted without a branch: most bytes are none of them.
    content = content || c != ' ';
    counts[0] += c == kCandidates[0] ? 1 : 0;
    counts[1] += c == kCandidates[1] ? 1 : 0;
    counts[2] += c == kCandidates[2] ? 1 : 0;
  }
  end_line();
  for (int k = 0; k < 3; ++k)
    if (lines_with[k] * 2 > lines) return kCandidates[k];
  int best = 1;  // no delimiter at all: a single column, read as ';'
  for (int k = 0; k < 3; ++k)
    if (lines_with[k] > lines_with[best]) best = k;
  return kCandidates[best];
}

// The form of a date field, if it has one of the three.
std::optional<CsvDateFormat> DateShape(std::string_view s) {
  auto digits = [&](std::size_t& i) {
    std::size_t from = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i - from;
  };
  std::size_t i = 0;
  const std::size_t a = digits(i);
  if (a == 4 && i < s.size() && s[i] == '-') {
    ++i;
    const std::size_t b = digits(i);
    if (b < 1 || b > 2 || i >= s.size() || s[i] != '-') return std::nullopt;
    ++i;
    const std::size_t c = digits(i);
    return c >= 1 && c <= 2 && i == s.size() ? std::optional(CsvDateFormat::kIso) : std::nullopt;
  }
  if (a < 1 || a > 2 || i >= s.size() || s[i] != '.') return std::nullopt;
  ++i;
  const std::size_t b = digits(i);
  if (b < 1 || b > 2 || i >= s.size() || s[i] != '.') return std::nullopt;
  ++i;
  const std::size_t c = digits(i);
  if (i != s.size()) return std::nullopt;
  if (c == 4) return CsvDateFormat::kDayMonthYear;
  if (c == 2) return CsvDateFormat::kDayMonthShortYear;
  return std::nullopt;
}

int FindColumn(const std::vector<std::string>& names, std::span<const std::string_view> wanted) {
  for (std::string_view w : wanted) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (LowerAscii(Trim(names[i])) == w) return static_cast<int>(i);
  }
  return -1;
}

std::string Quote(std::string_view field, CsvEncoding encoding) {
  std::string text = ToUtf8(field.substr(0, kQuoteLimit), encoding);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return "\"" + text + (field.size() > kQuoteLimit ? "...\"" : "\"");
}

int CurrentYear(const CsvOptions& options) {
  return options.current_year != 0 ? options.current_year : Today().Jahr;
}

}  // namespace

std::optional<double> ParseCsvNumber(std::string_view text, CsvDecimal decimal) {
  text = Trim(text);
  const char mark = decimal == CsvDecimal::kComma ? ',' : '.';
  const char group = decimal == CsvDecimal::kComma ? '.' : ',';
  char buf[80];
  std::size_t n = 0, i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') buf[n++] = '-';
    ++i;
  }
  // The integer part: digits, or groups of three after a first group of one to three.
  std::size_t group_len = 0, digits = 0;
  bool grouped = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      if (n >= sizeof buf - 2) return std::nullopt;
      buf[n++] = c;
      ++group_len;
      ++digits;
    } else if (c == group) {
      if (group_len == 0 || (grouped ? group_len != 3 : group_len > 3)) return std::nullopt;
      grouped = true;
      group_len = 0;
    } else {
      break;
    }
  }
  if (grouped && group_len != 3) return std::nullopt;
  if (i < text.size() && text[i] == mark) {
    ++i;
    buf[n++] = '.';
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      if (n >= sizeof buf - 1) return std::nullopt;
      buf[n++] = text[i];
      ++digits;
    }
  }
  if (digits == 0 || i != text.size()) return std::nullopt;
  double value = 0.0;
  auto [end, ec] = std::from_chars(buf, buf + n, value);
  if (ec != std::errc() || end != buf + n) return std::nullopt;
  return value;
}

std::optional<Datum> ParseCsvDate(std::string_view text, CsvDateFormat format, int current_year) {
  text = Trim(text);
  // One pass: three groups of digits and the two separators between them.
  int parts[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  char separators[2] = {0, 0};
  std::size_t k = 0;
  for (char c : text) {
    if (IsDigit(c)) {
      if (++digits[k] > 4) return std::nullopt;
      parts[k] = parts[k] * 10 + (c - '0');
    } else if (k < 2 && digits[k] > 0) {
      separators[k++] = c;
    } else {
      return std::nullopt;
    }
  }
  if (k != 2 || digits[2] == 0) return std::nullopt;
  int tag = parts[0], monat = parts[1], jahr = parts[2];
  const auto day_month = [&](std::size_t a, std::size_t b) { return a <= 2 && b <= 2; };
  switch (format) {
    case CsvDateFormat::kIso:
      if (separators[0] != '-' || separators[1] != '-' || digits[0] != 4 || !day_month(digits[1], digits[2]))
        return std::nullopt;
      tag = parts[2], jahr = parts[0];
      break;
    case CsvDateFormat::kDayMonthYear:
    case CsvDateFormat::kDayMonthShortYear:
      if (separators[0] != '.' || separators[1] != '.' || !day_month(digits[0], digits[1]) ||
          digits[2] != (format == CsvDateFormat::kDayMonthYear ? 4u : 2u))
        return std::nullopt;
      if (format == CsvDateFormat::kDayMonthShortYear) jahr += jahr <= current_year % 100 ? 2000 : 1900;
      break;
  }
  if (jahr < 1) return std::nullopt;
  const Datum d{static_cast<std::int16_t>(tag), static_cast<std::int16_t>(monat),
                static_cast<std::int16_t>(jahr)};
  if (!CheckDatum(d)) return std::nullopt;
  return d;
}

std::string_view CsvDateFormatName(CsvDateFormat format) {
  switch (format) {
    case CsvDateFormat::kDayMonthYear:
      return "dd.mm.yyyy";
    case CsvDateFormat::kDayMonthShortYear:
      return "dd.mm.yy";
    case CsvDateFormat::kIso:
      return "yyyy-mm-dd";
  }
  return "";
}

std::optional<CsvDateFormat> CsvDateFormatOfName(std::string_view name) {
  for (CsvDateFormat f :
       {CsvDateFormat::kDayMonthYear, CsvDateFormat::kDayMonthShortYear, CsvDateFormat::kIso})
    if (CsvDateFormatName(f) == name) return f;
  return std::nullopt;
}

namespace {

// The text of the file without a byte order mark, and its encoding; a problem for UTF-16.
std::string_view Decode(std::string_view bytes, CsvLayout& layout, std::string& problem) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    layout.encoding = CsvEncoding::kUtf8;
    return bytes.substr(3);
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    problem = "Die Datei ist in UTF-16 geschrieben; bitte als UTF-8 oder ANSI speichern.";
    return {};
  }
  layout.encoding = ValidUtf8(bytes) ? CsvEncoding::kUtf8 : CsvEncoding::kCp1252;
  return bytes;
}

constexpr std::string_view kDateNames[] = {"datum", "date", "handelstag"};
constexpr std::string_view kPriceNames[] = {"schlusskurs",
                                            "schluss",
                                            "schlu\xC3\x9F"
                                            "kurs",
                                            "schlu\xC3\x9F",
                                            "close",
                                            "kurs"};

}  // namespace

CsvReading ReadCsvPrices(std::string_view bytes, const CsvOptions& options) {
  CsvReading reading;
  CsvLayout& layout = reading.layout;
  const std::string_view text = Decode(bytes, layout, reading.problem);
  if (!reading.problem.empty()) return reading;
  layout.delimiter = options.delimiter ? *options.delimiter : DetectDelimiter(text);
  const int current_year = CurrentYear(options);

  // The first lines, kept to detect what the caller left open; the lines after them are read on
  // by the same scanner.
  CsvScanner scanner(text, layout.delimiter);
  std::vector<CsvScanner::Record> sample;
  std::deque<std::string> unescaped;  // the sample's fields that do not point into the text
  {
    CsvScanner::Record r;
    while (sample.size() < kSampleLines && scanner.Next(r)) {
      if (r.Blank()) continue;
      // Unescaped fields live in the scanner only until its next record.
      for (std::string_view& f : r.fields)
        if (!scanner.InText(f)) f = unescaped.emplace_back(f);
      sample.push_back(r);
    }
  }
  if (sample.empty()) {
    reading.problem = "Die Datei enthält keine Zeilen.";
    return reading;
  }

  // Header: as told, or the line just before the first line that holds a date. Lines above the
  // header (a bank's title and account lines) are not prices and are passed over.
  std::size_t first_data = 0;
  auto has_date = [&](const CsvScanner::Record& r) {
    if (options.date_column) {
      const auto c = static_cast<std::size_t>(*options.date_column);
      return c < r.fields.size() && DateShape(r.fields[c]).has_value();
    }
    return std::any_of(r.fields.begin(), r.fields.end(),
                       [](std::string_view f) { return DateShape(f).has_value(); });
  };
  if (options.header.has_value()) {
    first_data = *options.header ? 1 : 0;
  } else {
    while (first_data < sample.size() && !has_date(sample[first_data])) ++first_data;
    if (first_data == sample.size()) {
      reading.problem = "In den ersten Zeilen steht kein Datum.";
      return reading;
    }
  }
  const bool header = first_data > 0;
  if (header) {
    const CsvScanner::Record& h = sample[first_data - 1];
    layout.header_line = h.line;
    for (std::string_view f : h.fields) layout.column_names.push_back(ToUtf8(f, layout.encoding));
  }
  const std::span<const CsvScanner::Record> data = std::span(sample).subspan(first_data);
  layout.column_count = static_cast<int>(layout.column_names.size());
  for (const auto& r : data)
    layout.column_count = std::max(layout.column_count, static_cast<int>(r.fields.size()));

  auto by_name = [&](const std::string& name, std::string_view what) {
    const std::string lowered = LowerAscii(name);
    const std::string_view wanted[] = {lowered};
    int c = FindColumn(layout.column_names, wanted);
    if (c < 0) reading.problem = "Keine " + std::string(what) + " \"" + name + "\" in der Kopfzeile.";
    return c;
  };
  auto in_range = [&](int c, std::string_view what) {
    if (c >= 0 && c < layout.column_count) return true;
    reading.problem = "Die " + std::string(what) + " " + std::to_string(c + 1) +
                      " gibt es nicht; die Datei hat " + std::to_string(layout.column_count) + " Spalten.";
    return false;
  };

  // The date column: as told, by its header name, or the first column holding a date.
  if (options.date_column) {
    layout.date_column = *options.date_column;
  } else if (!options.date_column_name.empty()) {
    if ((layout.date_column = by_name(options.date_column_name, "Datumsspalte")) < 0) return reading;
  } else {
    layout.date_column = FindColumn(layout.column_names, kDateNames);
    if (layout.date_column < 0) {
      for (const auto& r : data) {
        for (std::size_t c = 0; c < r.fields.size() && layout.date_column < 0; ++c)
          if (DateShape(r.fields[c])) layout.date_column = static_cast<int>(c);
        if (layout.date_column >= 0) break;
      }
    }
    if (layout.date_column < 0) {
      reading.problem = "Keine Spalte mit einem Datum gefunden.";
      return reading;
    }
  }
  if (!in_range(layout.date_column, "Datumsspalte")) return reading;

  // The price column: as told, by its header name, or the first other column holding a number.
  if (options.price_column) {
    layout.price_column = *options.price_column;
  } else if (!options.price_column_name.empty()) {
    if ((layout.price_column = by_name(options.price_column_name, "Kursspalte")) < 0) return reading;
  } else {
    layout.price_column = FindColumn(layout.column_names, kPriceNames);
    for (const auto& r : data) {
      if (layout.price_column >= 0) break;
      for (std::size_t c = 0; c < r.fields.size(); ++c) {
        if (static_cast<int>(c) == layout.date_column) continue;
        if (ParseCsvNumber(r.fields[c], CsvDecimal::kComma) ||
            ParseCsvNumber(r.fields[c], CsvDecimal::kPoint)) {
          layout.price_column = static_cast<int>(c);
          break;
        }
      }
    }
    if (layout.price_column < 0) {
      reading.problem = "Keine Spalte mit Kursen gefunden.";
      return reading;
    }
  }
  if (!in_range(layout.price_column, "Kursspalte")) return reading;

  // The date form most of the sample's dates have.
  if (options.date_format) {
    layout.date_format = *options.date_format;
  } else {
    int votes[3] = {0, 0, 0};
    for (const auto& r : data) {
      const auto c = static_cast<std::size_t>(layout.date_column);
      if (c >= r.fields.size()) continue;
      if (auto shape = DateShape(r.fields[c])) ++votes[static_cast<int>(*shape)];
    }
    layout.date_format = static_cast<CsvDateFormat>(std::max_element(votes, votes + 3) - votes);
  }

  // The decimal mark: the last of "." and "," in a price is the decimal mark (1.234,50 and
  // 1,234.50); a tie goes to the comma in files separated by ';' or TAB.
  if (options.decimal) {
    layout.decimal = *options.decimal;
  } else {
    int comma = 0, point = 0;
    for (const auto& r : data) {
      const auto c = static_cast<std::size_t>(layout.price_column);
      if (c >= r.fields.size()) continue;
      const std::size_t last = r.fields[c].find_last_of(".,");
      if (last == std::string_view::npos) continue;
      (r.fields[c][last] == ',' ? comma : point) += 1;
    }
    layout.decimal = comma > point             ? CsvDecimal::kComma
                     : point > comma           ? CsvDecimal::kPoint
                     : layout.delimiter == ',' ? CsvDecimal::kPoint
                                               : CsvDecimal::kComma;
  }

  // Every line from the first data line on: the sample's, then the rest of the file.
  // Room for a line of about 32 bytes each; a file of shorter lines grows the list once or twice.
  reading.prices.reserve(text.size() / 32 + 1);
  const auto date_col = static_cast<std::size_t>(layout.date_column);
  const auto price_col = static_cast<std::size_t>(layout.price_column);
  const std::size_t needed = std::max(date_col, price_col) + 1;
  auto read = [&](const CsvScanner::Record& r) {
    if (r.fields.size() < needed) {
      reading.rejected.push_back({r.line, "zu wenige Spalten (" + std::to_string(r.fields.size()) +
                                              " statt " + std::to_string(needed) + ")"});
      return;
    }
    const std::optional<Datum> datum = ParseCsvDate(r.fields[date_col], layout.date_format, current_year);
    if (!datum) {
      reading.rejected.push_back(
          {r.line, "kein gültiges Datum: " + Quote(r.fields[date_col], layout.encoding)});
      return;
    }
    const std::optional<double> kurs = ParseCsvNumber(r.fields[price_col], layout.decimal);
    if (!kurs) {
      reading.rejected.push_back({r.line, "kein Kurs: " + Quote(r.fields[price_col], layout.encoding)});
      return;
    }
    // Only prices above 0 are prices; -1 would even delete the stored price of that day.
    if (!(*kurs > 0.0)) {
      reading.rejected.push_back(
          {r.line, "Kurs nicht größer als 0: " + Quote(r.fields[price_col], layout.encoding)});
      return;
    }
    if (!StorableAsReal6(*kurs)) {
      reading.rejected.push_back(
          {r.line, "Kurs außerhalb des Zahlenbereichs: " + Quote(r.fields[price_col], layout.encoding)});
      return;
    }
    reading.prices.push_back({r.line, *datum, *kurs});
  };
  for (const CsvScanner::Record& r : data) read(r);
  CsvScanner::Record r;
  while (scanner.Next(r, needed))
    if (!r.Blank()) read(r);
  return reading;
}

std::vector<CsvLine> CsvFirstLines(std::string_view bytes, const CsvLayout& layout, std::size_t count) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<CsvLine> lines;
  CsvScanner scanner(bytes, layout.delimiter);
  CsvScanner::Record r;
  while (lines.size() < count && scanner.Next(r)) {
    if (r.Blank()) continue;
    CsvLine& line = lines.emplace_back();
    line.line = r.line;
    for (std::string_view f : r.fields) line.fields.push_back(ToUtf8(f, layout.encoding));
  }
  return lines;
}

std::vector<PriceEntry> CsvPriceEntries(const CsvReading& reading, int nummer) {
  std::vector<PriceEntry> entries;
  entries.reserve(reading.prices.size());
  for (const CsvPrice& p : reading.prices)
    entries.push_back({static_cast<std::int16_t>(nummer), p.kurs, p.datum});
  return entries;
}

std::string FormatCsvPrice(double kurs, CsvDecimal decimal) {
  const double stored = RoundToReal6(kurs);
  char buf[400];
  for (int decimals = 2;; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, kurs);
    if (decimals >= 60 || RoundToReal6(std::strtod(buf, nullptr)) == stored) break;
  }
  std::string text = buf;
  if (decimal == CsvDecimal::kComma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::string WriteCsvPrices(std::span<const KursRecord> prices, CsvExportFormat format) {
  const bool german = format == CsvExportFormat::kGerman;
  std::string out = german ? "Datum;Kurs\n" : "Date,Close\n";
  char date[32];
  for (const KursRecord& k : prices) {
    if (german)
      out += FormatDatum(k.Datum);
    else
      out.append(date, static_cast<std::size_t>(std::snprintf(date, sizeof date, "%04d-%02d-%02d",
                                                              k.Datum.Jahr, k.Datum.Monat, k.Datum.Tag)));
    out += german ? ';' : ',';
    out += FormatCsvPrice(k.Kurs, german ? CsvDecimal::kComma : CsvDecimal::kPoint);
    out += '\n';
  }
  return out;
}

}  // namespace tresolin
