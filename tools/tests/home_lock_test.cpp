// One writer at a time, with two processes on one data home: a child process holds the lock as
// the running program or another tool command would, and this process runs tresolin-tool.
#include "store/core/home_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "store/testing/temp_home.h"
#include "tools/tests/tool_test_support.h"

namespace tresolin::tool {
namespace {

using testing::TempHome;

// A second process that takes the home's lock and keeps it until it is told to let go (or for
// `hold` when given), or until it is killed.
class LockHolderProcess {
 public:
  explicit LockHolderProcess(TempHome& t, std::chrono::milliseconds hold = std::chrono::milliseconds(0)) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      LockAttempt attempt = TakeHomeLock(t.home(), "holder");
      const char taken = attempt.lock ? 'y' : 'n';
      [[maybe_unused]] ssize_t w = write(ready[1], &taken, 1);
      if (hold.count() > 0) {
        usleep(static_cast<useconds_t>(hold.count() * 1000));
      } else {
        char c;
        [[maybe_unused]] ssize_t r = read(release[0], &c, 1);  // until the parent closes its end
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char taken = 'n';
    EXPECT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    close(ready[0]);
  }
  ~LockHolderProcess() {
    if (release_ >= 0) close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }
  // Ends the holder the way a crash would: it never unlocks anything itself.
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

class HomeLockTest : public ::testing::Test {
 protected:
  Result Run(std::vector<std::string> args) { return RunInHome(temp_, std::move(args)); }
  TempHome temp_;
};

TEST_F(HomeLockTest, AChangingCommandWaitsForTheHolderFailsNamingItAndTakesOverFromACrashedOne) {
  {
    Result i = Run({"init"});
    ASSERT_EQ(i.code, kExitOk) << i.err;
  }
  {
    // Let go of within the wait: the command waits and goes on.
    LockHolderProcess other(temp_, kLockWait / 6);
    Result r = Run({"add-security", "0", "Alpha"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.out, "0\n");
  }
  LockHolderProcess other(temp_);
  const auto before = SnapshotFiles(temp_);
  Result r = Run({"add-security", "0", "Beta"});
  EXPECT_EQ(r.code, kExitFile);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("in use by holder (process " + std::to_string(other.pid()) + ")"), std::string::npos)
      << r.err;
  EXPECT_EQ(SnapshotFiles(temp_), before);

  // The holder crashes in the middle of a reorder: its process id stays in the file, the lock
  // goes with it, and the next command takes over at once and finishes what was left.
  temp_.Write("daten/kurse/neuord.dat", "");
  other.Kill();
  EXPECT_NE(temp_.Read("daten/tresolin.lck").find("holder"), std::string::npos);
  const auto started = std::chrono::steady_clock::now();
  r = Run({"add-security", "0", "Beta"});
  EXPECT_LT(std::chrono::steady_clock::now() - started, kLockWait);
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_FALSE(temp_.Exists("daten/kurse/neuord.dat"));
}

TEST_F(HomeLockTest, AReadingCommandReadsAtOnceAndLeavesTheHoldersChangeInProgressAlone) {
  {
    Result i = Run({"init"});
    ASSERT_EQ(i.code, kExitOk) << i.err;
  }
  ASSERT_EQ(Run({"add-security", "0", "Alpha"}).code, kExitOk);
  LockHolderProcess other(temp_);
  // The holder has a reorder open: its neuord.dat is live, not a left-over of a crash.
  temp_.Write("daten/kurse/neuord.dat", "");
  const auto started = std::chrono::steady_clock::now();
  Result r = Run({"securities"});
  EXPECT_LT(std::chrono::steady_clock::now() - started, kLockWait);
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out.substr(0, 8), "0\t0\tAlph");
  EXPECT_TRUE(temp_.Exists("daten/kurse/neuord.dat"));
}

}  // namespace
}  // namespace tresolin::tool
