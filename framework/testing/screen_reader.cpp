/*
 * Runs the Python screen reader client on this process and returns its output as lines, or reports
 * a test failure.
 */
#include "framework/testing/screen_reader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "framework/testing/gui_harness.h"

namespace tresolin::testing {

QStringList ScreenReaderView(const QString& title) {
  QProcess client;
  // Debian's own Python, which has the AT-SPI bindings.
  client.start("/usr/bin/python3", {QStringLiteral(TRESOLIN_SCREEN_READER),
                                    QString::number(QCoreApplication::applicationPid()), title});
  // Waiting with QProcess::waitForFinished would block the event loop, and the client's questions
  // to this very program would stay unanswered.
  const bool ended = WaitUntil([&] { return client.state() == QProcess::NotRunning; }, 30000);
  if (!ended) {
    client.kill();
    client.waitForFinished();
  }
  if (!ended || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
    ADD_FAILURE() << "the screen reader found no window " << title.toStdString() << ": "
                  << client.readAllStandardError().toStdString();
    return {};
  }
  // Skipping empty parts drops the one after the last newline.
  return QString::fromUtf8(client.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace tresolin::testing
