/*
 * Drives a set of HTTP transfers from one loop in the calling thread. A request waits in its
 * server's line, becomes a Transfer with its own curl handle when a place is free, and is judged
 * when curl reports its end. The verdict is either a final result, which goes to the caller with
 * secrets masked, or a second try, which waits apart until its delay is over and then rejoins the
 * line at the front. Cancelling leaves the loop and reports whatever is still open as failed.
 */
#include "quotes/core/downloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "quotes/core/url_template.h"

namespace tresolin {

namespace {

using Clock = std::chrono::steady_clock;

// Threads that start their first download together wait here for a single initialisation.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Gives an empty string for an address curl cannot parse, which DownloadAll reports as invalid.
// The port is not part of the result, so two ports of one host share a line and its limit.
std::string HostOf(const std::string& url) {
  std::string host;
  CURLU* u = curl_url();
  char* part = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
    curl_free(part);
  }
  curl_url_cleanup(u);
  return host;
}

struct Waiting {
  std::size_t index;
  int tries = 0;  // tries made so far
  // Has a meaning only for retries in the delayed list; first tries leave it at its default.
  Clock::time_point ready{};
};

// One running try. Curl holds a pointer to this object, so it must not move or go away before its
// handle is removed; that is why the active list stores unique_ptr.
struct Transfer {
  std::size_t index = 0;
  int tries = 0;
  std::string host;
  std::string body;
  bool too_large = false;
  std::size_t max_bytes = 0;
  CURL* easy = nullptr;
};

// Curl calls this with the unpacked data, so a small compressed answer that grows past the limit
// is stopped too. The test comes before the append, so the body never exceeds max_bytes; an answer
// of exactly that size is accepted.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->body.size() + n > t->max_bytes) {
    t->too_large = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

std::string Megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// 30 s, or 0,3 s for a time-out below whole seconds.
std::string Seconds(std::chrono::milliseconds ms) {
  // Whole seconds print without a fraction. Otherwise the value is cut to tenths and the comma set
  // before the last digit: 1500 ms gives "15" and then "1,5 s".
  const long long n = ms.count();
  if (n % 1000 == 0) return std::to_string(n / 1000) + " s";
  std::string tenths = std::to_string(n / 100);
  // Below one second there is a single digit; 300 ms gives "3", which needs the zero to become
  // "0,3 s".
  if (tenths.size() < 2) tenths.insert(0, "0");
  return tenths.substr(0, tenths.size() - 1) + ',' + tenths.back() + " s";
}

// What became of one try: done (with its result) or to be tried again after a delay.
struct Outcome {
  bool retry = false;
  std::chrono::milliseconds delay{0};
  DownloadResult result;
};

// Must run while the curl handle and the Transfer still exist, since it reads the status from one
// and moves the body out of the other. The error is set even when a retry follows; it is reported
// only if no further try is made.
Outcome Judge(CURLcode code, Transfer& t, const DownloadOptions& o) {
  Outcome out;
  DownloadResult& r = out.result;
  r.tries = t.tries;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  r.status = status;
  // The count includes the try just ended, so the first (1) may be repeated and the second (2) is
  // final.
  const bool may_retry = t.tries < 2;
  auto retry = [&](std::chrono::milliseconds delay) {
    out.retry = may_retry;
    out.delay = delay;
  };
  switch (code) {
    case CURLE_OK:
      if (status >= 200 && status < 300) {
        r.ok = true;
        r.body = std::move(t.body);
      } else if (status == 429) {
        curl_off_t after = -1;
        curl_easy_getinfo(t.easy, CURLINFO_RETRY_AFTER, &after);
        // Without a usable Retry-After header curl gives 0, and the normal delay applies.
        const auto wait = after > 0 ? std::chrono::milliseconds(after * 1000) : o.retry_delay;
        r.error = "HTTP-Status 429 (zu viele Anfragen)";
        // With the default limit a server asking for 10 s is waited for, while one asking for 11 s
        // ends the request at once.
        if (wait <= o.max_retry_after) retry(wait);
      } else {
        r.error = "HTTP-Status " + std::to_string(status);
        // Server errors may pass; other statuses, such as 404, are final on the first try.
        if (status >= 500) retry(o.retry_delay);
      }
      break;
    case CURLE_OPERATION_TIMEDOUT:
      r.error = "Zeitüberschreitung nach " + Seconds(o.timeout);
      retry(o.retry_delay);
      break;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      r.error = "Verbindung abgebrochen";
      retry(o.retry_delay);
      break;
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
      // A write error arises when Receive refuses data; the flag tells that case from other write
      // failures.
      r.error = t.too_large || code == CURLE_FILESIZE_EXCEEDED
                    ? "Antwort größer als " + Megabytes(o.max_bytes)
                    : std::string("Antwort nicht gespeichert");
      break;
    // This and the cases below are final without a second try.
    case CURLE_COULDNT_RESOLVE_HOST:
      r.error = "Server nicht gefunden";
      break;
    case CURLE_COULDNT_RESOLVE_PROXY:
      r.error = "Proxy nicht gefunden";
      break;
    case CURLE_COULDNT_CONNECT:
      r.error = "keine Verbindung zum Server";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      r.error = "Zertifikat des Servers nicht vertrauenswürdig";
      break;
    case CURLE_SSL_CONNECT_ERROR:
      r.error = "sichere Verbindung (TLS) gescheitert";
      break;
    case CURLE_TOO_MANY_REDIRECTS:
      r.error = "mehr als 5 Weiterleitungen";
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      r.error = "Weiterleitung auf eine Adresse, die nicht http oder https ist";
      break;
    case CURLE_BAD_CONTENT_ENCODING:
      r.error = "Antwort falsch komprimiert";
      break;
    default:
      r.error = std::string("Übertragungsfehler: ") + curl_easy_strerror(code);
      break;
  }
  return out;
}

CURL* NewEasy(const DownloadRequest& request, Transfer& t, const DownloadOptions& o) {
  CURL* e = curl_easy_init();
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  // Lets DownloadAll get from a finished handle back to its Transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  // Keeps curl from using signals for time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeout.count()));
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Refuses an answer whose announced size is too large before it is read; Receive covers those
  // that announce none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.max_bytes));
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // every compression libcurl can undo
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Tresolin");
  return e;
}

}  // namespace

