// The help: every page reachable from the index, every link leading to a page and anchor that
// exist, and a topic for every context number the program's dialogs carry, found by reading the
// sources as they stand.
#include "framework/help.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/testing/gui_harness.h"

namespace tresolin {
namespace {

// A page that cannot be opened reads as an empty string, so a missing page shows up as a failed
// content check in the tests and not as an error here.
QString ReadPage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

class HelpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
};

// One pass gathers the anchors and links of every page, because a link may point to an anchor in a
// page that comes later in the list. The links are checked after that, and last the pages are
// walked from the index.
TEST_F(HelpTest, EveryLinkResolvesAndEveryPageIsReachableFromTheIndex) {
  const QStringList pages = QDir(":/help").entryList({"*.html"}, QDir::Files);
  ASSERT_TRUE(pages.contains("index.html"));
  ASSERT_TRUE(pages.contains("hilfe_verwenden.html"));
  // The delimiter re is needed because both patterns contain a closing parenthesis followed by a
  // quote, which would end a plain raw string.
  static const QRegularExpression href(R"re(href="([^"]*)")re");
  static const QRegularExpression anchor(R"re(<a name="([^"]+)")re");
  QMap<QString, QSet<QString>> anchors;
  QMap<QString, QStringList> links;
  for (const QString& page : pages) {
    const QString text = ReadPage(":/help/" + page);
    EXPECT_TRUE(text.contains("<title>") && text.contains("<h2>")) << page.toStdString();
    for (const auto& m : anchor.globalMatch(text)) anchors[page].insert(m.captured(1));
    for (const auto& m : href.globalMatch(text)) links[page].append(m.captured(1));
  }
  for (auto it = links.cbegin(); it != links.cend(); ++it) {
    for (const QString& link : it.value()) {
      // Only pages of the help itself: the viewer opens nothing outside it.
      const QString target = link.section('#', 0, 0);
      // "topic_300.html#daten" splits into the file "topic_300.html" and the anchor "daten";
      // "#daten" has an empty file part and means the page that holds the link. A link without "#"
      // has an empty anchor, and only its file is checked.
      const QString name = link.section('#', 1);
      const QString file = target.isEmpty() ? it.key() : target;
      EXPECT_TRUE(pages.contains(file)) << it.key().toStdString() << " links to " << link.toStdString();
      if (!name.isEmpty()) {
        // For a page without anchors the lookup gives an empty set, so a link to an anchor in it
        // fails as it should.
        EXPECT_TRUE(anchors[file].contains(name))
            << it.key().toStdString() << " links to " << link.toStdString();
      }
    }
  }
  // A page is marked as reached when it is queued, not when it is taken out. So it enters the
  // queue at most once, and the walk ends although pages link back to each other.
  QSet<QString> reached{"index.html"};
  QStringList queue{"index.html"};
  while (!queue.isEmpty()) {
    for (const QString& link : links[queue.takeFirst()]) {
      const QString target = link.section('#', 0, 0);
      if (!target.isEmpty() && !reached.contains(target)) {
        reached.insert(target);
        queue.append(target);
      }
    }
  }
  for (const QString& page : pages)
    EXPECT_TRUE(reached.contains(page)) << page.toStdString() << " is unreachable";
}

// Each dialog's help button: its number, its dialog, and what the topic must name.
TEST_F(HelpTest, EveryDialogsNumberHasItsTopic) {
  const std::map<int, QString> topics = {
      {200, "Beobachtete Papiere"},
      {201, "Eingabereihenfolge"},
      {202, "Beobachtete Papiere drucken"},
      {203, "Neues Papier"},
      {204, "Papier ändern"},
      {205, "Notizzettel"},
      {210, "Kurse eingeben"},
      {220, "Kursgrafik"},
      {221, "Gespeicherte Kursgrafik"},
      {230, "BTX-Beschreibungen"},
      {231, "BTX-Beschreibung ändern/erstellen"},
      {232, "Datumkennung"},
      {233, "Kurskennung"},
      {234, "BTX-Beschreibung speichern"},
      {235, "Kurs überflüssig"},
      {236, "Kurse testen"},
      {237, "Kursfehler"},
      {238, "Kurs festlegen"},
      {239, "BTX-Leseergebnis"},
      {240, "BTX-lesen Fehler"},
      {241, "Textfile zu groß"},
      {242, "Passende Textzeilen"},
      {260, "Depotname eingeben"},
      {261, "Depotinhalt editieren"},
      {262, "Depot-Einstellungen"},
      {263, "Depot kopieren"},
      {264, "Papier kaufen"},
      {265, "Papier verkaufen"},
      {266, "Depot"},
      {300, "Programmeinstellungen"},
  };
  // A number without a topic stops the test here, since the checks of the page's text would have
  // nothing to read.
  for (const auto& [context, title] : topics) {
    ASSERT_TRUE(HasHelpTopic(context)) << context;
    const QString text = ReadPage(QString(":/help/topic_%1.html").arg(context));
    // The closing tag is left out of the comparison, so the heading has to begin with the title
    // and may go on after it.
    EXPECT_TRUE(text.contains("<h2>" + title)) << context;
    // What the dialog does with the user's data is part of every topic.
    EXPECT_TRUE(text.contains("Was mit Ihren Daten geschieht")) << context;
    EXPECT_TRUE(ReadPage(":/help/index.html").contains(QString("topic_%1.html").arg(context))) << context;
  }
  // Zero stands for no help, which is also why HelpContextsIn drops it from its result.
  EXPECT_FALSE(HasHelpTopic(0));
}

// The numbers that a piece of source passes as help contexts: the third argument of a dialog's
// constructor, the number given to ShowHelpContext, a literal given to any function or callable
// whose parameter is named help_context, the help_context of a message dialog resource, and the
// dynamic property helpContext of a dialog resource.
std::vector<std::string> SplitArguments(const std::string& text, std::size_t open) {
  // The scan starts behind the opening bracket at index open and cuts at commas of depth 0. From
  // "(static_cast<std::size_t>(answer - 1000), 201)" come two arguments, the second being " 201"
  // with its blank, which Literal accepts. Brace lists are split the same way.
  std::vector<std::string> args;
  std::string current;
  int depth = 0;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') {
      // A closing bracket at depth 0 is the partner of the one at open, so the last argument is
      // complete. An empty list gives one empty argument, not none.
      if (depth == 0) {
        args.push_back(current);
        return args;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The text ended before the bracket was closed; the callers then find no argument and collect
  // nothing.
  return {};
}

// The whole argument has to be digits, with blanks allowed around them. " 230" gives 230, while
// "help_context" or "answer - 1000" gives nothing, so passed-on variables and declarations add no
// number.
std::optional<int> Literal(std::string text) {
  static const std::regex number(R"(\s*(\d+)\s*)");
  std::smatch m;
  if (!std::regex_match(text, m, number)) return std::nullopt;
  return std::stoi(m[1]);
}

// Callables with a parameter named help_context, and its position.
std::map<std::string, std::size_t> HelpContextParameters(const std::string& text) {
  std::map<std::string, std::size_t> found;
  static const std::regex declaration(R"((\w+)\s*\(([^()]*\bhelp_context\b[^()]*)\))");
  // In a std::function the name follows the parameter list instead of preceding it, so it needs
  // its own pattern with the two captures swapped.
  static const std::regex callable(R"(std::function<[^(]*\(([^()]*\bhelp_context\b[^()]*)\)>\s*(\w+))");
  auto position = [](const std::string& params) {
    std::size_t index = 0;
    // The commas before the name give the zero-based position: "std::size_t line, int
    // help_context" has one, so the index is 1.
    for (std::size_t i = 0; i < params.find("help_context"); ++i) index += params[i] == ',';
    return index;
  };
  for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
    found[(*it)[1]] = position((*it)[2]);
  for (std::sregex_iterator it(text.begin(), text.end(), callable), end; it != end; ++it)
    found[(*it)[2]] = position((*it)[1]);
  return found;
}

std::set<int> HelpContextsIn(const std::string& text, const std::map<std::string, std::size_t>& parameters) {
  std::set<int> contexts;
  auto calls = [&](const std::string& name, std::size_t index) {
    // The word boundary keeps "Dialog" from matching inside "DatumDialog". The name goes into the
    // pattern unescaped, which holds as long as it consists of word characters only.
    const std::regex call("\\b" + name + "\\s*\\(");
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
      // The pattern ends with the bracket, so the last character of the match is where
      // SplitArguments has to start.
      const std::size_t open = static_cast<std::size_t>(it->position()) + it->length() - 1;
      const std::vector<std::string> args = SplitArguments(text, open);
      if (index < args.size())
        if (std::optional<int> n = Literal(args[index])) contexts.insert(*n);
    }
  };
  calls("Dialog", 2);
  calls("ShowHelpContext", 1);
  for (const auto& [name, index] : parameters) calls(name, index);
  static const std::regex resource(R"(MessageDialogResource\s+\w+\s*\{)");
  for (std::sregex_iterator it(text.begin(), text.end(), resource), end; it != end; ++it) {
    const std::size_t open = static_cast<std::size_t>(it->position()) + it->length() - 1;
    const std::vector<std::string> fields = SplitArguments(text, open);
    // The help context is the sixth and last field. A resource that stops earlier, as kNone does
    // after its icon, carries no number.
    if (fields.size() == 6)
      if (std::optional<int> n = Literal(fields.back())) contexts.insert(*n);
  }
  // This also finds a default such as "int help_context = 0", one source of the zeros erased
  // below.
  static const std::regex assigned(R"(\bhelp_context\s*=\s*(\d+))");
  static const std::regex property(R"xx(<property name="helpContext"[^>]*>\s*<number>(\d+)</number>)xx");
  for (const std::regex* r : {&assigned, &property})
    for (std::sregex_iterator it(text.begin(), text.end(), *r), end; it != end; ++it)
      contexts.insert(std::stoi((*it)[1]));
  contexts.erase(0);
  return contexts;
}

// SetItemText's 300 and the button id 998 must stay out: the first function has no help_context
// parameter, and the second number sits inside a nested brace list.
TEST(HelpContextScan, FindsTheNumbersInEveryFormTheCodeUses) {
  const std::string header =
      "bool EditPriceLine(std::size_t line, int help_context);\n"
      "std::function<std::optional<int>(QWidget* owner, int kind, int help_context)> choose_kind;\n";
  const std::string source =
      "Foo::Foo(QWidget* parent) : Dialog(\"BTX_BESCHR\", parent, 230), home_(home) {}\n"
      "Bar(QWidget* p, const X& x) : Dialog(\"BTX_BESCHR_KURS\", p, help_context) {}\n"
      "Baz() : Dialog(\"INFO\", parent) {}\n"
      "ShowHelpContext(this, 221);\n"
      "EditPriceLine(static_cast<std::size_t>(answer - 1000), 201);\n"
      "hooks.choose_kind(this, 0, 204);\n"
      "const MessageDialogResource kGross{\"X\", \"Y\", {\"a, b\"}, {kOk, {998, \"&Hilfe\"}}, "
      "MessageIcon::Warning,\n"
      "                                   241};\n"
      "const MessageDialogResource kNone{\"X\", \"Y\", {\"a\"}, {kOk}, MessageIcon::Stop};\n"
      "r.help_context = 266;\n"
      "SetItemText(300, text);\n"
      "<property name=\"helpContext\" stdset=\"0\"><number>262</number></property>\n";
  const std::set<int> found = HelpContextsIn(header + source, HelpContextParameters(header));
  EXPECT_EQ(found, (std::set<int>{201, 204, 221, 230, 241, 262, 266}));
}

// The program's sources and dialog resources as they stand; tests and their helpers excluded.
TEST(HelpContextScan, EveryNumberTheProgramUsesHasATopic) {
  namespace fs = std::filesystem;
  const fs::path root = TRESOLIN_SOURCE_DIR;
  // All files are read before any is scanned, because a function declared in one file may be
  // called with its number in another.
  std::map<fs::path, std::string> files;
  for (const char* slice :
       {"framework", "controls", "store", "watchlist", "btx", "charts", "portfolios", "shell", "resources"}) {
    if (!fs::is_directory(root / slice)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / slice)) {
      const fs::path& p = entry.path();
      const std::string rel = fs::relative(p, root).generic_string();
      // The tests use numbers that have no topic on purpose, such as 123456 in the dialog tests.
      // The path is taken relative to the root, so a folder named tests above the root excludes
      // nothing.
      if (rel.find("/tests/") != std::string::npos || rel.find("/testing/") != std::string::npos) continue;
      const std::string ext = p.extension().string();
      if (ext != ".cpp" && ext != ".h" && ext != ".ui") continue;
      std::ifstream in(p, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      files[p] = text.str();
    }
  }
  // With a wrong root no file would be found, and the loops below would pass without checking
  // anything.
  ASSERT_FALSE(files.empty());
  std::map<std::string, std::size_t> parameters;
  // Positions are kept by name alone; when two files give different positions for one name, merge
  // keeps that of the file first in path order.
  for (const auto& [path, text] : files) parameters.merge(HelpContextParameters(text));
  for (const auto& [path, text] : files) {
    for (int context : HelpContextsIn(text, parameters))
      EXPECT_TRUE(HasHelpTopic(context))
          << path.string() << " uses help context " << context << " without a topic";
  }
}

}  // namespace
}  // namespace tresolin
