// A file error that escapes an event handler shows the run-time error box and ends the program; any
// other exception is reported and the program goes on.
#include "framework/runtime_error.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <new>
#include <stdexcept>

#include "framework/dialog.h"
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

// A dialog whose button 101 fails with an exception that is not a file error, as a handler that
// indexes past a list or overflows a price would.
class FailingDialog : public Dialog {
 public:
  FailingDialog() : Dialog("FEHLERHAFT", nullptr, 0) {
    auto* layout = new QVBoxLayout(this);
    for (auto [text, id] : {std::pair{"&Fehler", 101}, std::pair{"&OK", 1}}) {
      auto* button = new QPushButton(text, this);
      button->setProperty("id", id);
      layout->addWidget(button);
    }
    BindControls();
  }
  int failures = 0;

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  void Fail() {
    ++failures;
    throw std::out_of_range("holding 7 of 3");
  }
  static const MessageMap<FailingDialog>& Map() {
    static const MessageMap<FailingDialog> map{{{101, Notify::Clicked, &FailingDialog::Fail}}};
    return map;
  }
};

TEST_F(RuntimeErrorTest, AnyOtherExceptionFromAHandlerIsReportedAndTheDialogGoesOn) {
  testing::ProgramEndRecorder end;
  DialogDriver driver;
  QString shown;
  auto click = [](QDialog& d, int id) {
    QWidget* button = DialogDriver::Item(d, id);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  };
  driver.Expect("FEHLERHAFT", [&](QDialog& d) {
    click(d, 101);
    // The dialog is still there and still answers: the handler fails once more, then OK ends it.
    EXPECT_TRUE(d.isVisible());
    click(d, 101);
    click(d, 1);
  });
  driver.Expect("INTERNER_FEHLER", [&](QDialog& d) {
    shown = static_cast<QMessageBox&>(d).text();
    DialogDriver::Press(d, 1);
  });
  driver.Expect("INTERNER_FEHLER", DialogDriver::PressButton(1));
  FailingDialog dialog;
  ::testing::internal::CaptureStderr();
  const int result = dialog.Execute();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialog.failures, 2);
  EXPECT_FALSE(end.ended());
  EXPECT_TRUE(shown.contains("holding 7 of 3")) << shown.toStdString();
  EXPECT_NE(log.find("internal error: holding 7 of 3"), std::string::npos) << log;

  // Outside a handler too (a timer, a paint event): the application object reports it.
  driver.Expect("INTERNER_FEHLER", [&](QDialog& d) {
    shown = static_cast<QMessageBox&>(d).text();
    DialogDriver::Press(d, 1);
  });
  QTimer::singleShot(0, [] { throw std::bad_alloc(); });
  ASSERT_TRUE(testing::WaitUntil([&] { return driver.Pending() == 0; }));
  EXPECT_TRUE(shown.contains("bad_alloc")) << shown.toStdString();
  EXPECT_FALSE(end.ended());
}

}  // namespace
}  // namespace tresolin
