/*
 * Runs the HTTP request layer against small loopback servers and checks what callers are told
 * about each outcome. In the first fixture a test starts a request, steps engine frames until a
 * shared outcome record is filled, then compares the record with the expected text or error and
 * with what the server received. The second fixture changes process-wide endpoint settings,
 * restores them afterwards, and checks which root a request goes to. The remaining tests cover
 * error text, response parsing, digests, query building and the typed request wrapper, without a
 * server where none is needed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "platform/network/ClientBaseRequest.h"
#include "platform/network/NetworkConfigLoader.h"
#include "platform/network/NetworkError.h"
#include "platform/network/NetworkExtensions.h"
#include "platform/network/NetworkManager.h"
#include "platform/network/RequestRecords.h"
#include "platform/support/LoopbackHttpServer.h"
#include "platform/support/RecordingPlatform.h"
#include "support/TestEngine.h"

namespace platform::Network {
namespace {

using Manager::ErrorState;
using Manager::NetworkError;
using Manager::NetworkManager;
using platform::testing::FullBacklogServer;
using platform::testing::LoopbackHttpServer;

/// What one request answered: the success text or the failure.
struct Outcome {
  // Both callbacks add to this one counter, so 1 means exactly one answer of either kind and 0
  // means the request is still waiting. A success and a failure for the same request would show as
  // 2.
  int calls = 0;
  std::optional<std::string> text;
  std::optional<NetworkError> error;
};

// Picks the reply from the request target alone, compared as a whole string. A target that is not
// listed gets a 200 whose body is the target itself, so a mistyped path in a test shows up as an
// unexpected success text.
LoopbackHttpServer::Reply Answer(const LoopbackHttpServer::Request& r) {
  if (r.target == "/200") return {200, "OK", "pong"};
  if (r.target == "/201") return {201, "Created", R"({"id":1})"};
  if (r.target == "/204") return {204, "No Content", ""};
  if (r.target == "/304") return {304, "Not Modified", ""};
  if (r.target == "/302") return {302, "Found", ""};
  if (r.target == "/404") return {404, "Not Found", R"({"code":404,"message":"no such route"})"};
  if (r.target == "/404-plain") return {404, "Not Found", "no such route"};
  if (r.target == "/404-nomessage") return {404, "Not Found", R"({"code":"404"})"};
  if (r.target == "/500") return {500, "Internal Server Error", ""};
  // The fourth member set to true makes the path that stays unanswered. Tests use it to keep a
  // request in flight until a time-out or an abort ends it.
  if (r.target == "/silent") return {200, "OK", "", true};
  // Returns the method and the body joined by one space, so a POST of {"level":3} comes back as
  // POST {"level":3} and a single comparison covers both.
  if (r.target == "/echo") return {200, "OK", r.method + " " + r.body};
  return {200, "OK", r.target};
}

// Gives each test its own engine, manager and server, so tags start again from 1 and the list of
// received requests starts empty.
class NetworkTest : public ::testing::Test {
 protected:
  /// Time-outs of 0.3 s instead of 10 s, for the tests that wait for one. The others keep the
  /// game's, so a slow machine cannot turn their answers into time-outs.
  void ShortTimeouts() {
    // The settings are copied, changed and set as a whole, so the connection limit and the body
    // cap keep their values. Tests call this before they start their requests.
    engine::HttpClientSettings s = manager.httpClient().settings();
    s.connectionTimeout = std::chrono::milliseconds(300);
    s.requestTimeout = std::chrono::milliseconds(300);
    manager.httpClient().SetSettings(s);
  }

  /// Start a GET whose answer lands in the returned outcome.
  std::shared_ptr<Outcome> Get(const std::string& uri, const StringDictionary* header = nullptr) {
    // Both callbacks hold a share of the outcome, so an answer that arrives after the test has
    // dropped its own pointer still writes to a live object.
    auto out = std::make_shared<Outcome>();
    manager.GetRequest(
        uri, header,
        [out](const std::string& text) {
          ++out->calls;
          out->text = text;
        },
        [out](const NetworkError& e) {
          ++out->calls;
          out->error = e;
        });
    // The outcome is usually still empty here, because answers arrive while frames run. A request
    // that is refused before sending is the exception: its failure is already recorded when this
    // returns.
    return out;
  }
  /// Run frames (in real time) until the predicate holds; false after 10 real seconds.
  template <typename Pred>
  bool RunUntil(Pred done) {
    // The limit is measured on the steady clock, not in engine time, because the sockets work in
    // real time. The predicate is tested before the first frame, so a condition that already holds
    // returns true without advancing the engine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      te.Frames(1);
      // Frames alone could spin far faster than the loopback connection can answer; the short
      // sleep gives the server real time between them.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Accepts a success or a failure; the caller still has to check which of the two arrived.
  bool Answered(const std::shared_ptr<Outcome>& o) {
    return RunUntil([&] { return o->calls > 0; });
  }
  /// A few more frames, so a second answer would show.
  void Settle() {
    // Twenty frames with a sleep of at least 1 ms each give a wrongly repeated answer, or a
    // request that should not have been sent, some 20 ms to appear.
    for (int i = 0; i < 20; ++i) {
      te.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Members are destroyed in reverse order: the server goes first, then the manager, and the
  // engine last. The manager is therefore built and torn down while the engine and the installed
  // platform exist.
  orefield::test::TestEngine te;
  testing::InstalledPlatform platform;
  NetworkManager manager;
  LoopbackHttpServer server{&Answer};
};

TEST_F(NetworkTest, TheClientHasTheGamesLimits) {
  const engine::HttpClientSettings& s = manager.httpClient().settings();
  EXPECT_EQ(s.maxConnectionsPerHost, 10);
  EXPECT_EQ(s.connectionTimeout, std::chrono::seconds(10));
  EXPECT_EQ(s.requestTimeout, std::chrono::seconds(10));
  // 1u << 20 is 1,048,576 bytes, or 1 MiB.
  EXPECT_EQ(s.maxResponseBytes, 1u << 20);
}

// The silent path never frees a connection, so with eleven requests started the server can see
// only as many as the limit lets through at once.
TEST_F(NetworkTest, AtMostTenConnectionsGoToOneServer) {
  std::vector<std::shared_ptr<Outcome>> outs;
  for (int i = 0; i < 11; ++i) outs.push_back(Get(server.root() + "/silent"));
  // Waits for at least ten, not exactly ten, so that too many connections fail the exact
  // comparison below instead of running into the deadline here.
  ASSERT_TRUE(RunUntil([&] { return server.received().size() >= 10; }));
  Settle();
  EXPECT_EQ(server.received().size(), 10u);  // the eleventh waits for a free connection
  // Ends the silent requests now; otherwise they would each run until the 10 s request time-out.
  manager.AbortAll();
  for (const auto& out : outs) ASSERT_TRUE(Answered(out));
}

TEST_F(NetworkTest, StatusCodesDecideSuccessAndTheError) {
  // A row with a text expects success and ignores the last two columns; a row without one expects
  // a DefaultError with that code and message.
  struct Case {
    const char* path;
    std::optional<std::string> text;  // success with this text
    int code;                         // else DefaultError with this code
    std::string message;
  };
  // The rows fix the rule: 2xx and 304 are successes, even with an empty body, while 302 is
  // reported as an error and not followed. The error code is the HTTP status, and the message
  // comes from the "message" member of a JSON body. A plain text body, or JSON without that
  // member, leaves the message empty.
  const Case cases[] = {
      {"/200", "pong", 0, ""},
      {"/201", R"({"id":1})", 0, ""},
      {"/204", "", 0, ""},
      {"/304", "", 0, ""},
      {"/302", std::nullopt, 302, ""},
      {"/404", std::nullopt, 404, "no such route"},
      {"/404-plain", std::nullopt, 404, ""},
      {"/404-nomessage", std::nullopt, 404, ""},
      {"/500", std::nullopt, 500, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto out = Get(server.root() + c.path);
    ASSERT_TRUE(Answered(out));
    // An answer has arrived by now; the extra frames are there so that the count of 1 below also
    // rules out a second callback.
    Settle();
    EXPECT_EQ(out->calls, 1);
    if (c.text) {
      EXPECT_EQ(out->text, c.text);
      EXPECT_FALSE(out->error);
    } else {
      ASSERT_TRUE(out->error);
      EXPECT_EQ(out->error->state, ErrorState::DefaultError);
      EXPECT_EQ(out->error->code, c.code);
      EXPECT_EQ(out->error->message, c.message);
    }
  }
  // Finished requests, successes and failures alike, must have left the map.
  EXPECT_TRUE(manager.httpRequestDic().empty());
}

TEST_F(NetworkTest, ARefusedConnectionFailsWithError) {
  // Nothing listens on this port, so the connection is refused at once and no HTTP status exists;
  // that is why the code stays 0.
  auto out = Get("http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/ping");
  ASSERT_TRUE(Answered(out));
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->state, ErrorState::Error);
  EXPECT_EQ(out->error->code, 0);
  // The fixed prefix is compared exactly, but the reason after it depends on the system, so the
  // test asks only that some text follows.
  const std::string prefix = "Request Finished with Error! ";
  EXPECT_EQ(out->error->message.substr(0, prefix.size()), prefix);
  EXPECT_GT(out->error->message.size(), prefix.size());  // the transport's reason follows
}

TEST_F(NetworkTest, AnAddressThatIsNotHttpFailsWithError) {
  // A path without scheme and host, two schemes other than HTTP, and an empty address must all
  // come back through the failure callback rather than as an exception or as silence.
  for (const char* uri : {"/api/com-api/ping", "file:///etc/passwd", "ftp://127.0.0.1/x", ""}) {
    SCOPED_TRACE(uri);
    auto out = Get(uri);
    ASSERT_TRUE(Answered(out));
    ASSERT_TRUE(out->error);
    EXPECT_EQ(out->error->state, ErrorState::Error);
  }
}

// The connection is made and the request is sent, so the state is TimedOut. The next test covers
// the other stage, where the connection itself does not complete and the state is
// ConnectionTimedOut.
TEST_F(NetworkTest, ASilentServerTimesOut) {
  ShortTimeouts();
  auto out = Get(server.root() + "/silent");
  ASSERT_TRUE(Answered(out));
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->state, ErrorState::TimedOut);
  EXPECT_EQ(out->error->code, 0);
  EXPECT_EQ(out->error->message, "Processing the request Timed Out!");
  EXPECT_EQ(server.received().size(), 1u);  // it connected and sent the request
}

TEST_F(NetworkTest, AServerThatNeverAcceptsTimesOutConnecting) {
  ShortTimeouts();
  // This server does not take the connection, so the connection time-out is the one that ends the
  // request.
  FullBacklogServer full;
  auto out = Get(full.root() + "/ping");
  ASSERT_TRUE(Answered(out));
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->state, ErrorState::ConnectionTimedOut);
  EXPECT_EQ(out->error->code, 0);
  EXPECT_EQ(out->error->message, "Connection Timed Out!");
}

TEST_F(NetworkTest, ABodyOverTheCapFails) {
  engine::HttpClientSettings s = manager.httpClient().settings();
  // The cap is inclusive: "pong" is exactly 4 bytes and passes, while the 8 bytes of {"id":1}
  // fail. The message must name the configured cap, which ties the failure to this limit and not
  // to another transport error.
  s.maxResponseBytes = 4;
  manager.httpClient().SetSettings(s);
  auto fits = Get(server.root() + "/200");  // "pong": 4 bytes
  auto over = Get(server.root() + "/201");
  ASSERT_TRUE(Answered(fits));
  ASSERT_TRUE(Answered(over));
  EXPECT_EQ(fits->text, "pong");
  ASSERT_TRUE(over->error);
  EXPECT_EQ(over->error->state, ErrorState::Error);
  EXPECT_NE(over->error->message.find("larger than 4 bytes"), std::string::npos) << over->error->message;
}

// Tags are decimal text from a counter and are not reused: after "1" and "2" have finished and
// left the map, the next request gets "3".
TEST_F(NetworkTest, TagsCountFromOneAndTheMapHoldsRequestsInFlight) {
  // The silent request has to fail before the map can become empty; with the 10 s time-out it
  // could outlast the wait in RunUntil.
  ShortTimeouts();
  std::string tag1 = manager.GetRequest(server.root() + "/200", nullptr, nullptr, nullptr);
  std::string tag2 = manager.GetRequest(server.root() + "/silent", nullptr, nullptr, nullptr);
  EXPECT_EQ(tag1, "1");
  EXPECT_EQ(tag2, "2");
  // No frame has run since the two requests were started, so neither can have been removed yet.
  EXPECT_EQ(manager.httpRequestDic().size(), 2u);
  EXPECT_TRUE(manager.httpRequestDic().contains("1"));
  ASSERT_TRUE(RunUntil([&] { return manager.httpRequestDic().empty(); }));  // no callbacks: still removed
  EXPECT_EQ(manager.GetRequest(server.root() + "/200", nullptr, nullptr, nullptr), "3");
}

TEST_F(NetworkTest, AbortAllFailsEveryRequestInFlightOnce) {
  auto a = Get(server.root() + "/silent");
  auto b = Get(server.root() + "/silent");
  // Waits until the server has both requests, so the abort hits requests that were really sent and
  // not ones still being set up.
  ASSERT_TRUE(RunUntil([&] { return server.received().size() == 2; }));
  manager.AbortAll();
  // The map is cleared inside AbortAll although the callbacks have not run yet, so an empty map
  // does not mean that callers have been told.
  EXPECT_TRUE(manager.httpRequestDic().empty());
  EXPECT_EQ(a->calls, 0);  // answered on a later frame, not inside AbortAll
  ASSERT_TRUE(Answered(a));
  ASSERT_TRUE(Answered(b));
  Settle();
  for (const auto& out : {a, b}) {
    EXPECT_EQ(out->calls, 1);
    ASSERT_TRUE(out->error);
    EXPECT_EQ(out->error->state, ErrorState::Aborted);
    EXPECT_EQ(out->error->code, 0);
    EXPECT_EQ(out->error->message, "Request Aborted!");
  }
}

TEST_F(NetworkTest, HeadersGoInOrderAndPostSendsItsBody) {
  // X-Second stands before X-First on purpose: a sorted container or sorted output would swap them
  // and fail the comparison at the end.
  StringDictionary header = {{"X-Second", "2"}, {"X-First", "1"}, {"token", "abc"}};
  auto out = std::make_shared<Outcome>();
  manager.PostRequest(
      server.root() + "/echo", "{\"level\":3}", &header, [out](const std::string& t) { ++out->calls, out->text = t; },
      nullptr);
  ASSERT_TRUE(Answered(out));
  EXPECT_EQ(out->text, "POST {\"level\":3}");
  std::vector<std::string> ours;
  // Held in a local so that the headers looped over below belong to an object that lives through
  // the loop.
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  for (const auto& [name, value] : received[0].headers) {
    // The transport adds headers of its own, so only the three set here are collected and
    // compared.
    if (name == "X-Second" || name == "X-First" || name == "token") ours.push_back(name + "=" + value);
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"X-Second=2", "X-First=1", "token=abc"}));
}

TEST_F(NetworkTest, AHeaderThatWouldAddLinesFailsTheRequestUnsent) {
  // Four ways to break a header line: a line break in the value, a line break in the name, a colon
  // in the name, and an empty name. Sent as they are, the first would put a further header into
  // the request.
  const StringDictionary headers[] = {
      {{"token", "abc\r\nX-Injected: 1"}},
      {{"X-A\nX-B", "1"}},
      {{"X-A: 1", "2"}},
      {{"", "1"}},
  };
  for (const StringDictionary& header : headers) {
    auto out = Get(server.root() + "/200", &header);
    EXPECT_EQ(out->calls, 1);  // at once: nothing was sent
    ASSERT_TRUE(out->error);
    EXPECT_EQ(out->error->state, ErrorState::Error);
  }
  EXPECT_TRUE(manager.httpRequestDic().empty());
  // The failures came at once, but a request could still reach the server late; the extra frames
  // give it time before the check that nothing was received.
  Settle();
  EXPECT_TRUE(server.received().empty());
}

// The callback throws while its answer is being delivered. The exception must end up in the log
// and must not keep the tag in the map or escape from the frame that delivers the answer.
TEST_F(NetworkTest, AFailingCallbackIsLoggedAndItsTagStillGoes) {
  manager.GetRequest(
      server.root() + "/200", nullptr, [](const std::string&) { throw std::runtime_error("handler broke"); }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return manager.httpRequestDic().empty(); }));
  EXPECT_TRUE(te.log().Contains(engine::LogLevel::Error, "handler broke"));
}

// The endpoint settings live in one process-wide object, so this fixture records the four roots
// before a test changes them and puts them back at the end.
class EndpointTest : public ::testing::Test {
 protected:
  EndpointTest() : saved_(Snapshot()) {}
  ~EndpointTest() override {
    config().SetDevSerDomain(saved_[0]);
    config().SetProServerDomain(saved_[1]);
    config().SetLogDevSerDomain(saved_[2]);
    config().SetLogProdDomain(saved_[3]);
  }
  static NetworkConfigLoader& config() { return NetworkConfigLoader::Instance(); }
  // The order here is the order the destructor relies on: test root, production root, test log
  // root, production log root. Change both together.
  static std::vector<std::string> Snapshot() {
    return {config().DevSerDomain(), config().ProServerDomain(), config().LogDevSerDomain(), config().LogProdDomain()};
  }

  engine::LogCapture capture_;
  testing::InstalledPlatform platform;
  std::vector<std::string> saved_;
};

TEST_F(EndpointTest, TheRootsAreChosenByIsProd) {
  config().SetDevSerDomain("https://api-test.example.org");
  config().SetProServerDomain("https://api.example.org");
  config().SetLogDevSerDomain("http://log-test.example.org:8080");
  config().SetLogProdDomain("https://log.example.org");
  struct Case {
    bool prod;
    const char* api;
    const char* log;
  };
  for (const Case& c : {Case{false, "https://api-test.example.org", "http://log-test.example.org:8080"},
                        Case{true, "https://api.example.org", "https://log.example.org"}}) {
    platform->prod = c.prod;
    EXPECT_EQ(config().GetServerDomain(), c.api);
    EXPECT_EQ(config().GetLogServerDomain(), c.log);
    EXPECT_EQ(config().Ping(), std::string(c.api) + "/api/com-api/ping");
    EXPECT_TRUE(config().HasServerDomain());
  }
}

TEST_F(EndpointTest, WithoutARootThereIsNoBackend) {
  config().SetDevSerDomain("");
  config().SetProServerDomain("https://api.example.org");
  // Only the root for the current kind of install counts; the production root set above does not
  // help while the flag is off.
  EXPECT_FALSE(config().HasServerDomain());  // a test install, and the test root is not set
  platform->prod = true;
  EXPECT_TRUE(config().HasServerDomain());
}

TEST_F(EndpointTest, TheBuildSetsNoKeysOrRootsByDefault) {
  // Follows the build's own setting, so the test fits builds with and without a key; a key that is
  // set must come out as 16 bytes.
  if (std::string(orefield::build::kNetRequestKey).empty()) {
    EXPECT_TRUE(config().GetEnBytes().empty());
  } else {
    EXPECT_EQ(config().GetEnBytes().size(), 16u);
  }
  EXPECT_EQ(std::string(orefield::build::kPingPath), "/api/com-api/ping");
}

TEST_F(EndpointTest, ThePingGoesToTheTestRootOnATestInstall) {
  orefield::test::TestEngine te;
  // The two servers answer with different letters, so the text alone tells which root the request
  // reached.
  LoopbackHttpServer test{[](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply{200, "OK", "t"}; }};
  LoopbackHttpServer prod{[](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply{200, "OK", "p"}; }};
  config().SetDevSerDomain(test.root());
  config().SetProServerDomain(prod.root());
  NetworkManager manager;
  std::optional<std::string> text;
  manager.GetRequest(
      config().Ping(), nullptr, [&](const std::string& t) { text = t; }, nullptr);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!text && std::chrono::steady_clock::now() < deadline) {
    te.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(text, "t");
  ASSERT_EQ(test.received().size(), 1u);
  EXPECT_EQ(test.received()[0].method, "GET");
  EXPECT_EQ(test.received()[0].target, "/api/com-api/ping");
  EXPECT_TRUE(prod.received().empty());
}

TEST(NetworkErrorText, NamesTheStateTheCodeAndTheMessage) {
  NetworkError e{ErrorState::DefaultError, 404, "no such route"};
  // The layout is compared exactly, including the spaces after the line breaks. A default error
  // reads as Unknown with code 0 and an empty message.
  EXPECT_EQ(e.ToString(), "Request state :DefaultError\n Return code:404\n  message:no such route");
  EXPECT_EQ(NetworkError{}.ToString(), "Request state :Unknown\n Return code:0\n  message:");
}

TEST(RequestOutputTest, ReadsTheOutputOrNothing) {
  struct Case {
    const char* output;
    std::optional<int> code;
  };
  // Only a JSON object with a numeric code gives a response: text that is not JSON, an array and
  // the quoted "7" all give none, and none of them may throw. Members that are not known are
  // passed over.
  const Case cases[] = {
      {"", std::nullopt},
      {"not json", std::nullopt},
      {"[1]", std::nullopt},
      {R"({"code":"7"})", std::nullopt},
      {R"({"code":7,"message":"m","extra":true})", 7},
  };
  for (const Case& c : cases) {
    Base::RequestOutput out;
    out.output = c.output;
    std::optional<Base::Response> r;
    EXPECT_NO_THROW(r = out.BaseReponse()) << c.output;
    // Turns the response into an optional code, so the rows with and without a response share one
    // comparison.
    EXPECT_EQ(r ? std::optional<int>(r->code) : std::nullopt, c.code) << c.output;
  }
}

TEST(NetworkExtensionsTest, DigestsAndQueries) {
  EXPECT_EQ(NetworkExtensions::CalculateMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(NetworkExtensions::CalculateMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  if (std::string(orefield::build::kNetSalt).empty()) {
    // md5("abc" + md5(""))
    EXPECT_EQ(NetworkExtensions::MD5EncrptWithSand("abc"), "189919a653dfc1735eeb02a124dc0d20");
  }
  UriBuilder b{"https://api.example.org/x", ""};
  // Each reserved character is escaped on its own: the space becomes %20, & becomes %26, = becomes
  // %3D and / becomes %2F. The é is escaped as its two UTF-8 bytes, %C3%A9. The question mark is
  // put in by Uri().
  NetworkExtensions::Query(b, "k", "a b&c=d/é");
  EXPECT_EQ(b.Uri(), "https://api.example.org/x?k=a%20b%26c%3Dd%2F%C3%A9");
  NetworkExtensions::Encrpt(b, "abc");
  // Encrpt replaces the query instead of adding to it: the k parameter from above is gone and only
  // the access key is left.
  EXPECT_EQ(b.Query, "accesskey=" + NetworkExtensions::MD5EncrptWithSand("abc"));
  EXPECT_EQ(NetworkExtensions::GetUtfBytes("é"), (std::vector<uint8_t>{0xC3, 0xA9}));
}

// Supplies the route and the method; the request template joins the route to the API root, as the
// test below shows by the target the server receives.
struct PingOperation : Base::RequestOperation {
  std::string Route() const override { return "/api/com-api/ping"; }
  Base::Method Method() const override { return Base::Method::Get; }
};
struct EmptyInput : Base::RequestInput {};
struct PingOutput : Base::RequestOutput {};

TEST_F(EndpointTest, TheRequestFrameworkGetsTheRouteOnTheApiRoot) {
  orefield::test::TestEngine te;
  LoopbackHttpServer test{[](const LoopbackHttpServer::Request&) {
    return LoopbackHttpServer::Reply{200, "OK", R"({"code":0})"};
  }};
  config().SetDevSerDomain(test.root());
  Base::ClientBaseRequest<PingOperation, EmptyInput, PingOutput> request;
  request.ConfigHttpHeader("tok");
  std::optional<std::string> output;
  // The handler gets the typed output, whose output member holds the response body as raw text.
  request.Request([&](PingOutput& o) { output = o.output; }, nullptr, false);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!output && std::chrono::steady_clock::now() < deadline) {
    te.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(output, R"({"code":0})");
  ASSERT_EQ(test.received().size(), 1u);
  EXPECT_EQ(test.received()[0].target, "/api/com-api/ping");
}

TEST_F(EndpointTest, AnEncryptedRequestWithoutKeysFailsWithoutSending) {
  // With a key set, the request could really go out, so the test applies only to builds without
  // one.
  if (!std::string(orefield::build::kNetRequestKey).empty()) GTEST_SKIP() << "this build sets request keys";
  Base::ClientBaseRequest<PingOperation, EmptyInput, PingOutput> request;
  std::optional<NetworkError> error;
  request.RequestWithEnc(nullptr, [&](const NetworkError& e) { error = e; });
  // No engine is created and no frame runs here, so the error has to be delivered before
  // RequestWithEnc returns.
  ASSERT_TRUE(error);
  EXPECT_EQ(error->state, ErrorState::Error);
  EXPECT_TRUE(NetworkManager::Instance().httpRequestDic().empty());
}

}  // namespace
}  // namespace platform::Network
