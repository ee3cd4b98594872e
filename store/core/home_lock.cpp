/*
 * Polls for an exclusive flock on the lock file and hands the descriptor that owns it to a
 * HomeLock, whose destructor gives it up. The winner replaces the file's text with its process id
 * and name; a caller whose time runs out reads that text for its answer.
 */
#include "store/core/home_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "store/core/io_error.h"

namespace tresolin {

namespace {

LockHolder ReadHolder(int fd) {
  char text[128] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  LockHolder holder;
  if (n <= 0) return holder;
  char* end = nullptr;
  // "4711 tool\n" gives pid 4711 and leaves end at the space before the name; text without a
  // leading number gives pid 0.
  holder.pid = std::strtol(text, &end, 10);
  if (holder.pid < 0) holder.pid = 0;
  if (*end == ' ') {
    const char* name = end + 1;
    holder.program.assign(name, std::strcspn(name, "\n"));
  }
  return holder;
}

void WriteHolder(int fd, std::string_view program) {
  // The file is only a note for the refused: a failure to write it leaves the lock held, and the
  // refused process then names no holder.
  const std::string text = std::to_string(getpid()) + " " + std::string(program) + "\n";
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t written = pwrite(fd, text.data(), text.size(), 0);
  }
}

}  // namespace

HomeLock::~HomeLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the flock
}

// The source keeps -1, so its destructor closes nothing.
HomeLock::HomeLock(HomeLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HomeLock& HomeLock::operator=(HomeLock&& other) noexcept {
  // The lock held here before passes to other and lasts until that object is destroyed.
  std::swap(fd_, other.fd_);
  return *this;
}

LockAttempt TakeHomeLock(const DataHome& home, std::string_view program, std::chrono::milliseconds wait) {
  const std::filesystem::path path = home.Resolve(files::kDaten) / files::kLockFile;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    throw IoError(IoErrorCodeFromErrno(err, true), path.string(), "lock", std::strerror(err));
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      WriteHolder(fd, program);
      LockAttempt taken;
      // The constructor is private, so the friend builds the HomeLock and the optional moves it
      // in.
      taken.lock.emplace(HomeLock(fd));
      return taken;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      // Saved first, because close may overwrite errno.
      const int err = errno;
      close(fd);
      throw IoError(IoErrorCodeFromErrno(err, true), path.string(), "lock", std::strerror(err));
    }
    // Tested after the attempt, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  LockAttempt refused;
  refused.holder = ReadHolder(fd);
  close(fd);
  return refused;
}

}  // namespace tresolin
