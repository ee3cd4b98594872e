// A file layer for tests: passes every call to the real file system and fails the n-th writing
// step (create, write, flush, rename, remove, folder flush, folder creation) as a full disk or a
// crash would. A failing write writes half of its bytes first.
#pragma once

#include <cstdint>

#include "store/core/file_system.h"

namespace tresolin::testing {

enum class FaultMode {
  // Only the n-th step fails; later steps (the clean-up after the error) work again, as after a
  // full disk that has room again.
  kOneStep,
  // The program dies at the n-th step: that step and every file operation after it fail, reading
  // included, so nothing is cleaned up and temporary files stay where they are.
  kCrash,
};

class FaultInjectingFileSystem : public PosixFileSystem {
 public:
  // 0 = never fail; n = fail the n-th writing step from now on counted.
  void FailAtStep(std::uint64_t n, FaultMode mode = FaultMode::kOneStep) {
    fail_at_ = n;
    mode_ = mode;
    steps_ = 0;
    failed_ = false;
  }
  std::uint64_t steps() const { return steps_; }
  bool failed() const { return failed_; }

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
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& path) override;
  void SyncDirectory(const std::filesystem::path& dir) override;
  void CreateDirectory(const std::filesystem::path& dir) override;

 private:
  // Counts a writing step; throws when it is the one to fail or the program is already dead.
  void Step(const std::filesystem::path& path, const char* what);
  // Throws when the program is already dead (crash mode after the failure).
  void Dead(const std::filesystem::path& path, const char* what) const;
  std::uint64_t fail_at_ = 0;
  FaultMode mode_ = FaultMode::kOneStep;
  std::uint64_t steps_ = 0;
  bool failed_ = false;
};

}  // namespace tresolin::testing
