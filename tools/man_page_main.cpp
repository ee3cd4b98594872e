// tresolin_man_page HELP_FILE VERSION: writes the manual page of tresolin-tool, made from the text
// of its --help in HELP_FILE, to standard output.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/man_page.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tresolin_man_page HELP_FILE VERSION\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "tresolin_man_page: cannot read " << argv[1] << '\n';
    return 2;
  }
  std::ostringstream help;
  help << in.rdbuf();
  tresolin::tool::ManPageInfo info{"tresolin-tool", "1", argv[2],
                                   "read and change the data files of Tresolin from the command line"};
  std::cout << tresolin::tool::ManPageFromHelp(help.str(), info);
  return std::cout ? 0 : 2;
}
