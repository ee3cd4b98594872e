// A file error that escapes an event handler shows the run-time error box and ends the program.
#include "framework/runtime_error.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include "framework/testing/gui_harness.h"
#include "store/core/io_error.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

class RuntimeErrorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
};

TEST_F(RuntimeErrorTest, TextNamesNumberPlaceAndFile) {
  IoError error(kReadError, "/home/u/daten/kurse/papiere.dat", "read master file");
  QString text = RuntimeErrorText(error);
  QRegularExpression form(
      "^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n/home/u/daten/kurse/papiere\\.dat$");
  EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
  // The same failure is reported at the same place; another operation elsewhere.
  EXPECT_EQ(text,
            RuntimeErrorText(IoError(kReadError, "/home/u/daten/kurse/papiere.dat", "read master file")));
  // What is damaged follows on a line of its own.
  EXPECT_EQ(RuntimeErrorText(
                IoError(kReadError, "/d/papiere.dat", "read", "record 7: text field without its end mark"))
                .section('\n', 1),
            "/d/papiere.dat\nrecord 7: text field without its end mark");
  EXPECT_NE(text.section('\n', 0, 0),
            RuntimeErrorText(IoError(kReadError, "/x", "write price file")).section('\n', 0, 0));
}

TEST_F(RuntimeErrorTest, ErrorEscapingAnEventHandlerShowsTheBoxThenEndsTheProgram) {
  testing::ProgramEndRecorder end;
  DialogDriver driver;
  QString shown;
  bool ended_while_shown = true;
  driver.Expect("RUNTIME_ERROR", [&](QDialog& d) {
    shown = static_cast<QMessageBox&>(d).text();
    ended_while_shown = end.ended();  // the program ends only once the box is answered
    DialogDriver::Press(d, 1);
  });
  QTimer::singleShot(0, [] { throw IoError(kWriteError, "/data/daten/kugrabes.dat", "write saved charts"); });
  ASSERT_TRUE(testing::WaitUntil([&] { return end.ended(); }));
  EXPECT_EQ(end.code(), kWriteError);
  EXPECT_FALSE(ended_while_shown);
  EXPECT_TRUE(shown.startsWith("Runtime error 101 at ")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("\n/data/daten/kugrabes.dat")) << shown.toStdString();
}

}  // namespace
}  // namespace tresolin
