// A file layer for tests: passes every call to the real file system and fails the n-th writing
// step (create, write, flush, rename, remove, folder flush, folder creation) as a crash or a
// full disk would. A failing write writes half of its bytes first.
#pragma once

#include <cstdint>

#include "store/core/file_system.h"

namespace tresolin::testing {

class FaultInjectingFileSystem : public PosixFileSystem {
 public:
  // 0 = never fail; n = fail the n-th writing step from now on counted.
  void FailAtStep(std::uint64_t n) {
    fail_at_ = n;
    steps_ = 0;
  }
  std::uint64_t steps() const { return steps_; }
  bool failed() const { return failed_; }

  Handle CreateNew(const std::filesystem::path& path) override;
  void Write(Handle h, const std::filesystem::path& path, ByteView data) override;
  void Sync(Handle h, const std::filesystem::path& path) override;
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& path) override;
  void SyncDirectory(const std::filesystem::path& dir) override;
  void CreateDirectory(const std::filesystem::path& dir) override;

 private:
  void Step(const std::filesystem::path& path, const char* what);
  std::uint64_t fail_at_ = 0;
  std::uint64_t steps_ = 0;
  bool failed_ = false;
};

}  // namespace tresolin::testing
