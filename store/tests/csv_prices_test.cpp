// Reading price histories from CSV files of the usual kinds (a German bank's export, an English
// finance site's download, hand-made files) and writing them back out.
#include "store/core/csv_prices.h"

#include <gtest/gtest.h>

#include "store/core/real6.h"

namespace tresolin {
namespace {

// One text for all rejections, in the order they were reported, so that a single comparison checks
// line numbers, reasons and their number. No rejection gives "".
std::string Rejections(const CsvReading& r) {
  std::string out;
  for (const CsvRejection& x : r.rejected) out += std::to_string(x.line) + ": " + x.reason + "\n";
  return out;
}

// A German bank's export: Windows-1252, CR LF, title and account lines above the header, decimal
// commas with thousands points, a day without trading, and a closing line.
const std::string kBankExport =
    "Kurshistorie;Musterbank AG\r\n"
    "Wertpapier;M\xfcller Brot AG (WKN 123456)\r\n"
    "\r\n"
    "Datum;Er\xf6"
    "ffnung;Hoch;Tief;Schlusskurs;Volumen\r\n"
    "02.01.2024;1.230,00;1.245,50;1.228,10;1.234,50;12.345\r\n"
    "03.01.2024;1.234,50;1.240,00;1.220,00;1.222,25;9.876\r\n"
    "04.01.2024;-;-;-;-;0\r\n"
    "05.01.2024;1.222,25;1.230,00;1.219,00;1.229,00;10.101\r\n"
    "\r\n"
    "Alle Angaben ohne Gew\xe4hr\r\n";

TEST(CsvPricesTest, GermanBankExportIsDetectedAndReadWithEveryBadLineReported) {
  const CsvReading r = ReadCsvPrices(kBankExport, {});
  ASSERT_EQ(r.problem, "");
  const CsvLayout& l = r.layout;
  EXPECT_EQ(l.encoding, CsvEncoding::kCp1252);
  EXPECT_EQ(l.delimiter, ';');
  EXPECT_EQ(l.decimal, CsvDecimal::kComma);
  EXPECT_EQ(l.date_format, CsvDateFormat::kDayMonthYear);
  EXPECT_EQ(l.header_line, 4);
  EXPECT_EQ(l.date_column, 0);
  // Columns count from 0: Datum is 0, Hoch 2, Schlusskurs 4 and Volumen 5. The closing price wins
  // over the three other price columns before it.
  EXPECT_EQ(l.price_column, 4);
  EXPECT_EQ(l.column_count, 6);
  ASSERT_EQ(l.column_names.size(), 6u);
  // The file holds the single byte F6 for the ö; the expected name is UTF-8, so names are
  // converted on reading.
  EXPECT_EQ(l.column_names[1], "Eröffnung");

  ASSERT_EQ(r.prices.size(), 3u);
  EXPECT_EQ(r.prices[0].line, 5);
  EXPECT_EQ(r.prices[0].datum, (Datum{2, 1, 2024}));
  EXPECT_EQ(r.prices[0].kurs, 1234.5);
  EXPECT_EQ(r.prices[1].kurs, 1222.25);
  EXPECT_EQ(r.prices[2].line, 8);
  EXPECT_EQ(r.prices[2].kurs, 1229.0);
  EXPECT_EQ(Rejections(r),
            "7: kein Kurs: \"-\"\n"
            "10: zu wenige Spalten (1 statt 5)\n");

  // The reading knows no security, so the number 17 is given here and must appear in the entries.
  const std::vector<PriceEntry> entries = CsvPriceEntries(r, 17);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].Nummer, 17);
  EXPECT_EQ(entries[1].Datum, (Datum{3, 1, 2024}));
  EXPECT_EQ(entries[1].Kurs, 1222.25);
}

