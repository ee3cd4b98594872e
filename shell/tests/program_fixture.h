// A started program over a temporary data home and profile, for the shell's GUI tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <memory>
#include <string>

#include "framework/testing/gui_harness.h"
#include "shell/startup.h"
#include "store/core/profile.h"
#include "store/testing/temp_home.h"

namespace tresolin {

class ProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }

  Environment Env() const {
    Environment env;
    env.tresolin_home = home_.root().string();
    env.xdg_config_home = (home_.root() / "config").string();
    env.home = home_.root().string();
    env.current_directory = home_.root();
    return env;
  }
  std::filesystem::path IniPath() const { return home_.root() / "config" / "tresolin" / "tresolin.INI"; }
  void WriteIni(const std::string& text) {
    std::filesystem::create_directories(IniPath().parent_path());
    home_.Write("config/tresolin/tresolin.INI", text);
  }
  std::string Ini(const char* section, const char* key) {
    Profile p(IniPath(), home_.fs());
    return p.GetString(section, key, "<missing>");
  }
  void Start() {
    program_ = StartProgram(Env(), std::make_unique<PosixFileSystem>());
    ASSERT_NE(program_, nullptr);
    frame().activateWindow();
    QApplication::setActiveWindow(&frame());
    testing::ProcessEvents();
  }
  MainFrame& frame() { return *program_->frame; }
  // A menu command as a user chooses it: Alt with the popup's mnemonic, then the item's.
  void Choose(Qt::Key popup, int popup_index, Qt::Key item) {
    // The offscreen platform has no window manager that hands the activation back to the frame
    // when a dialog closes.
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), popup, Qt::AltModifier);
    ASSERT_TRUE(testing::WaitUntil([&] { return frame().Popup(popup_index)->isVisible(); }));
    QTest::keyClick(frame().Popup(popup_index), item);
    testing::ProcessEvents(20);
  }

  tresolin::testing::TempHome home_;
  std::unique_ptr<Program> program_;
};

}  // namespace tresolin
