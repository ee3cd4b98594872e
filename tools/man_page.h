// The manual page of tresolin-tool, made from its --help text at build time so that the two never
// disagree: the usage line becomes the synopsis, the paragraph after it the description, and each
// "heading:" section a section of the page.
#pragma once

#include <string>
#include <string_view>

namespace tresolin::tool {

struct ManPageInfo {
  std::string name;     // "tresolin-tool"
  std::string section;  // "1"
  std::string version;  // shown in the page footer
  std::string summary;  // the one line of the NAME section
};

// The page in man(7) markup. Lines of the help indented by two blanks are items of their section
// (a command, an exit status); lines indented by six blanks describe the item above them.
std::string ManPageFromHelp(std::string_view help, const ManPageInfo& info);

}  // namespace tresolin::tool
