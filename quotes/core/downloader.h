// Downloads many addresses at once with libcurl's multi interface: a few transfers in parallel
// and at most two to one server, each with a time-out, one retry where a second try can help,
// redirects only to http and https, answers over a size limit refused, gzip accepted, certificates
// always verified and the system's proxy settings (http_proxy, https_proxy, no_proxy) used.
// It runs in the calling thread until every address is done or the run is cancelled.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tresolin {

struct DownloadOptions {
  int parallel = 4;
  int per_host = 2;
  std::chrono::milliseconds timeout{30000};  // per try, from the request to the end of the answer
  std::chrono::milliseconds retry_delay{1000};
  std::chrono::milliseconds max_retry_after{10000};  // the longest Retry-After of a 429 waited for
  std::size_t max_bytes = 32u << 20;
  // Certificate authorities in addition to the system's; tests only.
  std::string extra_ca_file;
};

struct DownloadRequest {
  std::string url;
  std::string shown_url;             // the address as messages may show it (keys masked)
  std::vector<std::string> secrets;  // masked in every message
};

struct DownloadResult {
  bool ok = false;
  long status = 0;    // the HTTP status of the last answer, 0 without one
  std::string body;   // the answer of a successful download
  std::string error;  // German, with the shown address where it helps; keys masked
  int tries = 0;
};

// Called in the downloading thread as each request ends, with its index.
using DownloadDone = std::function<void(std::size_t index, DownloadResult&& result)>;
// Called in the downloading thread when a request starts its first try.
using DownloadStarted = std::function<void(std::size_t index)>;

// Runs every request. Requests not finished when `cancel` becomes true end with the error
// "abgebrochen"; `done` is called exactly once for each request.
void DownloadAll(const std::vector<DownloadRequest>& requests, const DownloadOptions& options,
                 const DownloadDone& done, const DownloadStarted& started = {},
                 const std::atomic<bool>* cancel = nullptr);

}  // namespace tresolin
