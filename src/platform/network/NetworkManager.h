#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"
#include "platform/StringDictionary.h"
#include "platform/network/NetworkError.h"

namespace platform::Network::Manager {

/// The game's HTTP requests: each gets a tag, runs on the engine's HTTP client (at most 10
/// connections per server, 10-second connection and request time-outs, a 1 MiB cap on response
/// bodies) and answers exactly once, on the main thread, through its success callback (status
/// 200-299 or 304, with the response text) or its failure callback (a NetworkError). Nothing is
/// ever thrown to the caller. Main thread only.
class NetworkManager {
 public:
  /// Public so tests can make their own; the game uses Instance().
  NetworkManager();
  /// Drops the requests in flight without calling back.
  ~NetworkManager();
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  /// The game's manager, made on first use and never destroyed.
  static NetworkManager& Instance();

  /// Start a GET of an absolute address with optional headers (sent in order); returns its tag,
  /// the decimal text of a counter that starts at 1 and is never reused.
  std::string GetRequest(std::string_view uri, const StringDictionary* header, OnSuccess onSuccess, OnFail onFail);
  /// Start a POST of `body` (UTF-8 bytes); otherwise like GetRequest.
  std::string PostRequest(std::string_view uri, std::string_view body, const StringDictionary* header,
                          OnSuccess onSuccess, OnFail onFail);
  /// Abort every request in flight and forget them; each then fails with Aborted on a later frame.
  void AbortAll();

  /// The requests in flight by tag.
  const std::map<std::string, std::shared_ptr<engine::HttpRequest>>& httpRequestDic() const { return requests_; }
  /// The HTTP client the requests run on (tests shorten its time-outs).
  engine::HttpClient& httpClient() { return client_; }

 private:
  std::string StartRequest(engine::HttpMethod method, std::string_view uri, std::string_view body,
                           const StringDictionary* header, OnSuccess onSuccess, OnFail onFail);
  void SendRequest(const std::shared_ptr<engine::HttpRequest>& request, const std::string& tag);
  void AddRequest(const std::string& tag, std::shared_ptr<engine::HttpRequest> request);
  void RemoveRequest(const std::string& tag);
  void AbortRequest(const std::string& tag);
  void HandleTextCallback(engine::HttpRequest& request, const std::string& tag, const OnSuccess& successCallback,
                          const OnFail& failCallback);
  void HandleFailRequest(engine::HttpRequest& request, const OnFail& failCallback);

  engine::HttpClient client_;
  std::map<std::string, std::shared_ptr<engine::HttpRequest>> requests_;  // httpRequestDic
  int64_t lastRequestId = 0;
};

}  // namespace platform::Network::Manager
