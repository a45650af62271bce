/*
 * Runs HTTP requests on one curl multi handle without threads. Send turns a request into a
 * configured easy handle plus a Transfer, which holds what curl's callbacks write, and hooks the
 * client into the current engine's Update phase. Pump then lets curl make progress, turns curl's
 * results and the clock into final states, frees the ended transfers and runs their callbacks
 * last. The request's state links the two sides: an abort only changes the state, and the next
 * Pump cleans up.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

// If the initialisation throws, std::call_once leaves the flag unset, so the next client to be
// made tries again.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("curl_global_init failed");
  });
}

}  // namespace

/// The transport state of one running request.
struct HttpRequest::Transfer {
  // Owned here, as is the header list: the destructor frees both, so a Send that throws halfway
  // leaks neither.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  // Copied from the settings at Send, like requestTimeout, so a later SetSettings leaves running
  // requests alone.
  size_t maxBodyBytes = 0;
  std::string body;
  std::string statusText;
  bool bodyTooLarge = false;
  // Set by curl once a connection is established (or reused); the request time-out runs from here.
  bool connected = false;
  SteadyClock::time_point connectedAt;
  std::chrono::milliseconds requestTimeout{0};
  // curl keeps a pointer to this buffer, so it must live as long as the easy handle. A zero first
  // byte means that curl wrote no message.
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // The easy handle goes first because it still refers to the header list, which curl does not
  // copy.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  // Refuses a whole chunk once it would pass the cap: with a cap of 1000 bytes and 900 held, a
  // chunk of 100 is kept and one of 101 ends the transfer. The flag lets Pump tell this case from
  // other write errors.
  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBodyBytes) {
      t->bodyTooLarge = true;
      return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
  }

  // curl passes one header line at a time, without a terminating NUL, hence the view with an
  // explicit length. In "HTTP/1.1 404 Not Found" the spaces found are at 8 and 12, so the text
  // starts at 13. A status line without a second space leaves the text empty.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    std::string_view line(data, n);
    // Each status line ("HTTP/1.1 404 Not Found") starts a new response (after a 100 Continue too).
    if (line.starts_with("HTTP/")) {
      t->statusText.clear();
      size_t codeStart = line.find(' ');
      size_t textStart = codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
      if (textStart != std::string_view::npos) {
        std::string_view text = line.substr(textStart + 1);
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
        t->statusText.assign(text);
      }
    }
    return n;
  }

  // curl calls this when the connection is ready, just before it sends the request. Only the first
  // call starts the clock, so the time spent connecting does not count towards the request
  // time-out.
  static int OnConnected(void* self, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(self);
    if (!t->connected) {
      t->connected = true;
      t->connectedAt = SteadyClock::now();
    }
    return CURL_PREREQFUNC_OK;
  }
};

struct HttpClient::Multi {
  CURLM* handle = nullptr;
  Multi() {
    GlobalInit();
    handle = curl_multi_init();
    if (!handle) throw std::runtime_error("curl_multi_init failed");
  }
  // The easy handles must be out of the multi handle by now; ~HttpClient detaches them in its
  // body, before its members are destroyed.
  ~Multi() { curl_multi_cleanup(handle); }
};

/// Lives inside the engine's Update hook: it goes when that engine (or the hook) goes, which tells
/// the client that no engine pumps it any more.
struct HttpClient::EngineHook {
  // Read only after hook_.lock() has succeeded, since the engine may be gone otherwise.
  Engine* engine;
};

HttpClient::HttpClient(HttpClientSettings settings) : multi_(std::make_unique<Multi>()) { SetSettings(settings); }

// The engine's hook captures this client, so it has to be removed first. The locked pointer keeps
// the EngineHook alive while the removal destroys the lambda that owned it.
HttpClient::~HttpClient() {
  if (auto hook = hook_.lock()) hook->engine->RemovePhaseHook(hookId_);
  for (auto& request : requests_) Detach(*request);
}

void HttpClient::SetSettings(HttpClientSettings settings) {
  settings_ = settings;
  curl_multi_setopt(multi_->handle, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(settings_.maxConnectionsPerHost));
}

void HttpClient::Send(std::shared_ptr<HttpRequest> request) {
  if (!request) throw std::invalid_argument("HttpClient::Send: no request");
  // A request aborted before it was sent is refused here as well, since Abort has already moved it
  // out of Initial.
  if (request->state_ != HttpRequestState::Initial)
    throw std::logic_error("HttpClient::Send: the request was already sent");

  // Until the multi handle accepts the easy handle, this pointer owns everything: a throw on the
  // way frees it and leaves the request in Initial.
  auto transfer = std::make_unique<HttpRequest::Transfer>();
  transfer->maxBodyBytes = settings_.maxResponseBytes;
  transfer->requestTimeout = settings_.requestTimeout;
  CURL* easy = curl_easy_init();
  if (!easy) throw std::runtime_error("curl_easy_init failed");
  transfer->easy = easy;

  curl_easy_setopt(easy, CURLOPT_URL, request->uri_.c_str());
  // Another scheme does not throw here; the transfer fails and Pump reports it as Error.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectionTimeout.count()));
  // curl's own limit is a backstop; Pump ends a connected request at the request time-out.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(settings_.connectionTimeout.count() + settings_.requestTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpRequest::Transfer::OnConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
  // Leads Pump from a finished easy handle back to its request. The pointer is not owning; the
  // entry in requests_ keeps the request alive.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  if (request->method_ == HttpMethod::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The explicit size lets the body contain NUL bytes. curl does not copy the body, so it must
    // stay unchanged during the transfer; SetBody refuses once the request is sent.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body_.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->body_.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  for (const auto& [name, value] : request->headers_) {
    std::string line = name;
    if (value.empty()) {
      line += ";";  // curl's way of sending a header with an empty value
    } else {
      line.append(": ").append(value);
    }
    // On failure curl returns null and leaves the old list as it was, so the result is checked
    // before it replaces the pointer that the Transfer frees.
    curl_slist* list = curl_slist_append(transfer->headerList, line.c_str());
    if (!list) throw std::runtime_error("curl_slist_append failed");
    transfer->headerList = list;
  }
  if (transfer->headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

  CURLMcode added = curl_multi_add_handle(multi_->handle, easy);
  if (added != CURLM_OK) throw std::runtime_error(std::string("curl_multi_add_handle: ") + curl_multi_strerror(added));
  // From here the request carries a raw owning pointer, which Detach must delete.
  request->transfer_ = transfer.release();
  request->state_ = HttpRequestState::Processing;
  requests_.push_back(std::move(request));
  EnsurePumpedByEngine();
}

// Runs at each Send and does nothing while an engine still holds the hook. The lambda ends up as
// the owner of the EngineHook, so hook_ expires when the engine drops the lambda and a later Send
// can register anew.
void HttpClient::EnsurePumpedByEngine() {
  if (!hook_.expired()) return;
  Engine* engine = Engine::Current();
  if (!engine) return;
  auto hook = std::make_shared<EngineHook>(EngineHook{engine});
  hook_ = hook;
  hookId_ = engine->AddPhaseHook(FramePhase::Update, [this, hook] {
    (void)hook;  // held here only so that it goes with the hook
    Pump();
  });
}

// Clearing the pointer first makes a second call harmless. The easy handle must leave the multi
// handle before ~Transfer cleans it up.
void HttpClient::Detach(HttpRequest& request) {
  HttpRequest::Transfer* t = std::exchange(request.transfer_, nullptr);
  if (!t) return;
  curl_multi_remove_handle(multi_->handle, t->easy);
  delete t;
}

void HttpClient::Pump() {
  if (pumping_) return;  // a callback pumping again: the outer pump finishes the work
  pumping_ = true;
  // Clears the flag on the early return below and on an exception too; a flag left set would stop
  // every later Pump.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{pumping_};

  if (requests_.empty()) return;
  int running = 0;
  // The Transfer callbacks run inside this call, on this thread.
  curl_multi_perform(multi_->handle, &running);

  int queued = 0;
  // No request is detached in this loop, because removing an easy handle invalidates the message
  // that curl returned for it.
  while (CURLMsg* msg = curl_multi_info_read(multi_->handle, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    HttpRequest* request = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
    // A request aborted before this Pump stays Aborted, even if its transfer has just completed.
    if (!request || !request->transfer_ || request->IsFinal()) continue;
    HttpRequest::Transfer& t = *request->transfer_;
    CURLcode result = msg->data.result;
    // Success means a complete response, whatever its status: a 404 ends as Finished.
    if (result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      request->response_ = HttpResponse{static_cast<int>(status), std::move(t.statusText), std::move(t.body)};
      request->state_ = HttpRequestState::Finished;
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
      // curl reports both time-outs with the same code, so whether OnConnected ran decides between
      // them.
      request->state_ = t.connected ? HttpRequestState::TimedOut : HttpRequestState::ConnectionTimedOut;
    } else if (result == CURLE_WRITE_ERROR && t.bodyTooLarge) {
      request->state_ = HttpRequestState::Error;
      request->error_ = "the response body is larger than " + std::to_string(t.maxBodyBytes) + " bytes";
    } else {
      request->state_ = HttpRequestState::Error;
      request->error_ = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(result));
    }
  }

  // Checked after curl's results, so a response that completed in this Pump wins over the
  // time-out. Connected at 3 s with a limit of 10 s, a request ends at the first Pump from 13 s
  // on.
  auto now = SteadyClock::now();
  for (auto& request : requests_) {
    HttpRequest::Transfer* t = request->transfer_;
    if (request->state_ == HttpRequestState::Processing && t && t->connected &&
        now - t->connectedAt >= t->requestTimeout) {
      request->state_ = HttpRequestState::TimedOut;
    }
  }

  // Take the ended requests out first: their callbacks may send new ones.
  std::vector<std::shared_ptr<HttpRequest>> ended;
  // Stable, so that the callbacks run in sending order and the remaining requests keep theirs.
  // Aborted requests are collected here too.
  auto keep = std::stable_partition(requests_.begin(), requests_.end(),
                                    [](const std::shared_ptr<HttpRequest>& r) { return !r->IsFinal(); });
  ended.assign(std::make_move_iterator(keep), std::make_move_iterator(requests_.end()));
  requests_.erase(keep, requests_.end());
  // All transfers are gone before the first callback runs, so a callback meets no half-ended
  // request.
  for (auto& request : ended) Detach(*request);
  for (auto& request : ended) {
    // Moved out so that it cannot run twice, and so that what it captured is released after the
    // call.
    HttpRequest::Callback callback = std::move(request->onFinished_);
    if (callback) {
      Guarded([&] { callback(*request); }, [] { return "HTTP completion handler"; });
    }
  }
}

}  // namespace engine
