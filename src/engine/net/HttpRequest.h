#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod : uint8_t { Get, Post };

/// Where a request is. The last five are final: a request reaches exactly one of them, once.
enum class HttpRequestState : uint8_t {
  Initial,             // made, not sent
  Processing,          // sent: connecting, sending or receiving
  Finished,            // a complete response arrived (any status code)
  Error,               // the transfer failed (refused, unresolved, reset, bad address, body over the cap ...)
  Aborted,             // stopped by Abort
  ConnectionTimedOut,  // no connection within the client's connection time-out
  TimedOut,            // connected, but no complete response within the client's request time-out
};

/// The name of a state ("ConnectionTimedOut").
const char* HttpRequestStateName(HttpRequestState state);

/// A complete response.
struct HttpResponse {
  int statusCode = 0;
  /// The reason phrase of the status line ("Not Found"); empty when the server sent none.
  std::string statusText;
  std::string body;
};

/// One HTTP request: what to send, and after the client has run it, how it ended.
///
/// Made by the caller, handed to HttpClient::Send, which calls `onFinished` exactly once when the
/// request reaches a final state (from HttpClient::Pump, on the main thread). Main thread only.
class HttpRequest {
 public:
  using Callback = std::function<void(HttpRequest& request)>;
  using Headers = std::vector<std::pair<std::string, std::string>>;

  HttpRequest(HttpMethod method, std::string uri, Callback onFinished);
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest();

  HttpMethod method() const { return method_; }
  /// The absolute address.
  const std::string& uri() const { return uri_; }
  /// Add a header line, sent in the order added. Before Send only; std::invalid_argument for an
  /// empty name, a name with ':' or a name or value with a line break (or a NUL in the value).
  void AddHeader(std::string name, std::string value);
  const Headers& headers() const { return headers_; }
  /// The bytes a POST sends. Before Send only.
  void SetBody(std::string bytes);
  const std::string& body() const { return body_; }

  HttpRequestState state() const { return state_; }
  bool IsFinal() const { return state_ > HttpRequestState::Processing; }
  /// The response: set only in the state Finished.
  const HttpResponse* response() const { return response_ ? &*response_ : nullptr; }
  /// What went wrong in the state Error ("Couldn't connect to server ..."); empty otherwise.
  const std::string& error() const { return error_; }

  /// Stop the request: it reads as Aborted at once and its callback runs in the client's next Pump.
  /// Nothing when it has already reached a final state.
  void Abort();

 private:
  friend class HttpClient;
  struct Transfer;  // the transport's state while the client runs the request

  HttpMethod method_;
  std::string uri_;
  Callback onFinished_;
  Headers headers_;
  std::string body_;
  HttpRequestState state_ = HttpRequestState::Initial;
  std::optional<HttpResponse> response_;
  std::string error_;
  Transfer* transfer_ = nullptr;  // owned by the client while the request runs
};

}  // namespace engine
