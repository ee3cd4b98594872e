#include "store/core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "store/core/io_error.h"

namespace tresolin {

namespace fs = std::filesystem;

namespace {

// A missing file whose folder is missing too is "path not found", as the classic numbers have it.
[[noreturn]] void Fail(int err, const fs::path& path, const char* operation, bool writing) {
  // err is a copy of errno made by the caller, so the stat below may overwrite errno.
  int code = IoErrorCodeFromErrno(err, writing);
  if (code == kFileNotFound) {
    struct stat st {};
    fs::path parent = path.parent_path();
    if (!parent.empty() && (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) code = kPathNotFound;
  }
  throw IoError(code, path.string(), operation, std::strerror(err));
}

}  // namespace

FileStat PosixFileSystem::Stat(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, S_ISDIR(st.st_mode), static_cast<std::uint64_t>(st.st_size)};
}

std::vector<std::string> PosixFileSystem::ListDirectory(const fs::path& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) Fail(errno, dir, "list", false);
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(d);
  return names;
}

namespace {
// The size of a file just opened for reading; a folder is refused. `path` makes the path for a
// message, only when there is one to give.
template <class Path>
FileSystem::OpenFile Opened(int fd, const Path& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    Fail(err, path(), "stat", false);
  }
  // open() with O_RDONLY succeeds on a folder, so it is refused here. No call has failed, hence
  // the fixed EISDIR instead of errno.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    Fail(EISDIR, path(), "open", false);
  }
  return {fd, static_cast<std::uint64_t>(st.st_size)};
}
}  // namespace

FileSystem::OpenFile PosixFileSystem::OpenRead(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(errno, path, "open", false);
  return Opened(fd, [&] { return path; });
}

// Default for a file system without folder handles: OpenFolder gives kNoFolder and OpenReadIn
// joins the path, so FolderReader works there unchanged.
FileSystem::Handle FileSystem::OpenFolder(const fs::path&) { return kNoFolder; }

FileSystem::OpenFile FileSystem::OpenReadIn(Handle, const fs::path& dir, const std::string& name) {
  return OpenRead(dir / name);
}

FileSystem::Handle PosixFileSystem::OpenFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(errno, dir, "open", false);
  return fd;
}

FileSystem::OpenFile PosixFileSystem::OpenReadIn(Handle folder, const fs::path& dir,
                                                 const std::string& name) {
  if (folder == kNoFolder) return OpenRead(dir / name);
  int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(errno, dir / name, "open", false);
  return Opened(fd, [&] { return dir / name; });
}

// pread may return fewer bytes than asked for. If 60 of 100 arrive, the next turn asks for 40 at
// offset + 60.
void PosixFileSystem::ReadAt(Handle h, const fs::path& path, std::uint64_t offset, std::uint8_t* out,
                             std::size_t count) {
  while (count > 0) {
    ssize_t n = ::pread(h, out, count, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, path, "read", false);
    }
    // Zero means the end of the file; without this throw the loop would never finish.
    if (n == 0) throw IoError(kReadError, path.string(), "read", "unexpected end of file");
    out += n;
    offset += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
}

FileSystem::Handle PosixFileSystem::CreateNew(const fs::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Fail(errno, path, "create", true);
  return fd;
}

