// The manual page made from --help: its sections, the commands as items, and text that roff would
// otherwise read as markup.
#include "tools/man_page.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "store/testing/temp_home.h"
#include "tools/tests/tool_test_support.h"

namespace tresolin::tool {
namespace {

const ManPageInfo kInfo{"tresolin-tool", "1", "0.1", "the companion"};

TEST(ManPageTest, SectionsItemsAndEscapes) {
  const std::string help =
      "usage: tresolin-tool [--home DIR] COMMAND ...\n"
      "\n"
      "Reads the files.\n"
      "\n"
      "commands:\n"
      "  init\n"
      "      Creates the folders.\n"
      "  import FILE\n"
      "  store < lines A;B\n"
      "      Reads lines.\n"
      "\n"
      "output:\n"
      "  Control characters are written as \\xHH.\n"
      ".dotted line\n"
      "\n"
      "exit status:\n"
      "  0  done\n"
      "  12  refused\n";
  const std::string page = ManPageFromHelp(help, kInfo);
  for (const char* expected : {
           ".TH TRESOLIN-TOOL 1 \"\" \"tresolin\\-tool 0.1\" \"User Commands\"\n",
           ".SH NAME\ntresolin\\-tool \\- the companion\n",
           ".SH SYNOPSIS\n.B tresolin\\-tool\n[\\-\\-home DIR] COMMAND ...\n",
           ".SH DESCRIPTION\n.PP\nReads the files.\n",
           ".SH COMMANDS\n.TP\n.B init\nCreates the folders.\n",
           // A command without a description stays an item of its own.
           ".TP\n.B import FILE\n.TP\n.B store < lines A;B\nReads lines.\n",
           ".SH OUTPUT\n.PP\nControl characters are written as \\exHH.\n",
           "\\&.dotted line\n",
           ".SH EXIT STATUS\n.TP\n.B 0\ndone\n.TP\n.B 12\nrefused\n",
       }) {
    EXPECT_NE(page.find(expected), std::string::npos) << "missing:\n" << expected << "\nin:\n" << page;
  }
}

// Every command of the tool's usage list is an item of the page made from its --help.
TEST(ManPageTest, TheToolsPageListsEveryCommand) {
  testing::TempHome temp;
  const Result usage = RunRaw({}, temp.fs());
  const Result help = RunRaw({"--help"}, temp.fs());
  ASSERT_EQ(help.code, kExitOk);
  const std::string page = ManPageFromHelp(help.out, kInfo);
  std::istringstream lines(usage.err);
  std::string line;
  int commands = 0;
  while (std::getline(lines, line)) {
    if (!line.starts_with("  ")) continue;
    ++commands;
    std::string item = ".TP\n.B ";
    for (char c : line.substr(2)) item += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(item + "\n"), std::string::npos) << line;
  }
  EXPECT_GT(commands, 0);
  for (const char* section : {".SH DATA HOME", ".SH OUTPUT", ".SH EXIT STATUS"})
    EXPECT_NE(page.find(section), std::string::npos) << section;
}

}  // namespace
}  // namespace tresolin::tool
