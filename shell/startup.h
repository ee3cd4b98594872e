// Start-up: from the environment to a shown main frame, in the order the program has always
// used: profile settings, the frame with its controls in its stored placement and state, the
// central data files.
#pragma once

#include <memory>
#include <optional>

#include "shell/main_frame.h"
#include "shell/session.h"
#include "store/core/home_lock.h"

namespace tresolin {

struct Program {
  // Held for the whole run and released last: the program writes whenever the user asks, and a
  // change may stay open while its dialog is (a reorder, the description editor).
  std::optional<HomeLock> lock;
  std::unique_ptr<Session> session;
  std::unique_ptr<MainFrame> frame;
};

// Returns the running program, or nothing when a file error ended the start (the run-time error
// box has been shown by then) or the user chose to end because another process uses the data.
std::unique_ptr<Program> StartProgram(const Environment& env, std::unique_ptr<FileSystem> fs);

}  // namespace tresolin
