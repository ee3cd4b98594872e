// Access keys where no keyring is reachable (this program runs without a session bus, as on a
// server under cron): the environment gives them, and nothing is stored anywhere.
#include "quotes/core/access_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tresolin {
namespace {

TEST(AccessKeysWithoutKeyringTest, TheEnvironmentGivesTheKeysAndNothingIsStored) {
  EXPECT_FALSE(LookUpKeyInKeyring("demo").reachable);
  const KeyringChange stored = StoreKeyInKeyring("demo", "s3cr3t-wert");
  EXPECT_FALSE(stored.done);
  EXPECT_FALSE(stored.error.empty());
  EXPECT_EQ(stored.error.find("s3cr3t-wert"), std::string::npos);
  EXPECT_FALSE(RemoveKeyFromKeyring("demo").done);

  setenv("TRESOLIN_KEY_DEMO", "aus-der-umgebung", 1);
  setenv("TRESOLIN_KEY_LEER", "", 1);
  const KeyLookup run = KeyringThenEnvironment();
  EXPECT_EQ(run("demo"), "aus-der-umgebung");
  EXPECT_EQ(run("leer"), std::nullopt);
  EXPECT_EQ(run("keiner"), std::nullopt);
  unsetenv("TRESOLIN_KEY_DEMO");
  unsetenv("TRESOLIN_KEY_LEER");
}

}  // namespace
}  // namespace tresolin
