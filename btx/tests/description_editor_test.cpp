/*
 * Checks the editor that builds a description from a sample page. The free functions come first:
 * they judge a selection of columns and, if it holds, write it into a ZeilenEintrag, which
 * SetEntry then places on a line. The Editor tests open a DescriptionEditor over a sample, where
 * old identifications either land on lines or go to the scratch records. They then change entries,
 * run the date, price and missing price tests, and read back what Save wrote.
 */
#include "btx/core/description_editor.h"

#include <gtest/gtest.h>

#include "btx/tests/btx_test_support.h"
#include "store/core/record_file.h"

namespace tresolin {
namespace {

using testing::Kennung;

TEST(MarkingALine, DateSelections) {
  const std::string line = "Stand: 12.03.1994 (Schluss) 31.02.94 1.3. ";
  ZeilenEintrag copy;
  // The selection covers 20 characters. The date's columns go into KursStart and KursEnde, the
  // fields a price line uses for its price, and the cut makes the end 7 + 10 = 17.
  EXPECT_EQ(MarkDate(copy, line, 7, 27), MarkResult::kOk);  // cut to its first 10 characters
  EXPECT_EQ(copy.Status, Zeilenstatus::Datum);
  EXPECT_EQ(copy.KursStart, 7);
  EXPECT_EQ(copy.KursEnde, 17);

  ZeilenEintrag untouched;
  EXPECT_EQ(MarkDate(untouched, line, 28, 36), MarkResult::kInvalidDate);
  EXPECT_EQ(MarkDate(untouched, line, 10, 10), MarkResult::kEmptySelection);
  // A refused selection must leave the entry exactly as it was.
  EXPECT_EQ(untouched, ZeilenEintrag{});
  EXPECT_EQ(MarkDate(untouched, line, 37, 42), MarkResult::kOk);  // "1.3. ": the current year
}

TEST(MarkingALine, PriceSelectionAndItsInput) {
  EXPECT_EQ(CheckPriceSelection("BASF   123,50", 5, 13), MarkResult::kOk);
  EXPECT_EQ(CheckPriceSelection("BASF   n.a.", 7, 11), MarkResult::kInvalidPrice);
  // An empty selection counts as an invalid price here, while MarkDate and MarkReference report it
  // as an empty selection.
  EXPECT_EQ(CheckPriceSelection("BASF", 2, 2), MarkResult::kInvalidPrice);

  struct Case {
    const char* name;
    const char* factor;
    bool name_missing, factor_invalid;
  } cases[] = {
      {"BASF", "1", false, false}, {"BASF", " 2.5", false, false}, {"", "1", true, false},
      {"", "", true, true},        {"BASF", "1,5", false, true},   {"BASF", "9e99", false, true},
      {"BASF", "1 ", false, true},
  };
  // Name and factor are judged independently, so both can be reported at once. A factor may have
  // leading blanks but no trailing one and no decimal comma, and 9e99 is refused although a double
  // could hold it.
  for (const auto& c : cases) {
    auto check = CheckKursEingabe(c.name, c.factor);
    EXPECT_EQ(check.name_missing, c.name_missing) << c.name << "|" << c.factor;
    EXPECT_EQ(check.factor_invalid, c.factor_invalid) << c.name << "|" << c.factor;
  }
  EXPECT_DOUBLE_EQ(CheckKursEingabe("X", " 2.5").factor, 2.5);
}

TEST(MarkingALine, ReferenceAmbiguity) {
  std::vector<std::string> lines = {"  SIEMENS   401.50", "  SIEMENS VZ 380.00", "  SIEMENS   401.50",
                                    "  BASF      280.10"};
  ZeilenEintrag copy;
  // "SIEMENS" also stands at columns 2-9 of line 1, whose text differs.
  EXPECT_EQ(MarkReference(copy, lines, 0, 2, 9, false), MarkResult::kAmbiguous);
  // The refused call has not set the reference columns.
  EXPECT_EQ(copy.RefStart, kColumnNotSet);
  // With the last argument true the line is to be fixed, and then the same reference is accepted,
  // because the line number settles which line is meant.
  EXPECT_EQ(MarkReference(copy, lines, 0, 2, 9, true), MarkResult::kOk);
  EXPECT_EQ(copy.RefText, "SIEMENS");
  EXPECT_FALSE(MayUnfixLine(copy, lines, 0));
  FinishPriceCopy(copy, 0, true);
  EXPECT_EQ(copy.Zeile, 0);
  FinishPriceCopy(copy, 0, false);
  EXPECT_EQ(copy.Zeile, kAnyLine);
  // Line 2 repeats line 0 exactly; that alone is no ambiguity.
  EXPECT_EQ(MarkReference(copy, lines, 1, 2, 12, false), MarkResult::kOk);
  EXPECT_EQ(copy.RefText, "SIEMENS VZ");
  EXPECT_TRUE(MayUnfixLine(copy, lines, 1));
  EXPECT_EQ(MarkReference(copy, lines, 3, 4, 4, false), MarkResult::kEmptySelection);
}

TEST(MarkingALine, LongReferencesAreCutToTwentyCharacters) {
  std::vector<std::string> lines = {"Deutsche Lufthansa Vorzugsaktien 12.50"};
  ZeilenEintrag copy;
  EXPECT_EQ(MarkReference(copy, lines, 0, 0, 32, false), MarkResult::kOk);
  EXPECT_EQ(copy.RefText, "Deutsche Lufthansa V");
  // The end column moves back with the text, from 32 to 20; otherwise the columns would cut a
  // longer text than the reference holds.
  EXPECT_EQ(copy.RefEnde, 20);
}

class Editor : public ::testing::Test {
 protected:
  // The order matters: the tests refer to these securities by the numbers 0 to 3.
  void SetUp() override { h.AddSecurities({"SIEMENS", "BASF", "BAYER", "HOECHST"}); }
  std::filesystem::path Sample(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return h.Captured("muster.kur", text);
  }
  testing::BtxHome h;
};

TEST_F(Editor, LaysAnExistingDescriptionOverANewSample) {
  // Description 0: date on line 0 and on line 40 (beyond the new sample), SIEMENS anywhere,
  // BAYER fixed to line 2, HOECHST no longer on the page.
  std::vector<ZeilenEintrag> old(3);
  KurskennungRecord gone = Kennung(3, "HOECHST", 2, 12, 20);
  // Saved first to create description 0 with its name and dates; its price file is then replaced
  // below by three records.
  SaveDescription(h.home(), -1, "FAZ", std::span(&gone, 1), old,
                  std::vector<DatumkennungRecord>{{0, 10, 0}, {0, 10, 40}});
  std::vector<KurskennungRecord> ids = {gone, Kennung(0, "SIEMENS", 2, 12, 20),
                                        Kennung(2, "BAYER", 2, 12, 20, 2)};
  Bytes b(ids.size() * 38);
  for (std::size_t i = 0; i < ids.size(); ++i) EncodeKurskennung(ids[i], b.data() + i * 38);
  WriteDataFile(h.home(), files::BtxKursFile(0), b);
  // Leftovers of an earlier session, which must not show up among the scratch records of this one.
  h.Write("daten/fehlkurs.tmp", "old scratch content of 38 bytes......");

  auto sample = Sample(
      {"24.03.1994", "  SIEMENS   401.50", "  BAYER     300.00", "  SIEMENS   402.00", "  BAYER     301.00"});
  DescriptionEditor ed(h.home(), 0, sample);
  EXPECT_FALSE(ed.truncated());
  const auto& e = ed.entries();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].Status, Zeilenstatus::Datum);
  EXPECT_EQ(e[1], PriceLineEntry(ids[1]));
  EXPECT_EQ(e[2], PriceLineEntry(ids[2]));
  EXPECT_EQ(e[3], PriceLineEntry(ids[1]));  // fits several lines: the entry of each
  EXPECT_EQ(e[4].Status, Zeilenstatus::Leer);
  EXPECT_EQ(ed.ScratchRecords(), std::vector<KurskennungRecord>{gone});
  EXPECT_EQ(ed.carried_dates(), (std::vector<DatumkennungRecord>{{0, 10, 40}}));

