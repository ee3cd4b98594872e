/*
 * Builds the message text of an IoError and sorts errno values into the classic error numbers.
 */
#include "store/core/io_error.h"

#include <cerrno>

namespace tresolin {

namespace {
std::string Describe(int code, const std::string& path, const std::string& operation,
                     const std::string& detail) {
  std::string text = "error " + std::to_string(code) + " (" + operation + ") " + path;
  if (!detail.empty()) text += ": " + detail;
  return text;
}
}  // namespace

// The base is initialized first, so Describe reads the strings before the members move them away.
IoError::IoError(int code, std::string path, std::string operation, std::string detail)
    : std::runtime_error(Describe(code, path, operation, detail)),
      code_(code),
      path_(std::move(path)),
      operation_(std::move(operation)),
      detail_(std::move(detail)) {}

int IoErrorCodeFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
      return kAccessDenied;
    // Only here does the direction count: EIO becomes 100 for a read and 101 for a write.
    default:
      return writing ? kWriteError : kReadError;
  }
}

}  // namespace tresolin
