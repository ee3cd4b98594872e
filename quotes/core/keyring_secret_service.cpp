// The keyring through libsecret: items of the program's own schema, one per key name, in the
// default collection (the user's login keyring).
#include <libsecret/secret.h>

#include "quotes/core/access_keys.h"

namespace tresolin {

namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "de.tresolin.Zugangsschluessel",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// Takes the error's text and frees it.
std::string Message(GError* error) {
  std::string text = error->message != nullptr ? error->message : "unknown keyring error";
  g_error_free(error);
  return text;
}

}  // namespace

KeyringAnswer LookUpKeyInKeyring(const std::string& name) {
  GError* error = nullptr;
  gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
  if (error != nullptr) {
    g_error_free(error);
    return {};
  }
  KeyringAnswer answer{true, std::nullopt};
  if (value != nullptr) {
    answer.value = value;
    secret_password_free(value);  // wipes the copy libsecret made
  }
  return answer;
}

KeyringChange StoreKeyInKeyring(const std::string& name, const std::string& value) {
  const std::string label = "Tresolin: Zugangsschlüssel " + name;
  GError* error = nullptr;
  const gboolean stored =
      secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                                 &error, "name", name.c_str(), nullptr);
  if (error != nullptr) return {false, Message(error)};
  return {stored != FALSE, stored != FALSE ? "" : "the keyring did not store the key"};
}

KeyringChange RemoveKeyFromKeyring(const std::string& name) {
  GError* error = nullptr;
  secret_password_clear_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
  if (error != nullptr) return {false, Message(error)};
  return {true, ""};
}

}  // namespace tresolin
