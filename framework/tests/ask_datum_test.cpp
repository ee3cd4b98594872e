// AskDatum: a valid date, the open date for an empty text, cancelling, and an invalid text that
// brings the dialog back with what was typed.
#include "framework/ask_datum.h"

#include <gtest/gtest.h>

#include "framework/testing/gui_harness.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

class AskDatumTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
};

TEST_F(AskDatumTest, AnswersByEntry) {
  struct Case {
    const char* typed;
    int button;
    Datum expected;
  };
  const Case cases[] = {
      {"5.3.94", 1, {5, 3, 1994}}, {"29.2.1900", 1, {29, 2, 1900}},
      {"1,2.95", 1, {1, 2, 1995}}, {"", 1, {-2, 0, 1}},  // empty: the open date
      {"5.3.94", 2, {0, 0, 0}},                          // cancelled, whatever was typed
  };
  for (const Case& c : cases) {
    DialogDriver driver;
    driver.Expect("DATUM_EINGEBEN", DialogDriver::TypeAndPress(DatumDialog::kEdit, c.typed, c.button));
    EXPECT_EQ(AskDatum(nullptr, Datum{1, 1, 1990}), c.expected) << c.typed;
  }
}

TEST_F(AskDatumTest, InvalidTextReopensWithTheTypedTextUntilValidOrCancelled) {
  {
    DialogDriver driver;
    QString shown_again;
    driver.Expect("DATUM_EINGEBEN", DialogDriver::TypeAndPress(DatumDialog::kEdit, "31.4.95", 1));
    driver.Expect("DATUM_EINGEBEN", [&](QDialog& d) {
      shown_again = DialogDriver::Text(d, DatumDialog::kEdit);
      DialogDriver::Press(d, 2);
    });
    Datum d = AskDatum(nullptr, Datum{0, 0, 0});
    EXPECT_EQ(shown_again, "31.4.95");
    EXPECT_EQ(d.Tag, 0);
    EXPECT_LT(d.Jahr, 1);
  }
  {
    // A text of blanks is not empty and so not the open date.
    DialogDriver driver;
    driver.Expect("DATUM_EINGEBEN", DialogDriver::TypeAndPress(DatumDialog::kEdit, "  ", 1));
    driver.Expect("DATUM_EINGEBEN", DialogDriver::TypeAndPress(DatumDialog::kEdit, "15.", 1));
    driver.Expect("DATUM_EINGEBEN", DialogDriver::TypeAndPress(DatumDialog::kEdit, "24.03.1994", 1));
    EXPECT_EQ(AskDatum(nullptr, Datum{0, 0, 0}), (Datum{24, 3, 1994}));
  }
}

TEST_F(AskDatumTest, EditStartsWithTheGivenDateOrEmpty) {
  DialogDriver driver;
  QString first, second;
  driver.Expect("DATUM_EINGEBEN", [&](QDialog& d) {
    first = DialogDriver::Text(d, DatumDialog::kEdit);
    DialogDriver::Press(d, 1);
  });
  driver.Expect("DATUM_EINGEBEN", [&](QDialog& d) {
    second = DialogDriver::Text(d, DatumDialog::kEdit);
    DialogDriver::Press(d, 2);
  });
  EXPECT_EQ(AskDatum(nullptr, Datum{1, 2, 1993}), (Datum{1, 2, 1993}));
  AskDatum(nullptr, Datum{0, 0, 0});
  EXPECT_EQ(first, "01.02.1993");
  EXPECT_EQ(second, "");
}

}  // namespace
}  // namespace tresolin
