// One writer at a time on a data home. The lock is a flock on daten/tresolin.lck: the program
// holds it for its whole run, each changing tresolin-tool command for its duration, and what a
// crash interrupted is only finished under it. The system releases it when its owner ends,
// however that happens, so a crashed owner never leaves the data home locked. The owner writes
// its process id and name into the file, so that a process that finds it taken can say by whom.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "store/core/data_home.h"

namespace tresolin {

namespace files {
inline constexpr std::string_view kLockFile = "tresolin.lck";  // in daten; never a data file
}

struct LockAttempt;

class HomeLock {
 public:
  ~HomeLock();
  HomeLock(HomeLock&& other) noexcept;
  HomeLock& operator=(HomeLock&& other) noexcept;
  HomeLock(const HomeLock&) = delete;

 private:
  friend LockAttempt TakeHomeLock(const DataHome&, std::string_view, std::chrono::milliseconds);
  explicit HomeLock(int fd) : fd_(fd) {}
  int fd_;
};

// Who holds the lock, as its owner wrote it (pid 0 and no name when it has not written yet).
struct LockHolder {
  long pid = 0;
  std::string program;
};

struct LockAttempt {
  std::optional<HomeLock> lock;  // none: another process holds it
  LockHolder holder;             // when none
};

// Takes the lock of the data home for the process `program`, trying again for up to `wait`
// while another process holds it. `daten` must exist. Throws IoError when the lock file cannot
// be opened.
LockAttempt TakeHomeLock(const DataHome& home, std::string_view program,
                         std::chrono::milliseconds wait = std::chrono::milliseconds(0));

}  // namespace tresolin
