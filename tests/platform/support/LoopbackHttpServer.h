#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::testing {

/// A small HTTP/1.1 server on 127.0.0.1 with a port of its own, run by one thread, for tests of the
/// network layer. Each connection carries one request; the handler chooses the answer. Stops and
/// closes every connection when destroyed.
class LoopbackHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;                                        // "/api/com-api/ping"
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received
    std::string body;
  };
  struct Reply {
    int status = 200;
    std::string reason = "OK";
    std::string body;
    /// Read the request and never answer (the connection stays open until the server stops).
    bool silent = false;
  };
  using Handler = std::function<Reply(const Request&)>;

  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const { return port_; }
  /// "http://127.0.0.1:<port>": an API root.
  std::string root() const;
  /// The requests read so far.
  std::vector<Request> received() const;

 private:
  void Run();
  void Serve(int fd);

  Handler handler_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::vector<int> held_;  // silent connections, closed at the end
  mutable std::mutex mutex_;
  std::vector<Request> received_;
  std::thread thread_;
};

/// A listening socket on 127.0.0.1 that never accepts, with its one-place queue filled: a
/// connection attempt to it gets no answer (the kernel drops its SYN), so it can only time out.
class FullBacklogServer {
 public:
  FullBacklogServer();
  ~FullBacklogServer();
  FullBacklogServer(const FullBacklogServer&) = delete;
  FullBacklogServer& operator=(const FullBacklogServer&) = delete;

  std::string root() const;

 private:
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::vector<int> fillers_;
};

/// A port on 127.0.0.1 that nothing listens on (connections are refused).
uint16_t UnusedLoopbackPort();

}  // namespace platform::testing
