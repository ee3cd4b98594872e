// The file layer every data file goes through. Writes are made of small steps (create a temporary
// file, write, flush, close, rename, flush the folder) so that tests can make any step fail and
// check that a data file is always either entirely old or entirely new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tresolin {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

struct FileStat {
  bool exists = false;
  bool is_directory = false;
  std::uint64_t size = 0;
};

class FileSystem {
 public:
  using Handle = int;
  // A file opened for reading with its size at the time of opening: finding out that the path is
  // not a folder already asks for the size, and every reader needs it, so it is asked only once.
  struct OpenFile {
    Handle handle;
    std::uint64_t size;
  };
  virtual ~FileSystem() = default;

  // Reading. Stat never throws for a missing entry; the others throw IoError.
  virtual FileStat Stat(const std::filesystem::path& path) = 0;
  virtual std::vector<std::string> ListDirectory(const std::filesystem::path& dir) = 0;
  virtual OpenFile OpenRead(const std::filesystem::path& path) = 0;
  // For reading many files of one folder: the folder is held open and each file is opened by its
  // name in it, so that the system does not walk the folder's path again for every file. A
  // layer without folder handles returns kNoFolder and opens dir / name. The folder handle is
  // closed with Close.
  static constexpr Handle kNoFolder = -1;
  virtual Handle OpenFolder(const std::filesystem::path& dir);
  virtual OpenFile OpenReadIn(Handle folder, const std::filesystem::path& dir, const std::string& name);
  // Reads exactly count bytes at offset; a short read is a read error.
  virtual void ReadAt(Handle h, const std::filesystem::path& path, std::uint64_t offset, std::uint8_t* out,
                      std::size_t count) = 0;

  // Writing steps.
  virtual Handle CreateNew(const std::filesystem::path& path) = 0;  // fails when it exists
  virtual void Write(Handle h, const std::filesystem::path& path, ByteView data) = 0;
  virtual void Sync(Handle h, const std::filesystem::path& path) = 0;
  // Starts writing the file's data to the disk without waiting, so that the Syncs of a batch
  // wait for all of its files at once rather than one after the other. A hint: it promises
  // nothing (only Sync does), never fails and is no step of its own; a layer may ignore it.
  virtual void StartSync(Handle) {}
  virtual void Close(Handle h) = 0;  // never throws
  virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual void Remove(const std::filesystem::path& path) = 0;
  virtual void SyncDirectory(const std::filesystem::path& dir) = 0;
  virtual void CreateDirectory(const std::filesystem::path& dir) = 0;
};

// The real file system (POSIX calls).
class PosixFileSystem : public FileSystem {
 public:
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
  void StartSync(Handle h) override;
  void Close(Handle h) override;
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& path) override;
  void SyncDirectory(const std::filesystem::path& dir) override;
  void CreateDirectory(const std::filesystem::path& dir) override;
};

// Closes a read handle when it goes out of scope. Size() is the size the file had when it was
// opened.
class ReadHandle {
 public:
  ReadHandle(FileSystem& fs, const std::filesystem::path& path);
  // Takes over a file already opened at path.
  ReadHandle(FileSystem& fs, std::filesystem::path path, FileSystem::OpenFile file);
  ~ReadHandle();
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;

  std::uint64_t Size() const { return file_.size; }
  void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count);
  const std::filesystem::path& Path() const { return path_; }

 private:
  FileSystem& fs_;
  std::filesystem::path path_;
  FileSystem::OpenFile file_;
};

// The whole content of a file.
Bytes ReadWholeFile(FileSystem& fs, const std::filesystem::path& path);
Bytes ReadWholeFile(ReadHandle& file);

struct FileContent {
  std::filesystem::path path;
  Bytes bytes;
};

// Replaces (or creates) each file atomically: the new content goes completely into a temporary
// file in the same folder, is flushed, and is renamed over the old file; each folder is flushed
// once at the end. A failure at any step leaves every file either as before or as after.
void ReplaceFiles(FileSystem& fs, std::span<const FileContent> files);
void ReplaceFile(FileSystem& fs, const std::filesystem::path& path, ByteView bytes);

// Replaces several files as one change: after a failure at any step, a crash or a power loss, and
// then FinishReplacement over the same journal, either all of them are old or all are new. Once
// every temporary file is written and flushed, the journal (the list of the files) is written
// durably: from then on the change is made, and whatever a crash stopped is finished forward.
void ReplaceFilesTogether(FileSystem& fs, const std::filesystem::path& journal,
                          std::span<const FileContent> files);
// Renames into place what an interrupted ReplaceFilesTogether left and removes its journal; true
// when there was a journal.
bool FinishReplacement(FileSystem& fs, const std::filesystem::path& journal);

// Renames and removes, each followed by a flush of the folder.
void RenameDurably(FileSystem& fs, const std::filesystem::path& from, const std::filesystem::path& to);
void RemoveDurably(FileSystem& fs, const std::filesystem::path& path);

// The temporary name ReplaceFiles writes to before renaming; never a data file name.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& path);

}  // namespace tresolin
