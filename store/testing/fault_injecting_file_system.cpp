/*
 * Counts the writing steps of the code under test, passes them on to PosixFileSystem and throws an
 * IoError at the chosen one. In the power-loss mode the calls also leave notes: the flushed size
 * of files that have newer bytes, and the folder changes not yet flushed, with hard links to files
 * that would otherwise vanish. LosePower works from these notes, first undoing folder changes
 * backwards, then cutting unflushed bytes. FailAtStep has to choose the mode before the operation
 * starts, because no notes are taken in the other modes.
 */
#include "store/testing/fault_injecting_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <set>
#include <string>

#include "store/core/io_error.h"

namespace tresolin::testing {

namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// 0 for no file.
std::uint64_t InodeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct stat StatOf(FileSystem::Handle h) {
  struct stat st {};
  ::fstat(h, &st);
  return st;
}

}  // namespace

FaultInjectingFileSystem::~FaultInjectingFileSystem() {
  std::error_code ec;
  if (!stash_.empty()) fs::remove_all(stash_, ec);
}

std::optional<fs::path> FaultInjectingFileSystem::Keep(const fs::path& path) {
  if (!IsFile(path)) return std::nullopt;
  if (stash_.empty()) {
    // The counter is shared by all instances in the process and the process id keeps parallel test
    // runs apart. The stash lies below the same temporary folder as the homes of TempHome, because
    // a hard link cannot cross file systems.
    static std::atomic<int> counter{0};
    stash_ = fs::temp_directory_path() / "tresolin-tests" /
             ("stash-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(stash_);
  }
  // kept_ only grows, so a link name is never used twice; create_hard_link would throw on an
  // existing one.
  fs::path link = stash_ / std::to_string(kept_++);
  fs::create_hard_link(path, link);
  return link;
}

void FaultInjectingFileSystem::Dead(const fs::path& path, const char* what) const {
  // After a kOneStep failure the layer goes on working, but LosePower kills it in every mode.
  // FailAtStep resets failed_ and not powered_off_, so a layer that lost power stays dead.
  if (powered_off_ || (failed_ && mode_ != FaultMode::kOneStep))
    throw IoError(kWriteError, path.string(), what, "after the crash");
}

void FaultInjectingFileSystem::Step(const fs::path& path, const char* what) {
  Dead(path, what);
  ++steps_;
  // Steps count from 1: with fail_at_ 3 two steps pass and the third throws. The throw comes
  // before the caller's real file operation, so the failing step changes nothing on disk.
  if (fail_at_ != 0 && steps_ == fail_at_) {
    failed_ = true;
    throw IoError(kWriteError, path.string(), what, "injected failure");
  }
}

fs::path FaultInjectingFileSystem::FolderOf(const fs::path& path) {
  // Purely textual, so it also works for names that are already gone: "home/./daten/a" gives
  // "home/daten". SyncDirectory compares its folder with this result.
  return path.parent_path().lexically_normal();
}

FileStat FaultInjectingFileSystem::Stat(const fs::path& path) {
  Dead(path, "stat");
  return PosixFileSystem::Stat(path);
}

std::vector<std::string> FaultInjectingFileSystem::ListDirectory(const fs::path& dir) {
  Dead(dir, "list");
  return PosixFileSystem::ListDirectory(dir);
}

FileSystem::OpenFile FaultInjectingFileSystem::OpenRead(const fs::path& path) {
  Dead(path, "open");
  return PosixFileSystem::OpenRead(path);
}

FileSystem::Handle FaultInjectingFileSystem::OpenFolder(const fs::path& dir) {
  Dead(dir, "open");
  return PosixFileSystem::OpenFolder(dir);
}

FileSystem::OpenFile FaultInjectingFileSystem::OpenReadIn(Handle folder, const fs::path& dir,
                                                          const std::string& name) {
  Dead(dir / name, "open");
  return PosixFileSystem::OpenReadIn(folder, dir, name);
}

void FaultInjectingFileSystem::ReadAt(Handle h, const fs::path& path, std::uint64_t offset, std::uint8_t* out,
                                      std::size_t count) {
  Dead(path, "read");
  PosixFileSystem::ReadAt(h, path, offset, out, count);
}

FileSystem::Handle FaultInjectingFileSystem::CreateNew(const fs::path& path) {
  Step(path, "create");
  const Handle h = PosixFileSystem::CreateNew(path);
  if (mode_ == FaultMode::kPowerLoss) {
    const std::uint64_t inode = StatOf(h).st_ino;
    writing_[h] = inode;
    // Nothing of a new file is flushed yet, so a power loss may cut it down to 0 bytes even when
    // its name survives.
    unflushed_[inode] = 0;
    folders_.push_back(FolderOf(path));
    folder_changes_.push_back({FolderChange::kCreate, path, {}, inode, {}, std::nullopt});
  }
  return h;
}

void FaultInjectingFileSystem::Write(Handle h, const fs::path& path, ByteView data) {
  Dead(path, "write");
  // Counted here and not through Step, because the failing write must still put half of its data
  // on disk before it throws.
  ++steps_;
  if (mode_ == FaultMode::kPowerLoss) {
    const struct stat st = StatOf(h);
    // Has to run before the write, while the size is still the flushed one. try_emplace keeps the
    // first note: flushed at 100 bytes and then grown to 150 and 200, the file stays noted with
    // 100 until Sync erases the entry.
    unflushed_.try_emplace(st.st_ino, static_cast<std::uint64_t>(st.st_size));
    folders_.push_back(FolderOf(path));
  }
  if (fail_at_ != 0 && steps_ == fail_at_) {
    // A full disk takes part of the data before it refuses the rest.
    PosixFileSystem::Write(h, path, data.first(data.size() / 2));
    failed_ = true;
    throw IoError(kWriteError, path.string(), "write", "injected failure");
  }
  PosixFileSystem::Write(h, path, data);
}

void FaultInjectingFileSystem::Sync(Handle h, const fs::path& path) {
  Step(path, "flush");
  // No flush reaches the disk: what a flush keeps is this layer's model (LosePower), and a test
  // home needs nothing to survive a real power loss. Thousands of runs then cost no disk waits.
  if (mode_ == FaultMode::kPowerLoss) unflushed_.erase(StatOf(h).st_ino);
}

// Neither counted nor refused when dead, so handles can still be released after a crash.
void FaultInjectingFileSystem::Close(Handle h) {
  writing_.erase(h);
  PosixFileSystem::Close(h);
}

void FaultInjectingFileSystem::Rename(const fs::path& from, const fs::path& to) {
  Step(to, "rename");
  FolderChange change{FolderChange::kRename, to, from, InodeOf(from), {}, std::nullopt};
  // Both links must be made before the real rename: afterwards the old name is gone and the new
  // one no longer leads to the replaced file.
  if (mode_ == FaultMode::kPowerLoss) {
    if (std::optional<fs::path> moved = Keep(from)) change.moved = *moved;
    change.old = Keep(to);
  }
  PosixFileSystem::Rename(from, to);
  if (mode_ != FaultMode::kPowerLoss) return;
  folders_.push_back(FolderOf(to));
  folder_changes_.push_back(std::move(change));
}

void FaultInjectingFileSystem::Remove(const fs::path& path) {
  Step(path, "delete");
  FolderChange change{FolderChange::kRemove, path, {}, 0, {}, std::nullopt};
  if (mode_ == FaultMode::kPowerLoss) change.old = Keep(path);
  PosixFileSystem::Remove(path);
  if (mode_ == FaultMode::kPowerLoss) folder_changes_.push_back(std::move(change));
}

void FaultInjectingFileSystem::SyncDirectory(const fs::path& dir) {
  Step(dir, "flush folder");
  const fs::path folder = dir.lexically_normal();
  // Only entries directly in this folder become durable: flushing "daten" keeps the creation of
  // "daten/kurse", but not that of a file inside it. A rename belongs to the folder of its new
  // name.
  std::erase_if(folder_changes_, [&](const FolderChange& c) { return FolderOf(c.path) == folder; });
}

void FaultInjectingFileSystem::CreateDirectory(const fs::path& dir) {
  Step(dir, "create folder");
  // Asked before the call, because undoing a creation removes the folder with all its contents. A
  // folder that was there already must not be noted.
  const bool existed = PosixFileSystem::Stat(dir).exists;
  PosixFileSystem::CreateDirectory(dir);
  if (mode_ == FaultMode::kPowerLoss && !existed)
    folder_changes_.push_back({FolderChange::kCreateFolder, dir, {}, 0, {}, std::nullopt});
}

void FaultInjectingFileSystem::Undo(const FolderChange& change) {
  std::error_code ec;
  // Whether the name still leads to the file the change gave it: a later change that stays may
  // have put another file there, or taken it away.
  const bool here = change.inode != 0 && InodeOf(change.path) == change.inode;
  switch (change.kind) {
    case FolderChange::kCreate:
      if (here) fs::remove(change.path, ec);
      break;
    case FolderChange::kCreateFolder:
      fs::remove_all(change.path, ec);
      break;
    case FolderChange::kRemove:
      if (change.old && !fs::exists(change.path, ec)) fs::create_hard_link(*change.old, change.path, ec);
      break;
    case FolderChange::kRename:
      // The old name comes back, unless a later change that stays has given it to another file.
      if (!fs::exists(change.from, ec)) {
        // Undoing a.tmp -> a gives the file its name a.tmp back, and the replaced file returns as
        // a further down. If the file has since left the new name, the link in moved brings it
        // back.
        if (here)
          fs::rename(change.path, change.from, ec);
        else if (!change.moved.empty())
          fs::create_hard_link(change.moved, change.from, ec);
      } else if (here) {
        fs::remove(change.path, ec);
      }
      if (here && change.old) fs::create_hard_link(*change.old, change.path, ec);
      break;
  }
}

bool FaultInjectingFileSystem::LosePower(std::uint64_t choice) {
  powered_off_ = true;
  bool any = !folder_changes_.empty();
  // The mix differs from step to step, and is the same in every run.
  std::mt19937_64 pick(fail_at_ * 1000003 + choice);
  // Latest first, so that each change is undone on the files as they were right after it.
  for (auto it = folder_changes_.rbegin(); it != folder_changes_.rend(); ++it) {
    // The random number is drawn only for choices from 2 up; 0 and 1 are decided without it.
    const bool lost = choice == 0 || (choice >= 2 && pick() % 2 == 0);
    if (lost) Undo(*it);
  }
  folder_changes_.clear();
  // Then the bytes of every file still in the home that were never flushed.
  std::set<fs::path> folders(folders_.begin(), folders_.end());
  std::set<std::uint64_t> cut;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      // Looked up by inode, so a file is found under whatever name the undoing left it. The set
      // cut stops a file with two names from being shortened twice.
      const auto it = unflushed_.find(InodeOf(entry.path()));
      if (it == unflushed_.end() || !cut.insert(it->first).second) continue;
      const std::uintmax_t size = fs::file_size(entry.path(), ec);
      if (ec || size <= it->second) continue;
      any = true;
      std::uint64_t keep = it->second;
      // Flushed at 100 and now 150 bytes long, the file keeps 100 to 150 bytes: the remainder by
      // 51 adds 0 to 50.
      if (choice >= 2) keep += pick() % (size - it->second + 1);
      fs::resize_file(entry.path(), keep, ec);
    }
  }
  unflushed_.clear();
  writing_.clear();
  return any;
}

}  // namespace tresolin::testing
