/*
 * Keeps what the caller wants to send and guards when it may change: headers and body can be set
 * only in Initial, because the client hands them to curl at Send. The client writes the later
 * states and the result.
 */
#include "engine/net/HttpRequest.h"

#include <stdexcept>
#include <string_view>

namespace engine {

const char* HttpRequestStateName(HttpRequestState state) {
  switch (state) {
    case HttpRequestState::Initial: return "Initial";
    case HttpRequestState::Processing: return "Processing";
    case HttpRequestState::Finished: return "Finished";
    case HttpRequestState::Error: return "Error";
    case HttpRequestState::Aborted: return "Aborted";
    case HttpRequestState::ConnectionTimedOut: return "ConnectionTimedOut";
    case HttpRequestState::TimedOut: return "TimedOut";
  }
  return "Unknown";
}

HttpRequest::HttpRequest(HttpMethod method, std::string uri, Callback onFinished)
    : method_(method), uri_(std::move(uri)), onFinished_(std::move(onFinished)) {}

// Leaves transfer_ alone, since the client deletes it.
HttpRequest::~HttpRequest() = default;

void HttpRequest::AddHeader(std::string name, std::string value) {
  if (state_ != HttpRequestState::Initial) throw std::logic_error("HttpRequest: headers are set before sending");
  // A line break would end the header line and let the text add lines of its own.
  static constexpr std::string_view kBreaks("\r\n\0", 3);
  // The explicit lengths keep the NUL inside the set. A colon is refused in names only: the value
  // "a:b" passes.
  static constexpr std::string_view kNotInName(":\r\n\0", 4);
  if (name.empty() || name.find_first_of(kNotInName) != std::string::npos ||
      value.find_first_of(kBreaks) != std::string::npos) {
    throw std::invalid_argument("HttpRequest: a header name or value holds a line break or the name is not a token");
  }
  headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::SetBody(std::string bytes) {
  if (state_ != HttpRequestState::Initial) throw std::logic_error("HttpRequest: the body is set before sending");
  body_ = std::move(bytes);
}

// Only marks the request; the client's next Pump drops the transfer and runs the callback.
void HttpRequest::Abort() {
  if (IsFinal()) return;
  state_ = HttpRequestState::Aborted;
}

}  // namespace engine
