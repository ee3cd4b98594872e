// Access keys in a real Secret Service (gnome-keyring in a D-Bus session of the test's own): stored,
// replaced and removed under their name, and a run's lookup takes the keyring before the
// environment and asks for each name once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "quotes/core/access_keys.h"
#include "quotes/testing/test_keyring.h"

namespace tresolin {
namespace {

class KeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::KeyringReady()) return;
    for (const char* name : {"demo", "zweiter", "nur_env", "keiner"})
      ASSERT_TRUE(RemoveKeyFromKeyring(name).done);
  }
  void TearDown() override {
    unsetenv("TRESOLIN_KEY_DEMO");
    unsetenv("TRESOLIN_KEY_NUR_ENV");
  }
};

TEST_F(KeyringTest, AKeyIsStoredReplacedAndRemovedUnderItsName) {
  EXPECT_EQ(LookUpKeyInKeyring("demo").value, std::nullopt);
  EXPECT_TRUE(LookUpKeyInKeyring("demo").reachable);

  ASSERT_TRUE(StoreKeyInKeyring("demo", "erster Wert/ä&=").done);
  ASSERT_TRUE(StoreKeyInKeyring("zweiter", "anderer").done);
  EXPECT_EQ(LookUpKeyInKeyring("demo").value, "erster Wert/ä&=");
  ASSERT_TRUE(StoreKeyInKeyring("demo", "neu").done);
  EXPECT_EQ(LookUpKeyInKeyring("demo").value, "neu");
  EXPECT_EQ(LookUpKeyInKeyring("zweiter").value, "anderer");
  // A name is a whole attribute, never a prefix.
  EXPECT_EQ(LookUpKeyInKeyring("dem").value, std::nullopt);

  ASSERT_TRUE(RemoveKeyFromKeyring("demo").done);
  EXPECT_EQ(LookUpKeyInKeyring("demo").value, std::nullopt);
  EXPECT_EQ(LookUpKeyInKeyring("zweiter").value, "anderer");
  EXPECT_TRUE(RemoveKeyFromKeyring("demo").done);  // none left to remove
}

TEST_F(KeyringTest, ARunTakesTheKeyringFirstThenTheEnvironmentAndAsksForEachNameOnce) {
  ASSERT_TRUE(StoreKeyInKeyring("demo", "aus-dem-schluesselbund").done);
  setenv("TRESOLIN_KEY_DEMO", "aus-der-umgebung", 1);
  setenv("TRESOLIN_KEY_NUR_ENV", "nur-umgebung", 1);
  const KeyLookup run = KeyringThenEnvironment();
  EXPECT_EQ(run("demo"), "aus-dem-schluesselbund");
  EXPECT_EQ(run("nur_env"), "nur-umgebung");
  EXPECT_EQ(run("keiner"), std::nullopt);

  // Changed meanwhile: the run goes on with what it found, the next run sees the change.
  ASSERT_TRUE(StoreKeyInKeyring("demo", "geaendert").done);
  ASSERT_TRUE(StoreKeyInKeyring("keiner", "jetzt-da").done);
  const KeyLookup copy = run;
  EXPECT_EQ(copy("demo"), "aus-dem-schluesselbund");
  EXPECT_EQ(copy("keiner"), std::nullopt);
  EXPECT_EQ(KeyringThenEnvironment()("demo"), "geaendert");
  EXPECT_EQ(KeyringThenEnvironment()("keiner"), "jetzt-da");
}

}  // namespace
}  // namespace tresolin
