// A build without libsecret (TRESOLIN_KEYRING=OFF): there is no keyring, access keys come from the
// environment alone.
#include "quotes/core/access_keys.h"

namespace tresolin {

namespace {
constexpr const char* kNoKeyring = "built without keyring support (TRESOLIN_KEYRING=OFF)";
}

KeyringAnswer LookUpKeyInKeyring(const std::string&) { return {}; }
KeyringChange StoreKeyInKeyring(const std::string&, const std::string&) { return {false, kNoKeyring}; }
KeyringChange RemoveKeyFromKeyring(const std::string&) { return {false, kNoKeyring}; }

}  // namespace tresolin
