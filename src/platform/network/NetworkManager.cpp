/*
 * Takes GET and POST down one path: StartRequest numbers the request and builds it, SendRequest
 * enters it in the tag map and hands it to the client, and the completion closure ends in
 * HandleTextCallback. There IsSuccess decides between the success callback and HandleFailRequest,
 * which turns the engine's state into a NetworkError. The map is the state these steps share: a
 * request stays in it from sending until it is answered, aborted or fails to start.
 */
#include "platform/network/NetworkManager.h"

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "framework/json/Json.h"
#include "framework/log/Debugger.h"
#include "platform/network/NetworkConfigLoader.h"
#include "platform/network/ResponseBody.h"

namespace platform::Network::Manager {

namespace {

using framework::Debugger;
using framework::DebuggerType;

engine::HttpClientSettings DefaultSettings() {
  engine::HttpClientSettings s;
  s.maxConnectionsPerHost = NetworkConfigLoader::MaxConnectionPerServer;
  s.requestTimeout = std::chrono::seconds(NetworkConfigLoader::RequestTimeout);
  s.connectionTimeout = std::chrono::seconds(NetworkConfigLoader::ConnectionTimeout);
  s.maxResponseBytes = NetworkConfigLoader::MaxResponseBytes;
  return s;
}

// A response alone is not enough: the request must also have reached Finished, so one that timed
// out or was aborted is a failure whatever status it holds. 304 counts as success although it
// carries no body, so a success callback must cope with empty text.
bool IsSuccess(const engine::HttpRequest& request) {
  const engine::HttpResponse* response = request.response();
  if (!response || request.state() != engine::HttpRequestState::Finished) return false;
  int status = response->statusCode;
  return (status >= 200 && status <= 299) || status == 304;
}

}  // namespace

NetworkManager::NetworkManager() : client_(DefaultSettings()) {}

NetworkManager::~NetworkManager() = default;

NetworkManager& NetworkManager::Instance() {
  static NetworkManager* const kInstance = new NetworkManager();  // deliberately never deleted
  return *kInstance;
}

std::string NetworkManager::GetRequest(std::string_view uri, const StringDictionary* header, OnSuccess onSuccess,
                                       OnFail onFail) {
  return StartRequest(engine::HttpMethod::Get, uri, {}, header, std::move(onSuccess), std::move(onFail));
}

std::string NetworkManager::PostRequest(std::string_view uri, std::string_view body, const StringDictionary* header,
                                        OnSuccess onSuccess, OnFail onFail) {
  return StartRequest(engine::HttpMethod::Post, uri, body, header, std::move(onSuccess), std::move(onFail));
}

std::string NetworkManager::StartRequest(engine::HttpMethod method, std::string_view uri, std::string_view body,
                                         const StringDictionary* header, OnSuccess onSuccess, OnFail onFail) {
  // Incremented before use, so the first tag is "1".
  std::string tag = std::to_string(++lastRequestId);
  // A copy, because the closure below takes onFail by move and the catch block still needs a
  // callable one.
  OnFail failEarly = onFail;
  auto request = std::make_shared<engine::HttpRequest>(
      method, std::string(uri),
      [this, tag, onSuccess = std::move(onSuccess), onFail = std::move(onFail)](engine::HttpRequest& done) {
        HandleTextCallback(done, tag, onSuccess, onFail);
      });
  try {
    if (method == engine::HttpMethod::Post) request->SetBody(std::string(body));
    // A null header pointer means no extra headers. The dictionary is walked before this method
    // returns.
    if (header) {
      for (const auto& [name, value] : *header) request->AddHeader(name, value);
    }
    SendRequest(request, tag);
  } catch (const std::exception& e) {
    // A header that would break the request apart, or a transport that cannot start (out of
    // resources): the request fails at once, as one that ended with an error, before this returns.
    engine::Log::Error("NetworkManager: request {} could not start: {}", tag, e.what());
    // The failure may have come before or after AddRequest; erasing a tag that is not in the map
    // does nothing, so both cases end the same way.
    RemoveRequest(tag);
    if (failEarly) {
      failEarly(NetworkError{ErrorState::Error, 0, std::string("Request Finished with Error! ") + e.what()});
    }
  }
  // Returned after an early failure too, so a tag does not prove that the request is in flight.
  return tag;
}

void NetworkManager::SendRequest(const std::shared_ptr<engine::HttpRequest>& request, const std::string& tag) {
  // Entered before Send, so the tag is already in the map when the client gets the request.
  AddRequest(tag, request);
  client_.Send(request);
  Debugger::TypeLog(DebuggerType::Network, "url: " + request->uri());
  if (request->method() == engine::HttpMethod::Post) {
    Debugger::TypeLog(DebuggerType::Network, "Request Post Body : " + request->body());
  }
}

void NetworkManager::AddRequest(const std::string& tag, std::shared_ptr<engine::HttpRequest> request) {
  // Keeps one request per tag: emplace would leave an existing entry in place and drop the new
  // request. With tags from the counter this finds nothing.
  AbortRequest(tag);
  requests_.emplace(tag, std::move(request));
}

void NetworkManager::RemoveRequest(const std::string& tag) { requests_.erase(tag); }

void NetworkManager::AbortRequest(const std::string& tag) {
  auto it = requests_.find(tag);
  if (it == requests_.end()) return;
  Debugger::TypeLog(DebuggerType::Network, "request abort: " + tag);
  // Abort comes before erase, since erasing invalidates the iterator and gives up the map's share
  // of the request.
  it->second->Abort();
  requests_.erase(it);
}

void NetworkManager::AbortAll() {
  // Relies on Abort not calling back at once: the callback ends in RemoveRequest, which would
  // erase from the map during this walk. When the callbacks come later, their tags are already
  // gone and the erase does nothing.
  for (auto& [tag, request] : requests_) request->Abort();
  Debugger::TypeLog(DebuggerType::Network, "request abort all!!!");
  requests_.clear();
}

void NetworkManager::HandleTextCallback(engine::HttpRequest& request, const std::string& tag,
                                        const OnSuccess& successCallback, const OnFail& failCallback) {
  // The tag leaves the map after the callbacks, also when one of them throws.
  struct Remove {
    NetworkManager& self;
    const std::string& tag;
    ~Remove() { self.RemoveRequest(tag); }
  } remove{*this, tag};

  bool post = request.method() == engine::HttpMethod::Post;
  Debugger::TypeLog(DebuggerType::Network,
                    (post ? "request.Uri :  " : "HandleTextCallback request.Uri :  ") + request.uri());
  if (IsSuccess(request)) {
    // A reference into the response, not a copy; a callback that needs the text later must copy
    // it.
    const std::string& text = request.response()->body;
    if (!post) Debugger::TypeLog(DebuggerType::Network, "HandleTextCallback succeed with response : " + text);
    if (successCallback) successCallback(text);
    // For a POST this line follows the callback, so it is missing from the log when the callback
    // throws; a GET logs its text beforehand.
    if (post) Debugger::TypeLog(DebuggerType::Network, "request succeed with response : " + text);
  } else {
    Debugger::TypeLog(DebuggerType::Network, post ? "request fail" : "HandleTextCallback fail");
    HandleFailRequest(request, failCallback);
  }
}

void NetworkManager::HandleFailRequest(engine::HttpRequest& request, const OnFail& failCallback) {
  NetworkError error;
  try {
    const engine::HttpResponse* response = request.response();
    // Set for every state, so a request that broke off after a response arrived still reports that
    // status.
    error.code = response ? response->statusCode : 0;
    switch (request.state()) {
      case engine::HttpRequestState::Finished:
        error.state = ErrorState::DefaultError;
        // A finished request with a response gets here only by its status: a 404 with the body
        // {"message":"gone"} gives DefaultError, 404 and "gone". A body without a usable message
        // gives an empty text.
        error.message = ErrorBodyMessage(response ? response->body : std::string()).value_or("");
        break;
      case engine::HttpRequestState::Error:
        error.state = ErrorState::Error;
        error.message =
            "Request Finished with Error! " + (request.error().empty() ? std::string("No Exception") : request.error());
        break;
      case engine::HttpRequestState::Aborted:
        error.state = ErrorState::Aborted;
        error.message = "Request Aborted!";
        break;
      case engine::HttpRequestState::ConnectionTimedOut:
        error.state = ErrorState::ConnectionTimedOut;
        error.message = "Connection Timed Out!";
        break;
      case engine::HttpRequestState::TimedOut:
        error.state = ErrorState::TimedOut;
        error.message = "Processing the request Timed Out!";
        break;
      // Takes the states not listed above, with the status text as the message if there is a
      // response.
      default:
        error.state = ErrorState::Unknown;
        error.message = response ? response->statusText : std::string();
        break;
    }
    Debugger::TypeLog(DebuggerType::Network, std::string("HandleFailRequest with error state : ") +
                                                 ErrorStateName(error.state) + "with error msg : " + error.message);
  } catch (const std::exception& e) {
    Debugger::TypeLog(DebuggerType::Network, std::string("HandleFailRequest exception  : ") + e.what());
    return;
  }
  // Outside the guard above: a failing callback reaches the client's error boundary and its log.
  if (failCallback) failCallback(error);
}

}  // namespace platform::Network::Manager
