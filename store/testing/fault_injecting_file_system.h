// A file layer for tests: passes every call but the flushes to the real file system and fails the
// n-th writing step (create, write, flush, rename, remove, folder flush, folder creation) as a full
// disk, a crash or a power loss would. A failing write writes half of its bytes first. Flushes are
// counted and remembered for the power loss, but never reach the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "store/core/file_system.h"

namespace tresolin::testing {

enum class FaultMode {
  // Only the n-th step fails; later steps (the clean-up after the error) work again, as after a
  // full disk that has room again.
  kOneStep,
  // The program dies at the n-th step: that step and every file operation after it fail, reading
  // included, so nothing is cleaned up and temporary files stay where they are.
  kCrash,
  // The machine loses power at the n-th step: as a crash, and then LosePower takes back what the
  // disk had not been made to keep.
  kPowerLoss,
};

class FaultInjectingFileSystem : public PosixFileSystem {
 public:
  FaultInjectingFileSystem() = default;
  ~FaultInjectingFileSystem() override;
  FaultInjectingFileSystem(const FaultInjectingFileSystem&) = delete;
  FaultInjectingFileSystem& operator=(const FaultInjectingFileSystem&) = delete;

  // 0 = never fail; n = fail the n-th writing step from now on counted.
  void FailAtStep(std::uint64_t n, FaultMode mode = FaultMode::kOneStep) {
    fail_at_ = n;
    mode_ = mode;
    steps_ = 0;
    failed_ = false;
  }
  std::uint64_t steps() const { return steps_; }
  bool failed() const { return failed_; }

  // What a power loss now undoes. A file's bytes written since its last completed flush go back
  // to what was flushed, or keep only a first part of what was written after it; a creation,
  // removal or rename (of a file or a folder) since the last flush of its folder is lost. Which
  // of them are lost is chosen by `choice`: 0 loses everything unflushed, 1 keeps every folder
  // change but no unflushed byte, 2 and up are a repeatable mix picked by the number and the
  // failing step. From then on the layer is dead, as after a crash. Returns whether there was
  // anything to choose from, so that a loop can skip the choices that could not differ.
  bool LosePower(std::uint64_t choice);

  FileStat Stat(const std::filesystem::path& path) override;
  std::vector<std::string> ListDirectory(const std::filesystem::path& dir) override;
  OpenFile OpenRead(const std::filesystem::path& path) override;
  Handle OpenFolder(const std::filesystem::path& dir) override;
  OpenFile OpenReadIn(Handle folder, const std::filesystem::path& dir, const std::string& name) override;
  void ReadAt(Handle h, const std::filesystem::path& path, std::uint64_t offset, std::uint8_t* out,
              std::size_t count) override;
  Handle CreateNew(const std::filesystem::path& path) override;
  void Write(Handle h, const std::filesystem::path& path, ByteView data) override;
  void Sync(Handle h, const std::filesystem::path& path) override;
  // Like the flushes, never reaches the disk; a power loss keeps no more for it.
  void StartSync(Handle) override {}
  void Close(Handle h) override;
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& path) override;
  void SyncDirectory(const std::filesystem::path& dir) override;
  void CreateDirectory(const std::filesystem::path& dir) override;

 private:
  // Counts a writing step; throws when it is the one to fail or the program is already dead.
  void Step(const std::filesystem::path& path, const char* what);
  // Throws when the program is already dead (crash and power loss after the failure).
  void Dead(const std::filesystem::path& path, const char* what) const;

  // A change to a folder's entries that its folder has not been flushed after. Files are told
  // apart by their inode, and a file that a change unlinks is kept as a hard link in a folder of
  // this layer's own, so that undoing the change puts the very same file back.
  struct FolderChange {
    enum Kind { kCreate, kCreateFolder, kRemove, kRename } kind;
    std::filesystem::path path;                // created, removed, or renamed to
    std::filesystem::path from;                // renamed from
    std::uint64_t inode = 0;                   // the file created or renamed
    std::filesystem::path moved;               // a link to the renamed file
    std::optional<std::filesystem::path> old;  // a link to the file a rename replaced or a removal took
  };
  void Undo(const FolderChange& change);
  // A new hard link to the file at path in the stash folder; none when there is no file.
  std::optional<std::filesystem::path> Keep(const std::filesystem::path& path);
  // The folder a change belongs to; its flush makes the change durable.
  static std::filesystem::path FolderOf(const std::filesystem::path& path);

  std::uint64_t fail_at_ = 0;
  FaultMode mode_ = FaultMode::kOneStep;
  std::uint64_t steps_ = 0;
  bool failed_ = false;
  bool powered_off_ = false;
  // Files with bytes not yet flushed: inode -> the size that was flushed.
  std::map<std::uint64_t, std::uint64_t> unflushed_;
  std::map<Handle, std::uint64_t> writing_;  // open handle -> inode
  std::vector<FolderChange> folder_changes_;
  std::vector<std::filesystem::path> folders_;  // every folder a file was written in
  std::filesystem::path stash_;
  std::uint64_t kept_ = 0;
};

}  // namespace tresolin::testing