TEST(CsvPricesTest, EnglishDownloadWithBomTakesCloseNotAdjustedClose) {
  // The literal is broken after the byte order mark because the D of Date is a hex digit and would
  // be taken into the escape \xBF.
  const std::string file =
      "\xEF\xBB\xBF"
      "Date,Open,High,Low,Close,Adj Close,Volume\n"
      "2024-03-21,171.50,173.20,170.80,172.28,171.90,51234500\n"
      "2024-03-22,172.30,174.00,171.10,173.72,173.33,48000000\n"
      "2024-03-25,null,null,null,null,null,null\n";
  const CsvReading r = ReadCsvPrices(file, {});
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(r.layout.encoding, CsvEncoding::kUtf8);
  EXPECT_EQ(r.layout.delimiter, ',');
  EXPECT_EQ(r.layout.decimal, CsvDecimal::kPoint);
  EXPECT_EQ(r.layout.date_format, CsvDateFormat::kIso);
  EXPECT_EQ(r.layout.header_line, 1);
  EXPECT_EQ(r.layout.column_names[0], "Date");  // no BOM left in the first name
  EXPECT_EQ(r.layout.price_column, 4);
  ASSERT_EQ(r.prices.size(), 2u);
  EXPECT_EQ(r.prices[0].datum, (Datum{21, 3, 2024}));
  EXPECT_EQ(r.prices[0].kurs, 172.28);
  EXPECT_EQ(r.prices[1].kurs, 173.72);
  EXPECT_EQ(Rejections(r), "4: kein Kurs: \"null\"\n");
}

TEST(CsvPricesTest, ChoicesOverrideWhatTheFileSuggests) {
  // No header, TAB, two-digit years; detection takes the first number after the date.
  const std::string file = "24.03.94\t100\t12,50\n25.03.94\t101\t12,75\n02.01.24\t102\t13,00\n";
  CsvOptions o;
  // Two-digit years are placed relative to this year: 24 is not above 25 and becomes 2024, while
  // 94 is above it and becomes 1994.
  o.current_year = 2025;
  CsvReading r = ReadCsvPrices(file, o);
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(r.layout.delimiter, '\t');
  // 0 stands for no header, so the first line is already read as a price.
  EXPECT_EQ(r.layout.header_line, 0);
  EXPECT_EQ(r.layout.date_format, CsvDateFormat::kDayMonthShortYear);
  EXPECT_EQ(r.layout.price_column, 1);
  ASSERT_EQ(r.prices.size(), 3u);
  EXPECT_EQ(r.prices[0].kurs, 100.0);
  EXPECT_EQ(r.prices[0].datum, (Datum{24, 3, 1994}));
  EXPECT_EQ(r.prices[2].datum, (Datum{2, 1, 2024}));

  // The third column, counted from 0. The same options object is changed step by step, so this
  // choice also holds for the forced header and decimal point below.
  o.price_column = 2;
  r = ReadCsvPrices(file, o);
  ASSERT_EQ(r.prices.size(), 3u);
  EXPECT_EQ(r.prices[1].kurs, 12.75);

  // A forced header swallows the first line; a forced decimal point rejects the commas.
  o.header = true;
  o.decimal = CsvDecimal::kPoint;
  r = ReadCsvPrices(file, o);
  EXPECT_EQ(r.layout.header_line, 1);
  EXPECT_TRUE(r.prices.empty());
  EXPECT_EQ(Rejections(r), "2: kein Kurs: \"12,75\"\n3: kein Kurs: \"13,00\"\n");

  // Columns by header name, ignoring case; a name or number the file lacks is a problem.
  CsvOptions named;
  named.price_column_name = "HOCH";
  r = ReadCsvPrices(kBankExport, named);
  EXPECT_EQ(r.layout.price_column, 2);
  EXPECT_EQ(r.prices.at(0).kurs, 1245.5);
  named.price_column_name = "Mittel";
  EXPECT_EQ(ReadCsvPrices(kBankExport, named).problem, "Keine Kursspalte \"Mittel\" in der Kopfzeile.");
  CsvOptions numbered;
  // The option counts from 0 and the message from 1: 6 is the first column that does not exist and
  // is reported as column 7 of 6.
  numbered.price_column = 6;
  EXPECT_EQ(ReadCsvPrices(kBankExport, numbered).problem,
            "Die Kursspalte 7 gibt es nicht; die Datei hat 6 Spalten.");
}

