/*
 * Checks the settings functions against the text of a profile file in a temporary home. A test
 * either starts without a file or writes one, calls the Read and Write functions on one shared
 * Profile, then compares the returned values and often the file text. Reading can itself write,
 * because missing settings are stored with their defaults, so the order of the reads decides which
 * text is expected.
 */
#include "store/core/profile.h"

#include <gtest/gtest.h>

#include "store/core/settings.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return t.root() / "config/tresolin/tresolin.INI"; }
  std::string Text() const { return t.Read("config/tresolin/tresolin.INI"); }
  // Must stay declared before p: members are initialised in declaration order, and p's initialiser
  // uses t both through file() and for t.fs().
  testing::TempHome t{false};
  Profile p{file(), t.fs()};
};

TEST_F(ProfileTest, FirstUseWritesEveryDefault) {
  EXPECT_FALSE(ReadBlackChartBackground(p));
  FramePlacement f = ReadFramePlacement(p);
  EXPECT_EQ(f.x, 50);
  EXPECT_EQ(f.h, 400);
  EXPECT_TRUE(ReadFrameMaximised(p));
  // The text holds just the two groups read so far, in the order they were read, so this
  // comparison has to come before the reads below add more.
  EXPECT_EQ(Text(), "[OPTIONEN]\nKwBkr=0\n\n[HAUPTFENSTER]\nx=50\ny=40\nw=500\nh=400\nmax=1\n");
  EXPECT_FALSE(ReadDeleteCapturedFile(p));
  EXPECT_EQ(ReadChartDialogDefaults(p), ChartDialogDefaults{});
  EXPECT_EQ(ReadDepotWindowSettings(p), DepotWindowSettings{});
  EXPECT_EQ(ReadDepotCopyKind(p), 0);
  EXPECT_EQ(ReadBtxPath(p), "");
  const std::string text = Text();
  for (const char* key : {"Datei_loeschen=0", "tage30=0", "tage90=0", "tage200=0", "durchschn=0",
                          "mulyachse=0", "darstellung=0", "kopierart=0", "sortierung=0", "zusammenfassen=0"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  EXPECT_EQ(text.find("PFAD"), std::string::npos);  // a path has no default to write
}

TEST_F(ProfileTest, CaseInsensitiveNamesAndOtherLinesKept) {
  t.Write("config/tresolin/tresolin.INI",
          "; meine Einstellungen\r\n[hauptfenster]\r\nX=12 "
          "Pixel\r\nmax=0\r\nfremd=ja\r\n\r\n[Andere]\r\na=b\r\n");
  EXPECT_EQ(p.GetInt("HAUPTFENSTER", "x", 9999), 12);  // the leading number of the value
  // "ja" has no leading number and reads as 0. The fallback 9999 is for a key that is absent.
  EXPECT_EQ(p.GetInt("HAUPTFENSTER", "fremd", 9999), 0);
  EXPECT_FALSE(ReadFrameMaximised(p));
  WriteFrameMaximised(p, true);
  p.WriteString("HAUPTFENSTER", "neu", "1");
  p.WriteString("ANDERE", "A", "c");
  // Replaced lines keep their place and the key's old spelling ("A" written over "a=b" gives
  // "a=c"). A new key goes after the last entry of its section, before the blank line, with the
  // file's CRLF ending.
  EXPECT_EQ(Text(),
            "; meine Einstellungen\r\n[hauptfenster]\r\nX=12 "
            "Pixel\r\nmax=1\r\nfremd=ja\r\nneu=1\r\n\r\n[Andere]\r\n"
            "a=c\r\n");
}

TEST_F(ProfileTest, PlacementReadsWhatIsThere) {
  t.Write("config/tresolin/tresolin.INI", "[HAUPTFENSTER]\nx=-4\ny=10\n");
  FramePlacement f = ReadFramePlacement(p);
  EXPECT_EQ(f.x, -4);
  EXPECT_EQ(f.y, 10);
  EXPECT_EQ(f.w, 9999);  // x exists, so a missing w reads as it stands
  EXPECT_EQ(Text(), "[HAUPTFENSTER]\nx=-4\ny=10\n");
  WriteFramePlacement(p, {1, 2, 3, 4});
  EXPECT_EQ(Text(), "[HAUPTFENSTER]\nx=1\ny=2\nw=3\nh=4\n");
}

TEST_F(ProfileTest, ChartBoxesTickedByAnyPositiveNumber) {
  // Only numbers above zero tick a box, so tage90=-1 stays off. darstellung is kept as a number:
  // 257 is 0x101, whose low byte is 1.
  t.Write("config/tresolin/tresolin.INI",
          "[DIAL_KURSGR]\ntage30=2\ntage90=-1\ntage200=0\ndurchschn=1\nmulyachse=3\ndarstellung=257\n");
  ChartDialogDefaults d = ReadChartDialogDefaults(p);
  EXPECT_TRUE(d.tage30);
  EXPECT_FALSE(d.tage90);
  EXPECT_FALSE(d.tage200);
  EXPECT_TRUE(d.durchschn);
  EXPECT_TRUE(d.mulyachse);
  EXPECT_EQ(d.darstellung & 0xFF, 1);  // the dialog takes the low byte
}

TEST_F(ProfileTest, GroupsWrittenTogether) {
  t.Write("config/tresolin/tresolin.INI",
          "[DIAL_KURSGR]\ntage30=1\ndarstellung=2\n[DEPOTFENSTER]\nsortierung=1\n");
  ChartDialogDefaults d = ReadChartDialogDefaults(p);
  EXPECT_TRUE(d.tage30);
  EXPECT_EQ(d.darstellung, 2);
  EXPECT_FALSE(d.mulyachse);
  DepotWindowSettings s = ReadDepotWindowSettings(p);
  EXPECT_EQ(s.sortierung, 1);
  EXPECT_FALSE(s.zusammenfassen);
  // Unlike the frame placement, one key being present does not stop the missing one from being
  // written with its default.
  EXPECT_NE(Text().find("zusammenfassen=0"), std::string::npos);
  WriteBtxPath(p, "/home/anna/btx");
  EXPECT_EQ(ReadBtxPath(p), "/home/anna/btx");
}

TEST_F(ProfileTest, AnyNumberButZeroMergesPortfolioLines) {
  for (const char* value : {"1", "2", "-1"}) {
    // The same Profile must see each newly written text. -1 counts as on here, whereas it leaves a
    // chart box unticked.
    t.Write("config/tresolin/tresolin.INI",
            std::string("[DEPOTFENSTER]\nsortierung=0\nzusammenfassen=") + value + "\n");
    EXPECT_TRUE(ReadDepotWindowSettings(p).zusammenfassen) << value;
  }
}

}  // namespace
}  // namespace tresolin