  // Saving without any test keeps the unmatched entry first and the far date line.
  EXPECT_EQ(ed.NameForSaving(), "FAZ");
  EXPECT_EQ(ed.Save("FAZ"), SaveOutcome::kSavedInPlace);
  Description d = LoadDescription(h.home(), 0);
  EXPECT_EQ(d.prices, (std::vector<KurskennungRecord>{gone, ids[1], ids[2], ids[1]}));
  EXPECT_EQ(d.dates, (std::vector<DatumkennungRecord>{{0, 10, 0}, {0, 10, 40}}));
}

TEST_F(Editor, NewDescriptionStartsPlainAndTooLargeSamplesAreCut) {
  h.Write("daten/fehlkurs.tmp", std::string(38, 'x'));
  // The last argument limits the sample to 3 lines, so the fourth is cut off.
  DescriptionEditor ed(h.home(), std::nullopt, Sample({"a", "b", "c", "d"}), 3);
  EXPECT_TRUE(ed.truncated());
  EXPECT_EQ(ed.lines(), (std::vector<std::string>{"a", "b", "c"}));
  for (const auto& e : ed.entries()) EXPECT_EQ(e, ZeilenEintrag{});
  // Opening a new description empties the scratch file, so there are no missing prices to test.
  EXPECT_EQ(h.Read("daten/fehlkurs.tmp"), "");
  EXPECT_TRUE(ed.MissingPricesTestSenseless());
  EXPECT_EQ(ed.NameForSaving(), "");

  // A sample of exactly the permitted length is not reported as cut.
  DescriptionEditor exact(h.home(), std::nullopt, Sample({"a", "b", "c"}), 3);
  EXPECT_FALSE(exact.truncated());
}

