// Start-up: from the environment to a shown main frame, in the order the program has always
// used: profile settings, the frame with its controls in its stored placement and state, the
// central data files.
#pragma once

#include <memory>

#include "shell/main_frame.h"
#include "shell/session.h"

namespace tresolin {

struct Program {
  std::unique_ptr<Session> session;
  std::unique_ptr<MainFrame> frame;
};

// Returns the running program, or nothing when a file error ended the start (the run-time error
// box has been shown by then).
std::unique_ptr<Program> StartProgram(const Environment& env, std::unique_ptr<FileSystem> fs);

}  // namespace tresolin