void PosixFileSystem::Write(Handle h, const fs::path& path, ByteView data) {
  const std::uint8_t* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(h, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, path, "write", true);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void PosixFileSystem::Sync(Handle h, const fs::path& path) {
  if (::fsync(h) != 0) Fail(errno, path, "flush", true);
}

void PosixFileSystem::StartSync(Handle h) {
  // Whatever goes wrong here shows again in the Sync that follows, which is the one that counts.
  ::sync_file_range(h, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void PosixFileSystem::Close(Handle h) { ::close(h); }

void PosixFileSystem::Rename(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) Fail(errno, to, "rename", true);
}

void PosixFileSystem::Remove(const fs::path& path) {
  if (::unlink(path.c_str()) != 0) Fail(errno, path, "delete", true);
}

void PosixFileSystem::SyncDirectory(const fs::path& dir) {
  // parent_path() of a bare name is empty, and opening an empty path would fail.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(errno, dir, "flush folder", true);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  // Some file systems cannot flush a folder; the rename itself is what makes the change atomic.
  if (rc != 0 && err != EINVAL && err != EBADF) Fail(err, dir, "flush folder", true);
}

void PosixFileSystem::CreateDirectory(const fs::path& dir) {
  // EEXIST is accepted, so a folder that another process makes after the caller's Stat does no
  // harm.
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) Fail(errno, dir, "create folder", true);
}

ReadHandle::ReadHandle(FileSystem& fs, const fs::path& path)
    : fs_(fs), path_(path), file_(fs.OpenRead(path)) {}
ReadHandle::ReadHandle(FileSystem& fs, fs::path path, FileSystem::OpenFile file)
    : fs_(fs), path_(std::move(path)), file_(file) {}
ReadHandle::~ReadHandle() { fs_.Close(file_.handle); }
void ReadHandle::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
  fs_.ReadAt(file_.handle, path_, offset, out, count);
}

Bytes ReadWholeFile(FileSystem& fs, const fs::path& path) {
  ReadHandle h(fs, path);
  return ReadWholeFile(h);
}

// Reads as many bytes as the file had when opened: later growth is left out, and a file that has
// shrunk since makes ReadAt throw.
Bytes ReadWholeFile(ReadHandle& file) {
  const std::uint64_t size = file.Size();
  Bytes bytes(static_cast<std::size_t>(size));
  if (size > 0) file.ReadAt(0, bytes.data(), bytes.size());
  return bytes;
}

// Stays in the target's folder so that the rename does not cross file systems: daten/kurse/kurs5
// gives daten/kurse/.kurs5.tresolin-new. The fixed name lets ReplaceFiles find what a crash left
// behind.
fs::path TemporaryNameFor(const fs::path& path) {
  std::string name = ".";
  name.append(path.filename().string()).append(".tresolin-new");
  return path.parent_path() / name;
}

namespace {

void RemoveQuietly(FileSystem& fs, const std::vector<fs::path>& paths) {
  for (const fs::path& p : paths) {
    try {
      fs.Remove(p);
    } catch (...) {
      // Already renamed, or the disk is gone: nothing more to do.
    }
  }
}

// Writes and flushes the temporary file of each file; returns their names. On a failure the
// temporary files written so far are removed.
std::vector<fs::path> WriteTemporaryFiles(FileSystem& fs, std::span<const FileContent> files) {
  // All temporary files of a batch are written, and their writing to the disk started, before
  // the first one is flushed: the first flush then commits the file system's journal for all of
  // them, and the others find their data on the disk or on its way. Handles are kept open per
  // group so that a large batch stays below the descriptor limit.
  constexpr std::size_t kGroup = 128;
  std::vector<fs::path> temps;
  std::vector<FileSystem::Handle> open;
  auto close_open = [&] {
    for (FileSystem::Handle h : open) fs.Close(h);
    open.clear();
  };
  try {
    for (std::size_t first = 0; first < files.size(); first += kGroup) {
      const std::size_t end = std::min(files.size(), first + kGroup);
      for (std::size_t i = first; i < end; ++i) {
        fs::path temp = TemporaryNameFor(files[i].path);
        if (fs.Stat(temp).exists) fs.Remove(temp);  // left behind by an earlier crash
        open.push_back(fs.CreateNew(temp));
        temps.push_back(temp);
        if (!files[i].bytes.empty()) fs.Write(open.back(), temp, files[i].bytes);
        fs.StartSync(open.back());
      }
      for (std::size_t i = first; i < end; ++i) fs.Sync(open[i - first], temps[i]);
      close_open();
    }
  } catch (...) {
    close_open();
    RemoveQuietly(fs, temps);
    throw;
  }
  return temps;
}

std::set<fs::path> FoldersOf(std::span<const FileContent> files) {
  std::set<fs::path> dirs;
  for (const FileContent& f : files) dirs.insert(f.path.parent_path());
  return dirs;
}

void RenameIntoPlace(FileSystem& fs, const std::vector<fs::path>& temps, std::span<const FileContent> files) {
  for (std::size_t i = 0; i < files.size(); ++i) fs.Rename(temps[i], files[i].path);
  for (const fs::path& d : FoldersOf(files)) fs.SyncDirectory(d);
}

// The journal names each file relative to the journal's folder, one a line.
Bytes EncodeJournal(const fs::path& journal, std::span<const FileContent> files) {
  Bytes out;
  for (const FileContent& f : files) {
    const std::string name = f.path.lexically_relative(journal.parent_path()).generic_string();
    out.insert(out.end(), name.begin(), name.end());
    out.push_back('\n');
  }
  return out;
}

std::vector<fs::path> DecodeJournal(const fs::path& journal, const Bytes& bytes) {
  std::vector<fs::path> paths;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), '\n');
    const fs::path name(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), end));
    // Only files below the journal's folder: the journal must not move anything elsewhere.
    const bool below = !name.empty() && name.is_relative() &&
                       std::find(name.begin(), name.end(), fs::path("..")) == name.end();
    if (end == bytes.end() || !below)
      throw IoError(kReadError, journal.string(), "read", "damaged change journal");
    paths.push_back(journal.parent_path() / name);
    start = static_cast<std::size_t>(end - bytes.begin()) + 1;
  }
  return paths;
}

}  // namespace

