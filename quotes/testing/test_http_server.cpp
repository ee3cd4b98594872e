/*
 * Serves HTTP on a loopback port with one thread that accepts and one thread for each connection.
 * A connection's thread collects bytes up to the blank line, parses the head, lets the handler
 * make the response and sends it, then goes on with the next request until either side ends the
 * connection. One mutex guards the handler, the open descriptors and the thread list; the counters
 * are atomic. Shutdown depends on order: set the flag, join the acceptor, wake the connections,
 * then join their threads.
 */
#include "quotes/testing/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace tresolin::testing {

namespace {

// Header names are case-insensitive in HTTP; lowering them gives the map one key for each.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // send may take only part of the data. MSG_NOSIGNAL turns a write to a closed connection into
    // an error instead of a SIGPIPE that would end the test program.
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string_view Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      // A status not listed, such as 403, still goes out with its own number.
      return "Status";
  }
}

}  // namespace

TestHttpServer::TestHttpServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the kernel picks a free one and getsockname below reads it back.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 128) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("test server: no loopback port");
  port_ = ntohs(addr.sin_port);
  // Started last, when the socket listens and port_ is set.
  acceptor_ = std::thread([this] { Accept(); });
}

TestHttpServer::~TestHttpServer() {
  stopping_ = true;
  // Once the acceptor has ended, no further connection or thread can be added to the lists.
  acceptor_.join();
  ::close(listen_fd_);
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // Wakes the threads blocked in recv; the descriptors are closed by Serve itself.
    for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
    // The threads are taken out to be joined without the lock, which Serve needs to finish;
    // joining under it would deadlock.
    threads.swap(threads_);
  }
  for (std::thread& t : threads) t.join();
}

std::string TestHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void TestHttpServer::Accept() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The timeout of 50 ms lets the loop notice stopping_ while no client connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(mutex_);
    connections_.push_back(fd);
    threads_.emplace_back([this, fd] { Serve(fd); });
  }
}

void TestHttpServer::Serve(int fd) {
  std::string buffer;
  char chunk[8192];
  bool keep_alive = true;
  while (keep_alive && !stopping_) {
    std::size_t head_end;
    while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) {
        keep_alive = false;
        break;
      }
      // A head may arrive in several pieces, and one read may also bring the start of the next
      // request.
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    if (!keep_alive) break;
    HttpRequest request;
    std::string_view head(buffer.data(), head_end);
    std::size_t line_end = head.find("\r\n");
    const std::string_view first = head.substr(0, line_end);
    const std::size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    request.method = std::string(first.substr(0, sp1));
    request.target = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
    while (line_end != std::string_view::npos) {
      head.remove_prefix(line_end + 2);
      line_end = head.find("\r\n");
      const std::string_view line = head.substr(0, line_end);
      const std::size_t colon = line.find(':');
      // A line without a colon is passed over; if it was the last, line_end is npos and the loop
      // ends.
      if (colon == std::string_view::npos) continue;
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      request.headers[Lower(std::string(line.substr(0, colon)))] = std::string(value);
    }
    // head and its parts are views into buffer, so the request must hold its own copies before
    // this. The 4 is the length of the blank line's bytes.
    buffer.erase(0, head_end + 4);
    if (Lower(request.headers["connection"]) == "close") keep_alive = false;
    const int now = ++at_once_;
    int most = most_at_once_;
    // Raises the maximum without a lock: a failed exchange loads the current value into most, and
    // the loop ends once that is no smaller than now.
    while (now > most && !most_at_once_.compare_exchange_weak(most, now)) {
    }
    ++requests_;
    Answer(fd, request, keep_alive);
  }
  ::shutdown(fd, SHUT_RDWR);
  // Held through the close, so that the destructor cannot shut down a descriptor that has left
  // this thread's hands.
  std::lock_guard lock(mutex_);
  connections_.erase(std::find(connections_.begin(), connections_.end(), fd));
  ::close(fd);
}

void TestHttpServer::Answer(int fd, const HttpRequest& request, bool& keep_alive) {
  HttpResponse response;
  {
    // Released before the delay, so that slow answers on several connections overlap.
    std::lock_guard lock(mutex_);
    response = handler_(request);
  }
  // Waits in steps of 10 ms so that a long delay does not hold up the server's shutdown.
  for (auto waited = std::chrono::milliseconds(0); waited < response.delay && !stopping_;
       waited += std::chrono::milliseconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The request is in work until its answer starts: the client may send the next one as soon as
  // it has read this answer, which may come before this thread runs again.
  --at_once_;
  if (response.drop) {
    keep_alive = false;
    return;
  }
  std::string head =
      "HTTP/1.1 " + std::to_string(response.status) + ' ' + std::string(Reason(response.status)) + "\r\n";
  // Promises 1000 bytes more than are sent, so the client keeps waiting: a body of 14 bytes is
  // announced as 1014.
  const std::size_t length = response.body.size() + (response.never_ends ? 1000 : 0);
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  head += response.body;  // one send: a head alone would wait for the client's delayed acknowledgement
  if (!SendAll(fd, head)) {
    keep_alive = false;
    return;
  }
  if (response.never_ends) {
    while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    keep_alive = false;
  }
}

}  // namespace tresolin::testing
