#include "store/testing/fault_injecting_file_system.h"

#include <fstream>
#include <iterator>
#include <random>

#include "store/core/io_error.h"

namespace tresolin::testing {

namespace fs = std::filesystem;

namespace {

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

void FaultInjectingFileSystem::Dead(const fs::path& path, const char* what) const {
  if (powered_off_ || (failed_ && mode_ != FaultMode::kOneStep))
    throw IoError(kWriteError, path.string(), what, "after the crash");
}

void FaultInjectingFileSystem::Step(const fs::path& path, const char* what) {
  Dead(path, what);
  ++steps_;
  if (fail_at_ != 0 && steps_ == fail_at_) {
    failed_ = true;
    throw IoError(kWriteError, path.string(), what, "injected failure");
  }
}

fs::path FaultInjectingFileSystem::FolderOf(const fs::path& path) { return path.parent_path().lexically_normal(); }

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
    writing_[h] = path;
    unflushed_[path] = 0;
    folder_changes_.push_back({FolderChange::kCreate, path, {}, std::nullopt, std::nullopt});
  }
  return h;
}

void FaultInjectingFileSystem::Write(Handle h, const fs::path& path, ByteView data) {
  Dead(path, "write");
  ++steps_;
  if (mode_ == FaultMode::kPowerLoss) unflushed_.try_emplace(path, PosixFileSystem::Stat(path).size);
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
  PosixFileSystem::Sync(h, path);
  if (const auto it = writing_.find(h); it != writing_.end()) unflushed_.erase(it->second);
}

void FaultInjectingFileSystem::Close(Handle h) {
  writing_.erase(h);
  PosixFileSystem::Close(h);
}

void FaultInjectingFileSystem::Rename(const fs::path& from, const fs::path& to) {
  Step(to, "rename");
  FolderChange change{FolderChange::kRename, to, from, std::nullopt, std::nullopt};
  if (mode_ == FaultMode::kPowerLoss && IsFile(to)) {
    change.replaced = ReadBytes(to);
    if (const auto it = unflushed_.find(to); it != unflushed_.end()) change.replaced_kept = it->second;
  }
  PosixFileSystem::Rename(from, to);
  if (mode_ != FaultMode::kPowerLoss) return;
  unflushed_.erase(to);
  if (const auto it = unflushed_.find(from); it != unflushed_.end()) {
    unflushed_[to] = it->second;
    unflushed_.erase(from);
  }
  folder_changes_.push_back(std::move(change));
}

void FaultInjectingFileSystem::Remove(const fs::path& path) {
  Step(path, "delete");
  FolderChange change{FolderChange::kRemove, path, {}, std::nullopt, std::nullopt};
  if (mode_ == FaultMode::kPowerLoss && IsFile(path)) {
    change.replaced = ReadBytes(path);
    if (const auto it = unflushed_.find(path); it != unflushed_.end()) change.replaced_kept = it->second;
  }
  PosixFileSystem::Remove(path);
  if (mode_ != FaultMode::kPowerLoss) return;
  unflushed_.erase(path);
  folder_changes_.push_back(std::move(change));
}

void FaultInjectingFileSystem::SyncDirectory(const fs::path& dir) {
  Step(dir, "flush folder");
  PosixFileSystem::SyncDirectory(dir);
  const fs::path folder = dir.lexically_normal();
  std::erase_if(folder_changes_, [&](const FolderChange& c) { return FolderOf(c.path) == folder; });
}

void FaultInjectingFileSystem::CreateDirectory(const fs::path& dir) {
  Step(dir, "create folder");
  const bool existed = PosixFileSystem::Stat(dir).exists;
  PosixFileSystem::CreateDirectory(dir);
  if (mode_ == FaultMode::kPowerLoss && !existed)
    folder_changes_.push_back({FolderChange::kCreateFolder, dir, {}, std::nullopt, std::nullopt});
}

void FaultInjectingFileSystem::Undo(const FolderChange& change) {
  std::error_code ec;
  switch (change.kind) {
    case FolderChange::kCreate:
      if (IsFile(change.path)) fs::remove(change.path, ec);
      unflushed_.erase(change.path);
      break;
    case FolderChange::kCreateFolder:
      fs::remove_all(change.path, ec);
      std::erase_if(unflushed_, [&](const auto& entry) {
        const fs::path rel = entry.first.lexically_relative(change.path);
        return !rel.empty() && *rel.begin() != "..";
      });
      break;
    case FolderChange::kRemove:
      if (fs::exists(change.path, ec) || !change.replaced) break;
      WriteBytes(change.path, *change.replaced);
      if (change.replaced_kept) unflushed_[change.path] = *change.replaced_kept;
      break;
    case FolderChange::kRename:
      // When a later change that stays has taken the old name again, the rename stays too.
      if (!IsFile(change.path) || fs::exists(change.from, ec)) break;
      fs::rename(change.path, change.from, ec);
      if (const auto it = unflushed_.find(change.path); it != unflushed_.end()) {
        unflushed_[change.from] = it->second;
        unflushed_.erase(change.path);
      }
      if (change.replaced) {
        WriteBytes(change.path, *change.replaced);
        if (change.replaced_kept) unflushed_[change.path] = *change.replaced_kept;
      }
      break;
  }
}

bool FaultInjectingFileSystem::LosePower(std::uint64_t choice) {
  powered_off_ = true;
  bool any = !folder_changes_.empty();
  std::mt19937_64 pick(choice);
  // Latest first, so that each change is undone on the files as they were right after it.
  for (auto it = folder_changes_.rbegin(); it != folder_changes_.rend(); ++it) {
    const bool lost = choice == 0 || (choice >= 2 && pick() % 2 == 0);
    if (lost) Undo(*it);
  }
  folder_changes_.clear();
  for (const auto& [path, flushed] : unflushed_) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size <= flushed) continue;
    any = true;
    std::uint64_t keep = flushed;
    if (choice >= 2) keep += pick() % (size - flushed + 1);
    fs::resize_file(path, keep, ec);
  }
  unflushed_.clear();
  writing_.clear();
  return any;
}

}  // namespace tresolin::testing
