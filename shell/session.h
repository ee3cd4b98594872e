// What one run of the program works with: the file layer, the data home and the profile, and the
// program-wide chart colours. Dialogs and windows get these passed in.
#pragma once

#include <QColor>
#include <array>
#include <memory>

#include "store/core/data_home.h"
#include "store/core/file_system.h"
#include "store/core/profile.h"

namespace tresolin {

struct Session {
  Session(std::unique_ptr<FileSystem> file_system, const Environment& env)
      : fs(std::move(file_system)), home(LocateDataHome(env, *fs), *fs), profile(ProfilePath(env), *fs) {}

  std::unique_ptr<FileSystem> fs;
  DataHome home;
  Profile profile;
  // Colour 1 is light gray instead of black while chart windows have the black background.
  std::array<QColor, 4> chart_colours{QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255),
                                      QColor(0, 255, 0)};
  bool BlackChartBackground() const { return chart_colours[0] != QColor(0, 0, 0); }
};

}  // namespace tresolin
