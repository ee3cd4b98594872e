#include "store/testing/fault_injecting_file_system.h"

#include "store/core/io_error.h"

namespace tresolin::testing {

void FaultInjectingFileSystem::Step(const std::filesystem::path& path, const char* what) {
  ++steps_;
  if (fail_at_ != 0 && steps_ == fail_at_) {
    failed_ = true;
    throw IoError(kWriteError, path.string(), what, "injected failure");
  }
}

FileSystem::Handle FaultInjectingFileSystem::CreateNew(const std::filesystem::path& path) {
  Step(path, "create");
  return PosixFileSystem::CreateNew(path);
}

void FaultInjectingFileSystem::Write(Handle h, const std::filesystem::path& path, ByteView data) {
  ++steps_;
  if (fail_at_ != 0 && steps_ == fail_at_) {
    // A full disk takes part of the data before it refuses the rest.
    PosixFileSystem::Write(h, path, data.first(data.size() / 2));
    failed_ = true;
    throw IoError(kWriteError, path.string(), "write", "injected failure");
  }
  PosixFileSystem::Write(h, path, data);
}

void FaultInjectingFileSystem::Sync(Handle h, const std::filesystem::path& path) {
  Step(path, "flush");
  PosixFileSystem::Sync(h, path);
}

void FaultInjectingFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  Step(to, "rename");
  PosixFileSystem::Rename(from, to);
}

void FaultInjectingFileSystem::Remove(const std::filesystem::path& path) {
  Step(path, "delete");
  PosixFileSystem::Remove(path);
}

void FaultInjectingFileSystem::SyncDirectory(const std::filesystem::path& dir) {
  Step(dir, "flush folder");
  PosixFileSystem::SyncDirectory(dir);
}

void FaultInjectingFileSystem::CreateDirectory(const std::filesystem::path& dir) {
  Step(dir, "create folder");
  PosixFileSystem::CreateDirectory(dir);
}

}  // namespace tresolin::testing
