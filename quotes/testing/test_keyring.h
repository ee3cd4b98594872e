// The keyring of a test program added with KEYRING (quotes/testing/with_keyring.sh): a fixture
// begins its SetUp with `if (!testing::KeyringReady()) return;`. Without the keyring the test is
// skipped, or fails where TRESOLIN_REQUIRE_KEYRING=1 says that this machine must have it (CI).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace tresolin::testing {

inline bool KeyringReady() {
  auto is_one = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && std::string_view(v) == "1";
  };
  if (is_one("TRESOLIN_TEST_KEYRING")) return true;
  static constexpr const char* kWhy =
      "no Secret Service could be started for this test (gnome-keyring-daemon, dbus)";
  if (is_one("TRESOLIN_REQUIRE_KEYRING"))
    [] { FAIL() << "the keyring must work here (TRESOLIN_REQUIRE_KEYRING=1), but " << kWhy; }();
  else
    [] { GTEST_SKIP() << kWhy; }();
  return false;
}

// Locks the test's keyring, as a user who dismisses its unlock prompt leaves it: nothing can be
// stored in it any more. It stays locked for the rest of the program (its prompt never shows:
// with_keyring.sh gives the session no display).
inline bool LockTestKeyring() {
  return std::system(
             "dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets "
             "org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login "
             ">/dev/null") == 0;
}

}  // namespace tresolin::testing
