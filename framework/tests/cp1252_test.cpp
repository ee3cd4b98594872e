// The texts of the data files on the screen and back: what a dialog refuses and what the
// description editor replaces.
#include "framework/cp1252.h"

#include <gtest/gtest.h>

namespace tresolin {
namespace {

TEST(Cp1252, TextsOfTheFilesAndTypedTexts) {
  const struct {
    QString text;
    std::optional<std::string> bytes;  // none: a dialog refuses the text
    std::string lossy;
  } cases[] = {
      {QString::fromUtf8("Börse € ß Ÿ"), "B\xF6rse \x80 \xDF \x9F", "B\xF6rse \x80 \xDF \x9F"},
      {QString::fromUtf8("Ωmega"), std::nullopt, "?mega"},
      // A character outside the basic plane is two characters of the text, and two "?".
      {QString::fromUtf8("a\xF0\x9F\x98\x80z"), std::nullopt, "a??z"},
      {QString(), "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToCp1252(c.text), c.bytes) << c.text.toStdString();
    EXPECT_EQ(ToCp1252Lossy(c.text), c.lossy) << c.text.toStdString();
    if (c.bytes) {
      EXPECT_EQ(FromCp1252(*c.bytes), c.text);
    }
  }
  // Bytes the code page leaves unassigned come back unchanged, one character each.
  EXPECT_EQ(FromCp1252("\x81\x8D").size(), 2);
  EXPECT_EQ(ToCp1252(FromCp1252("\x81\x8D")), "\x81\x8D");
}

}  // namespace
}  // namespace tresolin
