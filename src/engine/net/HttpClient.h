#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

/// Limits of an HttpClient.
struct HttpClientSettings {
  /// Simultaneous connections to one host; further requests to it wait for a free one.
  int maxConnectionsPerHost = 10;
  /// Longest wait for a connection (name lookup included) before ConnectionTimedOut.
  std::chrono::milliseconds connectionTimeout{10'000};
  /// Longest wait for the complete response once connected before TimedOut.
  std::chrono::milliseconds requestTimeout{10'000};
  /// A response body longer than this ends the request with Error.
  size_t maxResponseBytes = 1 << 20;
};

/// HTTP and HTTPS requests over libcurl's multi interface, driven from the main thread.
///
/// Nothing runs on another thread: Pump advances every transfer without blocking and then runs the
/// callbacks of the requests that ended, each inside an error boundary. Once Send has been called
/// while an engine exists, that engine pumps the client in its Update phase every frame (and the
/// next engine does, after that one is gone); without an engine, call Pump yourself.
///
/// HTTPS verifies the peer's certificate and host name; only http and https addresses are accepted;
/// redirects are not followed (a 3xx response is a finished request like any other).
class HttpClient {
 public:
  explicit HttpClient(HttpClientSettings settings = {});
  ~HttpClient();  // drops every running request without calling back
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const HttpClientSettings& settings() const { return settings_; }
  /// New limits: the connection limit at once, the time-outs and the body cap for requests sent later.
  void SetSettings(HttpClientSettings settings);

  /// Start a request (state Processing). Its callback runs exactly once, from a later Pump. A
  /// request that was already sent, or has ended, throws std::logic_error.
  void Send(std::shared_ptr<HttpRequest> request);
  /// Advance the transfers, end those that timed out or were aborted, then run the callbacks of
  /// every request that ended, in the order they were sent. Main thread only.
  void Pump();
  /// Requests sent whose callbacks have not run yet.
  size_t pendingCount() const { return requests_.size(); }

 private:
  struct Multi;
  struct EngineHook;
  void EnsurePumpedByEngine();
  void Detach(HttpRequest& request);

  HttpClientSettings settings_;
  std::unique_ptr<Multi> multi_;
  std::vector<std::shared_ptr<HttpRequest>> requests_;  // in flight, in sending order
  std::weak_ptr<EngineHook> hook_;                      // alive while an engine pumps this client
  int hookId_ = 0;
  bool pumping_ = false;
};

}  // namespace engine