TEST_F(Editor, SavingUnderNames) {
  SaveDescription(h.home(), -1, "null", {}, {});
  SaveDescription(h.home(), -1, "eins", {}, {});
  SaveDescription(h.home(), -1, "zwei", {}, std::vector<ZeilenEintrag>(1));
  // Taken before editing, to prove later that saving under a new name leaves the files of number 2
  // as they were.
  std::string zwei_ku = h.Read("daten/BTXBESKU.2"), zwei_da = h.Read("daten/BTXBESDA.2");

  DescriptionEditor ed(h.home(), 2, Sample({"01.01.1990", "x"}));
  ZeilenEintrag date;
  ASSERT_EQ(MarkDate(date, ed.lines()[0], 0, 10), MarkResult::kOk);
  ed.SetEntry(0, date);
  // The editor has number 2 open, and this name belongs to number 0, so nothing may be saved under
  // it.
  EXPECT_EQ(ed.Save("null"), SaveOutcome::kNameOfAnother);
  EXPECT_EQ(ed.entries()[0], date);  // the marks stay
  // A name not yet used creates description 3, and the editor goes on working with that number.
  EXPECT_EQ(ed.Save("neu"), SaveOutcome::kSavedNew);
  EXPECT_EQ(ed.number(), 3);
  EXPECT_EQ(ListDescriptions(h.home()), (std::vector<std::string>{"null", "eins", "zwei", "neu"}));
  EXPECT_EQ(h.Read("daten/BTXBESKU.2"), zwei_ku);
  EXPECT_EQ(h.Read("daten/BTXBESDA.2"), zwei_da);
  EXPECT_EQ(LoadDescription(h.home(), 3).dates, (std::vector<DatumkennungRecord>{{0, 10, 0}}));

  DescriptionEditor fresh(h.home(), std::nullopt, Sample({"x"}));
  EXPECT_EQ(fresh.Save("eins"), SaveOutcome::kNameOfAnother);
  // A name record is 41 bytes, 40 characters and a NUL, so this file counts as 1001 descriptions
  // and leaves no room for another.
  WriteDataFile(h.home(), files::kBtxBesNaDat, Bytes(41 * 1001, 0));
  EXPECT_EQ(fresh.Save("tausendeins"), SaveOutcome::kTooManyDescriptions);
}

TEST_F(Editor, DateTestStopsAtTheFirstBadDateLine) {
  DescriptionEditor ed(h.home(), std::nullopt, Sample({"01.01.1990", "31.02.94", "kein Datum", "x"}));
  EXPECT_EQ(ed.FirstDateError(), std::nullopt);  // no date lines at all
  ZeilenEintrag d;
  d.Status = Zeilenstatus::Datum;
  d.KursStart = 0;
  d.KursEnde = 10;
  // SetEntry takes the entries without the check MarkDate makes, which is how lines with bad dates
  // get marked at all.
  for (std::size_t i : {0u, 1u, 2u}) ed.SetEntry(i, d);
  EXPECT_EQ(ed.FirstDateError(), 1u);
  EXPECT_EQ(ed.StatusOf(1), (DescriptionEditor::LineStatus{"Datum", "31.02.94", ""}));
  EXPECT_EQ(ed.StatusOf(3), DescriptionEditor::LineStatus{});
  ed.ClearLine(1);
  EXPECT_EQ(ed.FirstDateError(), 2u);
}

