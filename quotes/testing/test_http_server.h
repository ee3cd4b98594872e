// A small HTTP/1.1 server on a loopback port for the tests and benchmarks of the download engine:
// each request is answered by the test's handler, which can also make the answer slow, never end
// or not come at all. Connections are kept alive as clients expect.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tresolin::testing {

struct HttpRequest {
  std::string method;
  std::string target;                          // as sent: a path, or a whole address through a proxy
  std::map<std::string, std::string> headers;  // names in lower case
};

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::chrono::milliseconds delay{0};  // before the answer
  bool never_ends = false;             // the head and the body, then silence until the server stops
  bool drop = false;                   // the connection is closed without an answer
};

class TestHttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  // The handler runs on the server's threads, one call at a time.
  explicit TestHttpServer(Handler handler);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int port() const { return port_; }
  std::string Url(std::string_view path) const;  // http://127.0.0.1:PORT/path
  int Requests() const { return requests_; }
  int MostAtOnce() const { return most_at_once_; }  // the most requests in work at the same time

 private:
  void Accept();
  void Serve(int fd);
  void Answer(int fd, const HttpRequest& request, bool& keep_alive);

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> at_once_{0};
  std::atomic<int> most_at_once_{0};
  std::mutex mutex_;  // the handler, and the lists below
  std::vector<int> connections_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace tresolin::testing
