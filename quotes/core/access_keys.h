// Access keys of price sources ({KEY:name} in an address). Their values live in the desktop's
// keyring (Secret Service), one item per name, and never in a data file, the profile, a log or a
// message. A machine without a keyring (a server under cron) gives them in the environment
// variable TRESOLIN_KEY_<NAME> instead.
#pragma once

#include <optional>
#include <string>

#include "quotes/core/url_template.h"

namespace tresolin {

// What the keyring answered for one key.
struct KeyringAnswer {
  bool reachable = false;            // false: no keyring in this session (no D-Bus, no Secret Service)
  std::optional<std::string> value;  // the stored value, when one is stored
};

// What storing or removing a key came to.
struct KeyringChange {
  bool done = false;
  std::string error;  // the keyring's own text (English), when not done; never holds the value
};

// Each call may wait for the keyring service (or for the user to unlock it): not for the GUI
// thread. Without a session bus or a Secret Service they return at once.
KeyringAnswer LookUpKeyInKeyring(const std::string& name);
KeyringChange StoreKeyInKeyring(const std::string& name, const std::string& value);
KeyringChange RemoveKeyFromKeyring(const std::string& name);  // done also when none was stored

// The value of TRESOLIN_KEY_<NAME>; none when unset or empty.
std::optional<std::string> KeyFromEnvironment(const std::string& name);

// The lookup of one run: the keyring first, then the environment. Each name is asked once, and a
// keyring found unreachable is not asked again. Copies share what was found.
KeyLookup KeyringThenEnvironment();

}  // namespace tresolin
