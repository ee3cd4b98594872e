// Tresolin: the program takes no arguments; everything it needs comes from the environment (data
// home and profile location) and its files.
#include <memory>

#include "framework/application.h"
#include "shell/startup.h"
#include "shell/termination.h"
#include "store/core/data_home.h"
#include "store/core/file_system.h"

int main(int argc, char** argv) {
  tresolin::Application app(argc, argv);
  auto program = tresolin::StartProgram(tresolin::ReadProcessEnvironment(),
                                        std::make_unique<tresolin::PosixFileSystem>());
  if (!program) return 1;
  tresolin::CloseOnTerminationSignals(program->frame.get());
  return tresolin::Application::exec();
}
