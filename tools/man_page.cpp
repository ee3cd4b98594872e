/*
 * Turns help text into man(7) markup in a single pass. The text is cut into lines, a leading usage
 * line gives the synopsis, and a loop then sorts the remaining lines by their indentation into
 * headings, items, item descriptions and running text. A heading sets the current section, which
 * later lines consult to decide whether they are items. Two flags carry state from line to line,
 * so that the description heading and the paragraph requests come once per run of text and not on
 * each line.
 */
#include "tools/man_page.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace tresolin::tool {
namespace {

// Text for roff: backslashes and minus signs escaped, a leading dot or quote kept from being read as
// a request.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // The \& prints nothing but moves the dot off the line's start, so ".rc" goes out as "\&.rc".
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values, which a plain char above 0x7F may have, hence the
  // cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::size_t Indent(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// An item line of an exit-status list, "  0  done": the number and its meaning.
bool SplitNumbered(std::string_view item, std::string_view& tag, std::string_view& text) {
  std::size_t digits = 0;
  while (digits < item.size() && std::isdigit(static_cast<unsigned char>(item[digits]))) ++digits;
  // Two blanks must follow the digits: "0  done" splits into "0" and "done", while "10 files" is
  // no numbered item. On false, tag and text are left as they were.
  if (digits == 0 || digits + 2 > item.size() || item.substr(digits, 2) != "  ") return false;
  tag = item.substr(0, digits);
  text = item.substr(digits + 2);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return true;
}

}  // namespace

std::string ManPageFromHelp(std::string_view help, const ManPageInfo& info) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < help.size();) {
    std::size_t end = help.find('\n', start);
    if (end == std::string_view::npos) end = help.size();
    lines.push_back(help.substr(start, end - start));
    // A final newline adds no empty line, because start then equals the size and the loop ends.
    // Blank lines inside the text stay as empty views, which close paragraphs below.
    start = end + 1;
  }

  std::ostringstream page;
  page << ".TH " << Upper(info.name) << ' ' << info.section << " \"\" \"" << Escape(info.name) << ' '
       << Escape(info.version) << "\" \"User Commands\"\n";
  page << ".SH NAME\n" << Escape(info.name) << " \\- " << Escape(info.summary) << '\n';

  std::size_t i = 0;
  constexpr std::string_view kUsage = "usage: ";
  if (i < lines.size() && lines[i].starts_with(kUsage)) {
    std::string_view synopsis = lines[i].substr(kUsage.size());
    // Without a blank, find gives npos, so program takes the whole synopsis and rest is empty.
    std::string_view program = synopsis.substr(0, synopsis.find(' '));
    std::string_view rest = synopsis.substr(program.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    page << ".SH SYNOPSIS\n.B " << Escape(program) << '\n' << Escape(rest) << '\n';
    ++i;
  }

  bool in_description = false;
  bool paragraph_open = false;
  std::string section;
  for (; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    const std::size_t indent = Indent(line);
    std::string_view text = line.substr(indent);
    if (text.empty()) {
      paragraph_open = false;
      continue;
    }
    if (indent == 0 && text.back() == ':') {
      text.remove_suffix(1);
      // Upper case is what the comparison with "COMMANDS" below relies on.
      section = Upper(text);
      page << ".SH " << Escape(section) << '\n';
      in_description = false;
      paragraph_open = false;
      continue;
    }
    if (indent == 0) {
      // Text before the first heading describes the program.
      if (!in_description) page << ".SH DESCRIPTION\n";
      in_description = true;
      if (!paragraph_open) page << ".PP\n";
      paragraph_open = true;
      page << Escape(text) << '\n';
      continue;
    }
    // No .PP here: it would end the indented body that belongs to the .TP item above.
    if (indent >= 6) {
      page << Escape(text) << '\n';
      continue;
    }
    // An item of its section: every line of the commands, else a line followed by its own
    // description; other indented lines are running text.
    const bool described = section == "COMMANDS" || (i + 1 < lines.size() && Indent(lines[i + 1]) >= 6);
    std::string_view tag, meaning;
    // This test comes before the numbered one, so "0  done" with a deeper line below it becomes a
    // tag as a whole and is not split.
    if (described) {
      page << ".TP\n.B " << Escape(text) << '\n';
      paragraph_open = false;
    } else if (SplitNumbered(text, tag, meaning)) {
      page << ".TP\n.B " << Escape(tag) << '\n' << Escape(meaning) << '\n';
      paragraph_open = false;
    } else {
      if (!paragraph_open) page << ".PP\n";
      paragraph_open = true;
      page << Escape(text) << '\n';
    }
  }
  return page.str();
}

}  // namespace tresolin::tool