TEST_F(Editor, MissingPricesCanBeDroppedOrMovedToAPlainLine) {
  std::vector<KurskennungRecord> ids = {Kennung(0, "SIEMENS", 2, 12, 20, 5), Kennung(1, "BASF", 2, 12, 20),
                                        Kennung(2, "BAYER", 2, 12, 20)};
  Bytes b(ids.size() * 38);
  for (std::size_t i = 0; i < ids.size(); ++i) EncodeKurskennung(ids[i], b.data() + i * 38);
  SaveDescription(h.home(), -1, "alt", {}, {});
  WriteDataFile(h.home(), files::BtxKursFile(0), b);

  std::vector<std::string> lines(20, "frei");
  lines[3] = "  SIEMENS   1";  // a candidate for SIEMENS, but the date line below takes line 4
  lines[4] = "  SIEMENS   2";
  lines[17] = "  SIEMENS";      // a shorter line still shows the reference
  lines[18] = "  BAYER     3";  // BAYER fits here (any line)
  DescriptionEditor ed(h.home(), 0, Sample(lines));
  ZeilenEintrag date;
  date.Status = Zeilenstatus::Datum;
  date.KursStart = 0;
  date.KursEnde = 8;
  ed.SetEntry(4, date);
  EXPECT_FALSE(ed.MissingPricesTestSenseless());
  auto scratch = ed.ScratchRecords();
  ASSERT_EQ(scratch, (std::vector<KurskennungRecord>{ids[0], ids[1]}));
  EXPECT_EQ(DescriptionEditor::ZeileText(scratch[0]), "5");
  EXPECT_EQ(DescriptionEditor::ZeileText(scratch[1]), "beliebig");

  auto candidates = ed.Candidates(scratch[0]);
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].line, 3u);
  // The candidate's text is the line padded with blanks, followed by its number.
  EXPECT_EQ(candidates[1].text, "  SIEMENS" + std::string(33, ' ') + "  17");

  // Moving turns the record's fixed line from 5 into 17 and takes it off the scratch list. The
  // second record thereby moves up to index 0, which is why the drop below names 0 again.
  ed.MoveScratchRecordToLine(0, 17);
  KurskennungRecord moved = ids[0];
  moved.Zeile = 17;
  EXPECT_EQ(ed.entries()[17], PriceLineEntry(moved));
  EXPECT_EQ(ed.ScratchRecords(), std::vector<KurskennungRecord>{ids[1]});
  EXPECT_TRUE(ed.Candidates(ids[0]).size() == 1u);  // line 17 is a price line now
  ed.DropScratchRecord(0);
  EXPECT_TRUE(ed.ScratchRecords().empty());

  EXPECT_EQ(ed.Save("alt"), SaveOutcome::kSavedInPlace);
  // Only price lines are left to save, in page order: 17, then 18. The dropped record is gone for
  // good.
  EXPECT_EQ(LoadPriceIds(h.home(), 0), (std::vector<KurskennungRecord>{moved, ids[2]}));
}

TEST_F(Editor, PriceErrorsAreLinesWhosePriceTextIsNoNumber) {
  DescriptionEditor ed(h.home(), std::nullopt,
                       Sample({"  SIEMENS   12,50", "  BASF      n.a.", "  BAYER     1.234,5", "  HOECHST"}));
  for (std::size_t i = 0; i < 4; ++i) {
    ZeilenEintrag e;
    SetPrice(e, 12, 20, static_cast<std::int16_t>(i), 1.0);
    // Fixing each reference to its line keeps the ambiguity check from refusing one.
    ASSERT_EQ(MarkReference(e, ed.lines(), i, 2, 9, true), MarkResult::kOk);
    ed.SetEntry(i, e);
  }
  EXPECT_EQ(ed.PriceErrorLines(), (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(ed.StatusOf(0), (DescriptionEditor::LineStatus{"Kurs", "SIEMENS", "12,50"}));
  EXPECT_EQ(ed.PriceErrorText(1), "BASF" + std::string(22, ' ') + "n.a.");
  EXPECT_EQ(KursEingabeStart(h.home(), ed.entries()[1]).name, "BASF");
  // An entry with a price offers its own factor with three decimals, while an untouched one offers
  // a plain "1".
  EXPECT_EQ(KursEingabeStart(h.home(), ed.entries()[1]).factor, "1.000");
  EXPECT_EQ(KursEingabeStart(h.home(), ZeilenEintrag{}).factor, "1");
  for (std::size_t i : {1u, 2u, 3u}) ed.ClearLine(i);
  EXPECT_TRUE(ed.PriceErrorLines().empty());
}

}  // namespace
}  // namespace tresolin
