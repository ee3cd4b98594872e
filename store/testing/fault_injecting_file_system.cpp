/*
 * Puts a check in front of each overridden file call and then hands it to PosixFileSystem. Writing
 * calls are counted and throw at the number set by FailAtStep; reading calls are not counted and
 * throw only once a crash has happened. The count and the failed flag are shared by all calls on
 * the object until it is armed again.
 */
#include "store/testing/fault_injecting_file_system.h"

#include "store/core/io_error.h"

namespace tresolin::testing {

void FaultInjectingFileSystem::Dead(const std::filesystem::path& path, const char* what) const {
  if (failed_ && mode_ == FaultMode::kCrash)
    throw IoError(kWriteError, path.string(), what, "after the crash");
}

// Throws before the real call is made, so the failing step leaves the disk unchanged. The test is
// for equality: with fail_at_ 3, create is 1, write 2, flush 3 throws, and in one-step mode a
// following delete is 4 and works. After a crash, Dead throws first and the count stands still.
void FaultInjectingFileSystem::Step(const std::filesystem::path& path, const char* what) {
  Dead(path, what);
  ++steps_;
  if (fail_at_ != 0 && steps_ == fail_at_) {
    failed_ = true;
    throw IoError(kWriteError, path.string(), what, "injected failure");
  }
}

FileStat FaultInjectingFileSystem::Stat(const std::filesystem::path& path) {
  Dead(path, "stat");
  return PosixFileSystem::Stat(path);
}

std::vector<std::string> FaultInjectingFileSystem::ListDirectory(const std::filesystem::path& dir) {
  Dead(dir, "list");
  return PosixFileSystem::ListDirectory(dir);
}

FileSystem::OpenFile FaultInjectingFileSystem::OpenRead(const std::filesystem::path& path) {
  Dead(path, "open");
  return PosixFileSystem::OpenRead(path);
}

FileSystem::Handle FaultInjectingFileSystem::OpenFolder(const std::filesystem::path& dir) {
  Dead(dir, "open");
  return PosixFileSystem::OpenFolder(dir);
}

// The joined path serves the error text; the real call still goes through the folder handle.
FileSystem::OpenFile FaultInjectingFileSystem::OpenReadIn(Handle folder, const std::filesystem::path& dir,
                                                          const std::string& name) {
  Dead(dir / name, "open");
  return PosixFileSystem::OpenReadIn(folder, dir, name);
}

void FaultInjectingFileSystem::ReadAt(Handle h, const std::filesystem::path& path, std::uint64_t offset,
                                      std::uint8_t* out, std::size_t count) {
  Dead(path, "read");
  PosixFileSystem::ReadAt(h, path, offset, out, count);
}

FileSystem::Handle FaultInjectingFileSystem::CreateNew(const std::filesystem::path& path) {
  Step(path, "create");
  return PosixFileSystem::CreateNew(path);
}

// Does its own counting instead of calling Step, because part of the data must reach the file
// before the exception. Ten bytes leave five behind, a single byte leaves none.
void FaultInjectingFileSystem::Write(Handle h, const std::filesystem::path& path, ByteView data) {
  Dead(path, "write");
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
  // The error names the target, not the temporary source.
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