void DownloadAll(const std::vector<DownloadRequest>& requests, const DownloadOptions& options,
                 const DownloadDone& done, const DownloadStarted& started, const std::atomic<bool>* cancel) {
  GlobalInit();
  // With a limit of 0 no transfer could ever start and the loop below would not end.
  const int parallel = std::max(1, options.parallel);
  const int per_host = std::max(1, options.per_host);
  // Declared before the cleanup object that refers to it: destruction runs in reverse, so the
  // transfers still exist when their handles are released.
  std::vector<std::unique_ptr<Transfer>> active;
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(per_host));
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(parallel));
  // However the run ends, also by an exception out of `done`, no handle is left behind.
  struct Cleanup {
    CURLM* multi;
    std::vector<std::unique_ptr<Transfer>>& active;
    ~Cleanup() {
      for (const auto& t : active) {
        // Curl wants each easy handle taken out of the multi handle before either is cleaned up.
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
      }
      curl_multi_cleanup(multi);
    }
  } cleanup{multi, active};

  // Every result passes through here, so no error text reaches the caller unmasked.
  auto finish = [&](std::size_t index, DownloadResult&& r) {
    r.error = MaskSecrets(std::move(r.error), requests[index].secrets);
    done(index, std::move(r));
  };
  auto fail = [&](std::size_t index, const char* why) {
    DownloadResult r;
    r.error = why;
    finish(index, std::move(r));
  };

  // What waits, by server, so that a server with its transfers running costs nothing to pass
  // over however many requests wait for it; retries wait for their delay apart.
  struct Server {
    std::deque<Waiting> waiting;
    int active = 0;
  };
  std::map<std::string, Server> servers;
  // Kept by request index, so that a retry finds its server again without parsing the address.
  std::vector<std::string> hosts(requests.size());
  // The sum of all servers' waiting entries, kept in step with every push and pop, so the loop
  // condition need not walk the map.
  std::size_t queued = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    hosts[i] = HostOf(requests[i].url);
    if (hosts[i].empty()) {
      fail(i, "ungültige Adresse");
      continue;
    }
    servers[hosts[i]].waiting.push_back({i});
    ++queued;
  }
  std::vector<Waiting> delayed;
  // The server's count is lowered before the erase, which destroys the Transfer and the host name
  // in it. The pointer is dead afterwards.
  auto remove = [&](Transfer* t) {
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    --servers[t->host].active;
    active.erase(std::find_if(active.begin(), active.end(), [t](const auto& p) { return p.get() == t; }));
  };

  while (queued > 0 || !delayed.empty() || !active.empty()) {
    if (cancel && cancel->load()) break;
    // Retries whose delay is over go first in their server's line.
    const Clock::time_point now = Clock::now();
    // The longest sleep of this pass is 100 ms, which also bounds how long polling can delay the
    // notice of a cancel.
    Clock::time_point next_ready = now + std::chrono::milliseconds(100);
    for (auto it = delayed.begin(); it != delayed.end();) {
      if (it->ready > now) {
        next_ready = std::min(next_ready, it->ready);
        ++it;
        continue;
      }
      servers[hosts[it->index]].waiting.push_front(*it);
      ++queued;
      it = delayed.erase(it);
    }
    // Start what may start: a free place on a server with fewer than per_host transfers.
    for (auto& [host, server] : servers) {
      while (!server.waiting.empty() && server.active < per_host &&
             static_cast<int>(active.size()) < parallel) {
        const Waiting w = server.waiting.front();
        server.waiting.pop_front();
        --queued;
        auto t = std::make_unique<Transfer>();
        t->host = host;
        t->index = w.index;
        t->tries = w.tries + 1;
        t->max_bytes = options.max_bytes;
        t->easy = NewEasy(requests[w.index], *t, options);
        // A retry is not announced again.
        if (t->tries == 1 && started) started(t->index);
        ++server.active;
        curl_multi_add_handle(multi, t->easy);
        active.push_back(std::move(t));
      }
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    bool ended = false;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      ended = true;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      Outcome outcome = Judge(msg->data.result, *t, options);
      // Copied out because remove destroys the Transfer.
      const std::size_t index = t->index;
      const int tries = t->tries;
      remove(t);
      if (outcome.retry)
        delayed.push_back({index, tries, Clock::now() + outcome.delay});
      else
        finish(index, std::move(outcome.result));
    }
    if (ended) continue;  // a place came free: fill it before waiting
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_ready - Clock::now());
    // The time left can be negative when a retry fell due meanwhile; it then becomes 0 and the
    // poll returns at once.
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::clamp<long long>(wait.count(), 0, 100)),
                    nullptr);
  }

  // Cancelled: what is still open ends here.
  while (!active.empty()) {
    Transfer* t = active.back().get();
    const std::size_t index = t->index;
    remove(t);
    fail(index, "abgebrochen");
  }
  // A request is in exactly one place at a time, running, delayed or waiting, so these loops
  // report each open one once.
  for (const Waiting& w : delayed) fail(w.index, "abgebrochen");
  for (auto& [host, server] : servers)
    for (const Waiting& w : server.waiting) fail(w.index, "abgebrochen");
}

}  // namespace tresolin
