// tresolin-tool: the command-line companion over the same core as the desktop program.
#include <iostream>
#include <string>
#include <vector>

#include "store/core/data_home.h"
#include "store/core/file_system.h"
#include "tools/tool_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tresolin::PosixFileSystem fs;
  int code =
      tresolin::tool::RunTool(args, std::cin, std::cout, std::cerr, fs, tresolin::ReadProcessEnvironment());
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "tresolin-tool: error 101 (write) standard output\n";
    return tresolin::tool::kExitFile;
  }
  return code;
}