void ReplaceFiles(FileSystem& fs, std::span<const FileContent> files) {
  const std::vector<fs::path> temps = WriteTemporaryFiles(fs, files);
  try {
    RenameIntoPlace(fs, temps, files);
  } catch (...) {
    RemoveQuietly(fs, temps);
    throw;
  }
}

void ReplaceFilesTogether(FileSystem& fs, const fs::path& journal, std::span<const FileContent> files) {
  if (files.size() < 2) return ReplaceFiles(fs, files);
  const std::vector<fs::path> temps = WriteTemporaryFiles(fs, files);
  try {
    // The temporary files must be found after a power loss once the journal says they exist.
    for (const fs::path& d : FoldersOf(files)) fs.SyncDirectory(d);
    ReplaceFile(fs, journal, EncodeJournal(journal, files));
  } catch (...) {
    try {
      if (fs.Stat(journal).exists) RemoveDurably(fs, journal);
      RemoveQuietly(fs, temps);
    } catch (...) {
      // With the journal still there the next start finishes the change instead.
    }
    throw;
  }
  // From here on a failure leaves the temporary files for FinishReplacement.
  RenameIntoPlace(fs, temps, files);
  RemoveDurably(fs, journal);
}

bool FinishReplacement(FileSystem& fs, const fs::path& journal) {
  if (!fs.Stat(journal).exists) return false;
  std::set<fs::path> dirs;
  for (const fs::path& path : DecodeJournal(journal, ReadWholeFile(fs, journal))) {
    // A file without its temporary file was renamed before the interruption.
    const fs::path temp = TemporaryNameFor(path);
    if (fs.Stat(temp).exists) fs.Rename(temp, path);
    dirs.insert(path.parent_path());
  }
  for (const fs::path& d : dirs) fs.SyncDirectory(d);
  RemoveDurably(fs, journal);
  return true;
}

void ReplaceFile(FileSystem& fs, const fs::path& path, ByteView bytes) {
  FileContent c{path, Bytes(bytes.begin(), bytes.end())};
  ReplaceFiles(fs, std::span<const FileContent>(&c, 1));
}

void RenameDurably(FileSystem& fs, const fs::path& from, const fs::path& to) {
  fs.Rename(from, to);
  fs.SyncDirectory(to.parent_path());
  // A move between folders changes both, so both are flushed; within one folder the single flush
  // covers it.
  if (from.parent_path() != to.parent_path()) fs.SyncDirectory(from.parent_path());
}

void RemoveDurably(FileSystem& fs, const fs::path& path) {
  fs.Remove(path);
  fs.SyncDirectory(path.parent_path());
}

}  // namespace tresolin
