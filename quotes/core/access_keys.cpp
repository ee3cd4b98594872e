/*
 * Looks up access keys in the keyring and then in the environment, remembering each answer, also a
 * missing one, for as long as the lookup or a copy of it lives.
 */
#include "quotes/core/access_keys.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace tresolin {

std::optional<std::string> KeyFromEnvironment(const std::string& name) {
  const char* value = std::getenv(KeyEnvironmentVariable(name).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

KeyLookup KeyringThenEnvironment() {
  struct Found {
    std::mutex mutex;
    bool keyring_reachable = true;
    std::map<std::string, std::optional<std::string>> values;
  };
  auto found = std::make_shared<Found>();
  return [found](const std::string& name) -> std::optional<std::string> {
    // Held during the keyring call as well, so a second thread asking meanwhile waits and then
    // finds the answer stored.
    const std::lock_guard lock(found->mutex);
    auto known = found->values.find(name);
    if (known != found->values.end()) return known->second;
    std::optional<std::string> value;
    if (found->keyring_reachable) {
      KeyringAnswer answer = LookUpKeyInKeyring(name);
      found->keyring_reachable = answer.reachable;
      value = std::move(answer.value);
    }
    // An empty keyring value counts as none.
    if (!value || value->empty()) value = KeyFromEnvironment(name);
    return found->values.emplace(name, std::move(value)).first->second;
  };
}

}  // namespace tresolin
