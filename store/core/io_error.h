// The one error type of every failed file operation: the classic error number, the file and the
// operation. The user interface catches it centrally and shows the run-time error box.
#pragma once

#include <stdexcept>
#include <string>

namespace tresolin {

enum IoErrorCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kReadError = 100,  // also: a damaged file (size not a whole number of records, undecodable record)
  kWriteError = 101,
};

class IoError : public std::runtime_error {
 public:
  IoError(int code, std::string path, std::string operation, std::string detail = {});

  int code() const { return code_; }
  const std::string& path() const { return path_; }
  const std::string& operation() const { return operation_; }
  const std::string& detail() const { return detail_; }

 private:
  int code_;
  std::string path_;
  std::string operation_;
  std::string detail_;
};

// Maps an errno value of a failed call to the classic error number.
int IoErrorCodeFromErrno(int err, bool writing);

}  // namespace tresolin
