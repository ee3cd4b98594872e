// A file layer in memory for the fuzz targets, so that no run touches the disk: files are byte
// vectors by path; folders are implied.
#pragma once

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/core/file_system.h"
#include "store/core/io_error.h"

namespace tresolin::fuzz {

// Keeps file contents in a public map, so a target can place its input there before the code under
// test opens it. A handle leads to a path in open_, and the path leads to the bytes in files.
// Since a handle holds only the path, a file has to be closed before it is renamed or removed.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::filesystem::path, Bytes> files;

  FileStat Stat(const std::filesystem::path& path) override {
    auto it = files.find(path);
    if (it == files.end()) return {};
    return {true, false, it->second.size()};
  }
  std::vector<std::string> ListDirectory(const std::filesystem::path& dir) override {
    std::vector<std::string> names;
    // Only direct children match; a folder that holds no files gives an empty list, not an error.
    for (const auto& [path, bytes] : files)
      if (path.parent_path() == dir) names.push_back(path.filename().string());
    return names;
  }
  OpenFile OpenRead(const std::filesystem::path& path) override {
    const Handle h = Open(path, kFileNotFound);
    return {h, files.at(path).size()};
  }
  void ReadAt(Handle h, const std::filesystem::path& path, std::uint64_t offset, std::uint8_t* out,
              std::size_t count) override {
    const Bytes& b = files.at(open_.at(h));
    // Comparing with b.size() - offset avoids the overflow that offset + count could have. With 10
    // bytes, offset 8 and count 3 are refused, since 3 > 2.
    if (offset > b.size() || count > b.size() - offset) throw IoError(kReadError, path.string(), "read");
    if (count > 0) std::memcpy(out, b.data() + offset, count);
  }
  Handle CreateNew(const std::filesystem::path& path) override {
    if (files.count(path)) throw IoError(kAccessDenied, path.string(), "create");
    // Makes the empty entry that Open looks for.
    files[path];
    return Open(path, kFileNotFound);
  }
  void Write(Handle h, const std::filesystem::path&, ByteView data) override {
    Bytes& b = files.at(open_.at(h));
    // Writes always append, so successive calls build the file in order.
    b.insert(b.end(), data.begin(), data.end());
  }
  void Sync(Handle, const std::filesystem::path&) override {}
  void Close(Handle h) override { open_.erase(h); }
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    auto it = files.find(from);
    if (it == files.end()) throw IoError(kFileNotFound, from.string(), "rename");
    // The bytes are taken out before the entry is erased; an existing target is replaced.
    Bytes moved = std::move(it->second);
    files.erase(it);
    files[to] = std::move(moved);
  }
  void Remove(const std::filesystem::path& path) override {
    if (files.erase(path) == 0) throw IoError(kFileNotFound, path.string(), "delete");
  }
  void SyncDirectory(const std::filesystem::path&) override {}
  void CreateDirectory(const std::filesystem::path&) override {}

 private:
  Handle Open(const std::filesystem::path& path, int missing_error) {
    if (!files.count(path)) throw IoError(missing_error, path.string(), "open");
    open_[next_] = path;
    return next_++;
  }
  std::map<Handle, std::filesystem::path> open_;
  Handle next_ = 3;
};

}  // namespace tresolin::fuzz
