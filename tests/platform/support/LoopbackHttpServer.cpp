/*
 * Gives network tests real sockets on 127.0.0.1. The server's constructor opens the listener and a
 * wake pipe and then starts a thread. That thread polls both, takes one connection at a time,
 * reads its request, records it under the mutex, asks the handler for a reply and then sends it or
 * holds the connection open. The destructor wakes the thread through the pipe and joins it before
 * it closes anything. The two other helpers provide an endpoint that leaves connections unanswered
 * and a port that refuses them.
 */
#include "platform/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace platform::testing {

namespace {

// Reads errno, so call it straight after the failing system call.
[[noreturn]] void Fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

/// A TCP socket bound to 127.0.0.1 on a port the kernel picks, listening with the backlog.
int ListenLoopback(int backlog, uint16_t& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Fail("bind");
  if (::listen(fd, backlog) != 0) Fail("listen");
  socklen_t len = sizeof addr;
  // Binding to port 0 leaves 0 in addr; this call overwrites it with the port the kernel chose, in
  // network byte order.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) Fail("getsockname");
  port = ntohs(addr.sin_port);
  return fd;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

/// Read one request from a connection within a few seconds; false when it does not arrive whole.
bool ReadRequest(int fd, LoopbackHttpServer::Request& out) {
  std::string data;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  size_t headerEnd = std::string::npos;
  size_t contentLength = 0;
  while (true) {
    // The head is parsed once, when its blank line arrives; after that headerEnd is set and only
    // the body is awaited. With headerEnd 60 and a Content-Length of 5, the request is whole at 60
    // + 4 + 5 = 69 bytes.
    if (headerEnd == std::string::npos) {
      headerEnd = data.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        std::string_view head(data.data(), headerEnd);
        size_t lineEnd = head.find("\r\n");
        std::string_view requestLine = head.substr(0, lineEnd);
        size_t sp1 = requestLine.find(' ');
        size_t sp2 = requestLine.find(' ', sp1 + 1);
        out.method = std::string(requestLine.substr(0, sp1));
        // For "GET /a HTTP/1.1", sp1 is 3 and sp2 is 6, so the target is the 2 characters from
        // index 4.
        out.target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
        while (lineEnd != std::string_view::npos) {
          size_t next = head.find("\r\n", lineEnd + 2);
          std::string_view line = head.substr(lineEnd + 2, next == std::string_view::npos ? next : next - lineEnd - 2);
          size_t colon = line.find(':');
          if (colon != std::string_view::npos) {
            std::string name = Trim(line.substr(0, colon));
            std::string value = Trim(line.substr(colon + 1));
            // Header names ignore case. Without this header the length stays 0 and the request
            // ends at the blank line.
            if (strcasecmp(name.c_str(), "Content-Length") == 0)
              contentLength = std::strtoul(value.c_str(), nullptr, 10);
            out.headers.emplace_back(std::move(name), std::move(value));
          }
          lineEnd = next;
        }
      }
    }
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) {
      out.body = data.substr(headerEnd + 4, contentLength);
      return true;
    }
    // The time left is worked out again on each pass, so a client that sends slowly cannot stretch
    // the five seconds.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, static_cast<size_t>(n));
  }
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has
    // hung up into an error return instead of a SIGPIPE that would end the test process.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ListenLoopback(16, port_);
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) Fail("pipe2");
  thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  char stop = 1;
  (void)!::write(wakeFds_[1], &stop, 1);
  // Joining comes first because the thread appends to held_ without a lock and still polls these
  // descriptors.
  thread_.join();
  for (int fd : held_) ::close(fd);
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

std::string LoopbackHttpServer::root() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void LoopbackHttpServer::Run() {
  while (true) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the listener, so a stop wins over a connection that is waiting.
    if (fds[1].revents) return;
    if (fds[0].revents & POLLIN) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) Serve(fd);
    }
  }
}

void LoopbackHttpServer::Serve(int fd) {
  Request request;
  if (!ReadRequest(fd, request)) {
    ::close(fd);
    return;
  }
  {
    // Recorded before the handler runs, so a client that has its reply finds the request in
    // received(). The lock ends with this block, which lets a handler call received() without
    // deadlock.
    std::lock_guard lock(mutex_);
    received_.push_back(request);
  }
  Reply reply = handler_(request);
  if (reply.silent) {
    held_.push_back(fd);
    return;
  }
  std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  // HTTP allows no body with 204 or 304, so the length line and the body are both left out.
  bool noBody = reply.status == 204 || reply.status == 304;
  if (!noBody) response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  response += "Connection: close\r\n\r\n";
  if (!noBody) response += reply.body;
  SendAll(fd, response);
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

FullBacklogServer::FullBacklogServer() {
  listenFd_ = ListenLoopback(0, port_);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port_);
  // The queue holds one connection; a few more make sure it is full whatever the kernel counts.
  for (int i = 0; i < 3; ++i) {
    // Non-blocking, because a connect that the full queue leaves unanswered would otherwise stall
    // this constructor.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) Fail("socket");
    (void)::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers_.push_back(fd);
  }
  // Let the handshakes the queue takes finish before a test connects.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

FullBacklogServer::~FullBacklogServer() {
  for (int fd : fillers_) ::close(fd);
  ::close(listenFd_);
}

std::string FullBacklogServer::root() const { return "http://127.0.0.1:" + std::to_string(port_); }

uint16_t UnusedLoopbackPort() {
  uint16_t port = 0;
  int fd = ListenLoopback(1, port);
  ::close(fd);  // the port is free again, and nothing listens on it
  return port;
}

}  // namespace platform::testing
