// An access key kept with `key NAME --set` in a keyring of the test's own (gnome-keyring in a
// private D-Bus session): update-prices sends it to the server and it appears in no file of the
// data home and in no output; after `key NAME --remove` the environment gives it, and without
// either the security fails saying what is missing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "quotes/testing/test_http_server.h"
#include "quotes/testing/test_keyring.h"
#include "store/testing/temp_home.h"
#include "tools/tests/tool_test_support.h"

namespace tresolin::tool {
namespace {

using testing::HttpRequest;
using testing::HttpResponse;

constexpr const char* kStored = "Schluessel/7f3a 9c";  // percent-encoded in the address
constexpr const char* kStoredEncoded = "Schluessel%2F7f3a%209c";
constexpr const char* kReplaced = "ersetzt-41b2";
constexpr const char* kFromEnvironment = "umgebung-d9e0";

class KeyCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::KeyringReady()) return;
    unsetenv("TRESOLIN_KEY_DEMO");
    ASSERT_EQ(Run({"key", "demo", "--remove"}).code, kExitOk);
    ASSERT_EQ(Run({"init"}).code, kExitOk);
    ASSERT_EQ(Run({"add-security", "0", "Alpha"}).code, kExitOk);
    ASSERT_EQ(Run({"add-security", "0", "Beta"}).code, kExitOk);
    ASSERT_EQ(Run({"source", "0", server_.Url("/json?key={KEY:demo}"), "--format", "json", "--date", "$[*].d",
                   "--price", "$[*].c"})
                  .code,
              kExitOk);
    ASSERT_EQ(Run({"source", "1", server_.Url("/fehlt/{KEY:demo}")}).code, kExitOk);
  }
  void TearDown() override { unsetenv("TRESOLIN_KEY_DEMO"); }

  Result Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--home", temp_.root().string()});
    Result r = RunRaw(args, temp_.fs(), input, {}, Datum{4, 1, 2027});
    output_ += r.out + r.err;
    return r;
  }
  HttpResponse Answer(const HttpRequest& r) {
    keys_seen_.push_back(r.target.substr(r.target.find_first_of("=/", 1) + 1));
    if (r.target.starts_with("/json?key="))
      return {200, {}, R"([{"d":"2026-12-30","c":7.5},{"d":"2026-12-31","c":8}])"};
    return {404, {}, "nicht da"};
  }
  std::string UpdateLines() {
    keys_seen_.clear();
    return Run({"update-prices", "--full", "--dry-run"}).out;
  }

  testing::TempHome temp_;
  std::vector<std::string> keys_seen_;
  std::string output_;  // everything every command printed
  testing::TestHttpServer server_{[this](const HttpRequest& r) { return Answer(r); }};
};

TEST_F(KeyCommandsTest, AKeyFromTheKeyringReachesTheServerButNoFileAndNoOutput) {
  Result set = Run({"key", "demo", "--set"}, std::string(kStored) + "\n");
  ASSERT_EQ(set.code, kExitOk) << set.err;
  EXPECT_EQ(set.out, "demo\tstored\n");
  EXPECT_EQ(UpdateLines(), "0\tok\t2\t\n1\terror\t0\tHTTP-Status 404\n");
  EXPECT_EQ(keys_seen_, (std::vector<std::string>{kStoredEncoded, kStoredEncoded}));
  Result stored = Run({"update-prices"});
  EXPECT_EQ(stored.out, "0\tok\t2\t\n1\terror\t0\tHTTP-Status 404\n");
  Run({"sources"});
  Run({"check"});

  // Replaced: the keyring holds the new value, before a value of the environment.
  setenv("TRESOLIN_KEY_DEMO", kFromEnvironment, 1);
  ASSERT_EQ(Run({"key", "demo", "--set"}, std::string(kReplaced) + "\r\n").code, kExitOk);
  UpdateLines();
  EXPECT_EQ(keys_seen_, (std::vector<std::string>{kReplaced, kReplaced}));

  // Removed: the environment gives it; without either the security fails.
  EXPECT_EQ(Run({"key", "demo", "--remove"}).out, "demo\tremoved\n");
  UpdateLines();
  EXPECT_EQ(keys_seen_, (std::vector<std::string>{kFromEnvironment, kFromEnvironment}));
  unsetenv("TRESOLIN_KEY_DEMO");
  EXPECT_EQ(UpdateLines(),
            "0\terror\t0\tZugangsschlüssel demo fehlt (Schlüsselbund oder TRESOLIN_KEY_DEMO).\n"
            "1\terror\t0\tZugangsschlüssel demo fehlt (Schlüsselbund oder TRESOLIN_KEY_DEMO).\n");
  EXPECT_TRUE(keys_seen_.empty());

  for (const char* secret : {kStored, kStoredEncoded, kReplaced}) {
    EXPECT_EQ(output_.find(secret), std::string::npos) << output_;
    for (const auto& [name, bytes] : SnapshotFiles(temp_))
      EXPECT_EQ(bytes.find(secret), std::string::npos) << name << " holds " << secret;
  }
}

}  // namespace
}  // namespace tresolin::tool