// Thousands marks must be complete when used at all: three digits in each later group and no more
// than three in the first, which rules out "1.23,5" and "1234.567,5". Blanks around a number are
// allowed, an exponent or a currency behind it is not.
TEST(CsvPricesTest, NumbersInBothNotations) {
  struct Case {
    const char* text;
    CsvDecimal decimal;
    std::optional<double> value;
  } cases[] = {
      {"12,50", CsvDecimal::kComma, 12.5},
      {"1.234,50", CsvDecimal::kComma, 1234.5},
      {"1.234.567,5", CsvDecimal::kComma, 1234567.5},
      {" -0,5 ", CsvDecimal::kComma, -0.5},
      {"12", CsvDecimal::kComma, 12.0},
      {",5", CsvDecimal::kComma, 0.5},
      {"12.50", CsvDecimal::kComma, std::nullopt},  // a point groups thousands here: 2 digits is wrong
      {"1.23,5", CsvDecimal::kComma, std::nullopt},
      {"1234.567,5", CsvDecimal::kComma, std::nullopt},
      {"12.50", CsvDecimal::kPoint, 12.5},
      {"1,234.50", CsvDecimal::kPoint, 1234.5},
      {"12,50", CsvDecimal::kPoint, std::nullopt},
      {"", CsvDecimal::kPoint, std::nullopt},
      {"-", CsvDecimal::kPoint, std::nullopt},
      {"1e5", CsvDecimal::kPoint, std::nullopt},
      {"12.5 EUR", CsvDecimal::kPoint, std::nullopt},
  };
  // Exact comparison works because the expected values, such as 12.5 or -0.5, have exact binary
  // forms. The text is printed to show which case failed.
  for (const Case& c : cases) EXPECT_EQ(ParseCsvNumber(c.text, c.decimal), c.value) << c.text;
}

// Day and month may have one digit, but the length of the year must fit the format: "24.03.94" is
// refused where four digits are expected. Nothing may follow the date, not even a time.
TEST(CsvPricesTest, DatesInTheThreeForms) {
  struct Case {
    const char* text;
    CsvDateFormat format;
    std::optional<Datum> datum;
  } cases[] = {
      {"24.03.1994", CsvDateFormat::kDayMonthYear, Datum{24, 3, 1994}},
      {"1.2.2024", CsvDateFormat::kDayMonthYear, Datum{1, 2, 2024}},
      {"29.02.1900", CsvDateFormat::kDayMonthYear, Datum{29, 2, 1900}},  // every fourth year leaps
      {"30.02.2024", CsvDateFormat::kDayMonthYear, std::nullopt},
      {"24.03.94", CsvDateFormat::kDayMonthYear, std::nullopt},
      {"24.03.25", CsvDateFormat::kDayMonthShortYear, Datum{24, 3, 2025}},
      {"24.03.26", CsvDateFormat::kDayMonthShortYear, Datum{24, 3, 1926}},
      {"1994-03-24", CsvDateFormat::kIso, Datum{24, 3, 1994}},
      {"1994-13-01", CsvDateFormat::kIso, std::nullopt},
      {"0000-01-01", CsvDateFormat::kIso, std::nullopt},
      {"1994-03-24 00:00", CsvDateFormat::kIso, std::nullopt},
      {"24/03/1994", CsvDateFormat::kDayMonthYear, std::nullopt},
  };
  // 2025 is the current year for the short forms, so 25 is still 2025 and 26 already 1926.
  for (const Case& c : cases) EXPECT_EQ(ParseCsvDate(c.text, c.format, 2025), c.datum) << c.text;
}

TEST(CsvPricesTest, QuotedFieldsAndLineNumbersAcrossQuotedLineEnds) {
  const std::string file =
      "\"Datum\",\"Kurs\",\"Notiz\"\n"
      "\"02.01.2024\",\"1.234,50\",\"zwei\nZeilen\"\n"
      "\"03.01.2024\",\"12,5\",\"sagt \"\"hallo\"\"\"\n"
      "\"04.01.2024\",\"0,00\",\"\"\n"
      "\"05.01.2024\",\"-1\"\n"
      "\"06.01.2024\",\"1e40\"\n"
      "\"08.01.2024\",\"1" +
      std::string(40, '0') + "\"\n";
  const CsvReading r = ReadCsvPrices(file, {});
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(r.layout.delimiter, ',');
  EXPECT_EQ(r.layout.decimal, CsvDecimal::kComma);
  ASSERT_EQ(r.prices.size(), 2u);
  EXPECT_EQ(r.prices[0].kurs, 1234.5);
  EXPECT_EQ(r.prices[1].line, 4);
  EXPECT_EQ(r.prices[1].kurs, 12.5);
  // 0 and -1 never reach the price files: -1 would delete the stored price of that day.
  EXPECT_EQ(Rejections(r),
            "5: Kurs nicht größer als 0: \"0,00\"\n"
            "6: Kurs nicht größer als 0: \"-1\"\n"
            "7: kein Kurs: \"1e40\"\n"
            "8: Kurs außerhalb des Zahlenbereichs: \"1" +
                std::string(39, '0') + "...\"\n");
  const std::vector<CsvLine> first = CsvFirstLines(file, r.layout, 3);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1].fields, (std::vector<std::string>{"02.01.2024", "1.234,50", "zwei\nZeilen"}));
  EXPECT_EQ(first[2].line, 4);
  EXPECT_EQ(first[2].fields[2], "sagt \"hallo\"");
}

// Files from old Macs end their lines with a lone CR, Windows programs with CR LF, and an edited
// file may mix all three. The line end never sticks to the last field (where the price often is),
// a lone CR is a line of its own, and the numbers of reported lines stay right, also past a quoted
// field that holds a line end.
TEST(CsvPricesTest, EveryKindOfLineEndEndsALineAndNeverSticksToTheLastField) {
  struct Case {
    const char* name;
    std::string file;
    char delimiter;
    int price_column;
    std::vector<std::pair<long, double>> prices;  // line, price
    std::string rejections;
  };
  const Case cases[] = {
      {"CR LF, price last",
       "Datum;Er\xf6"
       "ffnung;Schluss\r\n02.01.2024;12,00;12,50\r\n03.01.2024;12,50;-\r\n"
       "04.01.2024;12,50;13,25\r\n",
       ';',
       2,
       {{2, 12.5}, {4, 13.25}},
       "3: kein Kurs: \"-\"\n"},
      {"CR LF, price last, points",
       "Date,Open,Close\r\n2024-01-02,1.5,1.75\r\n2024-01-03,1.75,2\r\n",
       ',',
       2,
       {{2, 1.75}, {3, 2.0}},
       ""},
      {"CR only",
       "Datum;Kurs\r02.01.2024;12,50\r03.01.2024;x\r\r04.01.2024;13,00\r",
       ';',
       1,
       {{2, 12.5}, {5, 13.0}},
       "3: kein Kurs: \"x\"\n"},
      {"CR only, quoted CR",
       "Datum;Kurs;Notiz\r02.01.2024;12,50;\"zwei\rZeilen\"\r04.01.2024;-;\r05.01.2024;13,00;\r",
       ';',
       1,
       {{2, 12.5}, {5, 13.0}},
       "4: kein Kurs: \"-\"\n"},
      {"mixed",
       "Datum;Kurs\n02.01.2024;1\r03.01.2024;2\r\n04.01.2024;x\n05.01.2024;4",
       ';',
       1,
       {{2, 1.0}, {3, 2.0}, {5, 4.0}},
       "4: kein Kurs: \"x\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvReading r = ReadCsvPrices(c.file, {});
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.layout.delimiter, c.delimiter);
    EXPECT_EQ(r.layout.header_line, 1);
    EXPECT_EQ(r.layout.price_column, c.price_column);
    std::vector<std::pair<long, double>> prices;
    for (const CsvPrice& p : r.prices) prices.emplace_back(p.line, p.kurs);
    EXPECT_EQ(prices, c.prices);
    EXPECT_EQ(Rejections(r), c.rejections);
    // No field may hold a line end, except the quoted note: there it stands right behind the four
    // letters of "zwei", at index 4. Ten lines are more than any case has.
    for (const CsvLine& line : CsvFirstLines(c.file, r.layout, 10))
      for (const std::string& field : line.fields)
        EXPECT_EQ(field.find_first_of("\r\n"), field.find("zwei") == 0 ? 4 : std::string::npos)
            << line.line << ": " << field;
  }
}

// Past the first lines, which detection looks at, a line is split only as far as the columns read
// need when the rest of it cannot carry a field over its end. The same lines must read the same
// there as at the top of the file: prices, reasons and line numbers.
TEST(CsvPricesTest, LinesFarIntoTheFileReadAsAtItsTop) {
  // These cases carry no expected results. The reading at the top of the file is the measure, and
  // the one behind the filler must agree with it, whether a line gives a price or a rejection.
  const std::string cases[] = {
      "02.01.2024;12,50;\"zwei\nZeilen\";1\n03.01.2024;13,00;x\n",
      "02.01.2024;12,50;ein \"Zitat\n03.01.2024;13,00\"\n04.01.2024;14,00\n",
      "02.01.2024;12,50;1\r\n03.01.2024;-;2\r\n04.01.2024;13,00;3\r\n",
      "02.01.2024;12,50;1\r03.01.2024;13,00;2\r\r04.01.2024;x;\r05.01.2024;14,00\r",
      ";;x\n;;\n  ;\t;\n02.01.2024;12,50;\n",
      "02.01.2024;12,50;",
      "02.01.2024\n03.01.2024;13,00;\"offen\n04.01.2024;14,00\n",
  };
  // Everything detection would choose between is fixed, so the filler in front cannot change the
  // layout and both readings differ only in where the lines stand.
  CsvOptions options;
  options.delimiter = ';';
  options.header = true;
  options.decimal = CsvDecimal::kComma;
  options.date_format = CsvDateFormat::kDayMonthYear;
  // Must stay larger than the number of lines detection looks at, or the cases would not reach the
  // shorter way of splitting.
  constexpr long kFiller = 60;
  std::string filler;
  for (long i = 0; i < kFiller; ++i) filler += "01.01.2000;1,00;f\n";
  auto lines = [](const CsvReading& r, long shift) {
    std::string out;
    for (const CsvPrice& p : r.prices)
      if (p.line > shift + 1) out += std::to_string(p.line - shift) + ": " + std::to_string(p.kurs) + "\n";
    for (const CsvRejection& x : r.rejected) out += std::to_string(x.line - shift) + ": " + x.reason + "\n";
    return out;
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    const CsvReading top = ReadCsvPrices("Datum;Kurs;Notiz\n" + c, options);
    const CsvReading far = ReadCsvPrices("Datum;Kurs;Notiz\n" + filler + c, options);
    // Each filler line must give exactly one price. The comparison below would not notice a lost
    // one, because it skips them.
    ASSERT_EQ(far.prices.size(), top.prices.size() + kFiller);
    EXPECT_EQ(lines(far, kFiller), lines(top, 0));
  }
}

TEST(CsvPricesTest, FilesThatCannotBeReadAtAll) {
  EXPECT_EQ(ReadCsvPrices("", {}).problem, "Die Datei enthält keine Zeilen.");
  // The literal is split because the D would otherwise be read as part of the escape \xFE.
  EXPECT_EQ(ReadCsvPrices("\xFF\xFE"
                          "D\0a\0",
                          {})
                .problem,
            "Die Datei ist in UTF-16 geschrieben; bitte als UTF-8 oder ANSI speichern.");
  EXPECT_EQ(ReadCsvPrices("Name;Wert\nA;1\n", {}).problem, "In den ersten Zeilen steht kein Datum.");
  // Here the date column is found, but "fest" is no number, so the reading fails one stage later
  // than in the case before.
  EXPECT_EQ(ReadCsvPrices("Datum;Bemerkung\n02.01.2024;fest\n", {}).problem,
            "Keine Spalte mit Kursen gefunden.");
}

TEST(CsvPricesTest, ExportReadsBackToTheSameStoredPrices) {
  // The values are rounded to the stored form first, so the test compares prices that a price file
  // can really hold. 1/3 has no finite decimal form; the export must write enough digits to hit
  // the same stored value again.
  const std::vector<KursRecord> prices = {
      {RoundToReal6(12.5), {24, 3, 1994}},
      {RoundToReal6(1234567.891), {25, 3, 1994}},
      {RoundToReal6(0.000123456789), {28, 3, 1994}},
      {RoundToReal6(1.0 / 3.0), {2, 1, 2024}},
  };
  const std::string german = WriteCsvPrices(prices, CsvExportFormat::kGerman);
  // At least two decimals are written, as in 12,50, further ones only as needed, and no thousands
  // points, as in 1234567,891.
  EXPECT_TRUE(german.starts_with("Datum;Kurs\n24.03.1994;12,50\n25.03.1994;1234567,891\n")) << german;
  const std::string english = WriteCsvPrices(prices, CsvExportFormat::kEnglish);
  EXPECT_TRUE(english.starts_with("Date,Close\n1994-03-24,12.50\n")) << english;
  for (const std::string& file : {german, english}) {
    // Read without options, so detection has to recognise both export layouts by itself.
    const CsvReading r = ReadCsvPrices(file, {});
    ASSERT_EQ(r.problem, "") << file;
    EXPECT_EQ(Rejections(r), "");
    ASSERT_EQ(r.prices.size(), prices.size());
    for (std::size_t i = 0; i < prices.size(); ++i) {
      EXPECT_EQ(r.prices[i].datum, prices[i].Datum);
      // Compared in the encoded form: the number read from the text may differ slightly as a
      // double, as long as it is stored as the same bytes.
      EXPECT_EQ(EncodeReal6(r.prices[i].kurs), EncodeReal6(prices[i].Kurs)) << file;
    }
  }
}

}  // namespace
}  // namespace tresolin
