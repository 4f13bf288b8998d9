/*
 * Runs the HTTP client against a scripted server on the loopback interface. A request passes
 * through send(), is carried out away from the calling thread, and then waits as a completion
 * until deliverCompleted() runs its call-back. The tests therefore follow one rhythm: script a
 * path, send, wait with waitForInFlight(), deliver, and then inspect both the response and what
 * the server recorded. The fixture gathers responses and log lines for this, while the last test
 * uses the process-wide client in a child process.
 */
#include "net/HttpClient.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/Log.h"
#include "support/LoopbackHttpServer.h"

namespace {

using kiln::HttpClient;
using kiln::HttpRequest;
using kiln::HttpRequestId;
using kiln::HttpRequestInfo;
using kiln::HttpResponse;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;
using testsupport::RefusingLoopbackPort;
using namespace std::chrono_literals;

// Copies by iterator, so zero bytes inside the text are kept and the result can be compared with a
// binary body.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Gives each test a server, a client of its own and the two lists they report into. The server is
// declared before the client, so it is destroyed after it and outlives the client's transfers.
class HttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // server that is not listening.
    ASSERT_TRUE(server_.listening());
    kiln::setLogToStandardError(false);
    logListener_ = kiln::addLogListener([this](const std::string& line) { logs_.push_back(line); });
    // Short limits keep the suite fast; the tests that need the slow paths set them lower.
    client_.setConnectTimeout(2.0);
    client_.setTimeout(5.0);
  }

  void TearDown() override {
    // The client is shut down first because its call-backs and the log listener write into
    // delivered_ and logs_. Both are declared after client_ and so are destroyed before it.
    // Logging to standard error is switched back on last, since that setting is shared with other
    // tests in the process.
    client_.shutdown();
    kiln::removeLogListener(logListener_);
    kiln::setLogToStandardError(true);
  }

  HttpRequestId get(const std::string& url, const std::string& tag = "t") {
    HttpRequest request;
    request.url = url;
    request.tag = tag;
    // Stores a copy of the response, so tests can read it after the delivery has ended.
    request.onComplete = [this](const HttpResponse& response) { delivered_.push_back(response); };
    return client_.send(std::move(request));
  }

  // What the engine does for a headless frame: wait for the network, then deliver.
  void nextFrame() {
    // A failed ASSERT leaves this helper only, not the calling test. On a timeout nothing is
    // delivered and the caller goes on, which is why callers check how many responses arrived.
    ASSERT_TRUE(client_.waitForInFlight(10.0));
    client_.deliverCompleted();
  }

  // Performs one whole round trip and returns its response. It empties delivered_ first and
  // expects exactly one delivery, so nothing else may be pending when it is called. EXPECT does
  // not stop on failure, hence the fallback to a default response instead of calling front() on an
  // empty vector.
  HttpResponse fetch(const std::string& url) {
    delivered_.clear();
    get(url);
    nextFrame();
    EXPECT_EQ(delivered_.size(), 1u);
    return delivered_.empty() ? HttpResponse{} : delivered_.front();
  }

  LoopbackHttpServer server_;
  HttpClient client_;
  std::vector<HttpResponse> delivered_;
  std::vector<std::string> logs_;
  int logListener_ = 0;
};

TEST_F(HttpClientTest, DeliversOnTheMainThreadDuringDeliverCompletedOnly) {
  // The length is passed explicitly because the text starts with a zero byte; without it the
  // string would be empty. The 13 bytes also include 0xff and a line break, so any treatment of
  // the body as text would show.
  const std::string body("\x00\x01png\xff\r\n\x00 end", 13);
  server_.serve("/goods/goodsinfo", HttpReply::text(body));
  client_.setUserAgent(std::string("Fennerwick/") + FW_VERSION);

  const auto mainThread = std::this_thread::get_id();
  std::thread::id callbackThread;
  std::thread::id captureReleasedOn;
  // Released wherever the client destroys the call-back: it must be the main thread, because
  // call-backs capture engine objects whose reference counts are not thread-safe.
  std::shared_ptr<int> capture(new int(0), [&](int* p) {
    captureReleasedOn = std::this_thread::get_id();
    delete p;
  });

  std::vector<HttpResponse> responses;
  HttpRequest request;
  request.url = server_.url("/goods/goodsinfo?platform=2");
  request.tag = "List";
  request.onComplete = [&, capture](const HttpResponse& response) {
    callbackThread = std::this_thread::get_id();
    responses.push_back(response);
  };
  // Drops the test's own reference, leaving the call-back as the owner. The deleter then runs
  // where the client destroys the call-back. Until that happens captureReleasedOn holds the id of
  // no thread, so the later comparison with mainThread also proves that the release has taken
  // place by then.
  capture.reset();
  HttpRequestId id = client_.send(std::move(request));

  EXPECT_NE(id, kiln::kInvalidHttpRequestId);
  ASSERT_TRUE(client_.waitForInFlight(10.0));
  EXPECT_THAT(responses, IsEmpty()) << "completed, but must wait for deliverCompleted";
  EXPECT_TRUE(client_.isPending(id));
  EXPECT_EQ(client_.pendingCount(), 1u);

  client_.deliverCompleted();
  ASSERT_EQ(responses.size(), 1u);
  const HttpResponse& response = responses[0];
  EXPECT_TRUE(response.succeeded);
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.body, bytesOf(body));
  EXPECT_EQ(response.errorText, "");
  EXPECT_EQ(response.tag, "List");
  EXPECT_EQ(response.url, server_.url("/goods/goodsinfo?platform=2"));
  EXPECT_EQ(response.id, id);
  EXPECT_EQ(callbackThread, mainThread);
  EXPECT_EQ(captureReleasedOn, mainThread);
  EXPECT_FALSE(client_.isPending(id));
  EXPECT_EQ(client_.pendingCount(), 0u);
  EXPECT_THAT(logs_, IsEmpty()) << "a success logs nothing";

  client_.deliverCompleted();
  EXPECT_EQ(responses.size(), 1u) << "delivered once only";

  auto received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, "/goods/goodsinfo");
  EXPECT_EQ(received[0].query, "platform=2");
  EXPECT_EQ(received[0].headers["user-agent"], std::string("Fennerwick/") + FW_VERSION);
}

TEST_F(HttpClientTest, SucceedsOnlyFor2xxAndKeepsTheBodyOfErrorStatuses) {
  struct Case {
    int status;
    bool succeeded;
  };
  const Case cases[] = {{200, true},  {201, true},  {204, true},  {299, true}, {304, false},
                        {400, false}, {404, false}, {500, false}, {503, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // HTTP allows no body in 204 and 304 replies, so those two are served empty. The others carry
    // a text such as "page 404", which must arrive even though the request counts as failed.
    std::string body = c.status == 204 || c.status == 304 ? "" : "page " + std::to_string(c.status);
    server_.serve("/status", HttpReply::text(body, c.status));
    HttpResponse response = fetch(server_.url("/status"));
    EXPECT_EQ(response.succeeded, c.succeeded);
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_EQ(response.bodyText(), body);
    if (c.succeeded) {
      EXPECT_EQ(response.errorText, "");
    } else {
      EXPECT_EQ(response.errorText, "HTTP status " + std::to_string(c.status));
    }
  }
}

TEST_F(HttpClientTest, TransportFailuresAreReportedWithoutABody) {
  RefusingLoopbackPort refusing;
  // The limit of 0.3 seconds lies well below the 3 second delay of "/slow", so that case ends by
  // timeout. It applies to the other cases too, which are answered without a scripted delay.
  client_.setTimeout(0.3);
  client_.setMaxRedirects(3);

  HttpReply slow = HttpReply::text("too late");
  slow.delay = 3s;
  server_.serve("/slow", slow);
  HttpReply cut = HttpReply::text(std::string(5000, 'x'));
  cut.cutAfterBytes = 1200;
  server_.serve("/cut", cut);
  server_.redirect("/to-file", "file:///etc/passwd");
  server_.redirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(server_.port()) + "/x");
  server_.redirect("/loop", "/loop");

  struct Case {
    std::string name;
    std::string url;
    std::string error;
    long status;
  };
  // The status is the last one received before the failure. The slow and the refused request never
  // get a status line and report 0. The cut one has its 200 before the body stops at 1200 of 5000
  // bytes, and the redirect cases keep the 302 that could not be followed.
  const Case cases[] = {
      {"slow server past the total timeout", server_.url("/slow"), "Timeout was reached", 0},
      {"connection cut before the announced length", server_.url("/cut"),
       "Transferred a partial file", 200},
      {"connection refused", refusing.url("/"), "Couldn't connect to server", 0},
      {"redirect to a file address", server_.url("/to-file"), "Unsupported protocol", 302},
      {"redirect to an ftp address", server_.url("/to-ftp"), "Unsupported protocol", 302},
      {"endless redirects", server_.url("/loop"), "Number of redirects hit maximum amount", 302},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, because the check below wants exactly one log line per failure.
    logs_.clear();
    HttpResponse response = fetch(c.url);
    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.errorText, c.error);
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_THAT(response.body, IsEmpty()) << "a failed transfer hands over nothing";
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_THAT(logs_[0], HasSubstr(c.url));
    EXPECT_THAT(logs_[0], HasSubstr(c.error));
  }
  // Redirects were followed up to the limit: the first request and three more.
  EXPECT_EQ(server_.receivedCount("/loop"), 4u);
}

TEST_F(HttpClientTest, BodyOverTheCapFailsWhetherOrNotItsLengthIsAnnounced) {
  constexpr std::size_t kCap = 1000;
  // The cap is inclusive: 1000 bytes pass and 1001 fail. With an announced length the client could
  // refuse from the header alone; without one it can only notice while the bytes arrive, so both
  // forms are tried on each side of the limit.
  client_.setMaxBodyBytes(kCap);
  struct Case {
    std::size_t size;
    bool announced;
  };
  const Case cases[] = {{0, true},    {999, true},   {1000, true},  {1001, true},   {200000, true},
                        {999, false}, {1000, false}, {1001, false}, {200000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.announced ? " announced" : " unannounced"));
    HttpReply reply = HttpReply::text(std::string(c.size, 'b'));
    reply.omitContentLength = !c.announced;
    server_.serve("/big", reply);
    HttpResponse response = fetch(server_.url("/big"));
    if (c.size <= kCap) {
      EXPECT_TRUE(response.succeeded) << response.errorText;
      EXPECT_EQ(response.body.size(), c.size);
    } else {
      EXPECT_FALSE(response.succeeded);
      EXPECT_EQ(response.errorText, "response body exceeds the limit of 1000 bytes");
      EXPECT_THAT(response.body, IsEmpty());
    }
  }
}

TEST_F(HttpClientTest, FollowsRedirectsBetweenLoopbackPaths) {
  server_.serve("/new", HttpReply::text("moved here"));
  struct Case {
    int status;
    std::string location;
  };
  // The targets cover an absolute path, a full address and a relative one: "new" resolved against
  // "/old" gives "/new". The query "x=1" belongs to the old address and must not be carried over
  // to the new one.
  const Case cases[] = {{301, "/new"},
                        {302, server_.url("/new")},
                        {303, "/new"},
                        {307, "new"},
                        {308, server_.url("/new")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " to " << c.location);
    // The server's record builds up across requests, so it is emptied for the two-element check
    // below to see this case alone.
    server_.clearReceived();
    server_.redirect("/old", c.location, c.status);
    HttpResponse response = fetch(server_.url("/old?x=1"));
    EXPECT_TRUE(response.succeeded) << response.errorText;
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.bodyText(), "moved here");
    EXPECT_EQ(response.url, server_.url("/old?x=1")) << "the address as it was sent";
    EXPECT_THAT(server_.receivedTargets(), ElementsAre("/old?x=1", "/new"));
  }
}

TEST_F(HttpClientTest, RefusesAddressesThatAreNotHttpThroughTheCompletion) {
  const std::string refused[] = {"ftp://127.0.0.1:" + std::to_string(server_.port()) + "/x",
                                 "file:///etc/passwd",
                                 "gopher://127.0.0.1/",
                                 "javascript:alert(1)",
                                 "127.0.0.1:" + std::to_string(server_.port()) + "/ok",
                                 "not a url",
                                 ""};
  std::vector<HttpRequestInfo> announced;
  client_.addListener([&](const HttpRequestInfo& info) { announced.push_back(info); });
  for (const std::string& url : refused) {
    SCOPED_TRACE(url);
    delivered_.clear();
    HttpRequestId id = get(url, "bad");
    // A refused address takes the same path as a finished transfer. The id is pending straight
    // after send(), nothing is in flight, and the call-back waits for deliverCompleted(). Callers
    // thus need no separate handling for a refusal.
    EXPECT_THAT(delivered_, IsEmpty()) << "never inside send()";
    EXPECT_TRUE(client_.isPending(id));
    EXPECT_TRUE(client_.waitForInFlight(0)) << "nothing reaches the worker";
    client_.deliverCompleted();
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_FALSE(delivered_[0].succeeded);
    EXPECT_EQ(delivered_[0].statusCode, 0);
    EXPECT_EQ(delivered_[0].tag, "bad");
    EXPECT_EQ(delivered_[0].url, url);
    EXPECT_FALSE(delivered_[0].errorText.empty());
  }
  // Compared before the two fetches below, because the listener is still registered and would
  // count those as well.
  EXPECT_EQ(announced.size(), std::size(refused)) << "listeners hear of refused requests too";
  EXPECT_THAT(server_.received(), IsEmpty());

  // The scheme is not case-sensitive, and https is attempted (this plain server cannot speak
  // TLS, so it fails, but not as a refused scheme).
  server_.serve("/ok", HttpReply::text("fine"));
  HttpResponse upper = fetch("HTTP://127.0.0.1:" + std::to_string(server_.port()) + "/ok");
  EXPECT_TRUE(upper.succeeded) << upper.errorText;
  HttpResponse secure = fetch("https://127.0.0.1:" + std::to_string(server_.port()) + "/ok");
  EXPECT_FALSE(secure.succeeded);
  EXPECT_THAT(secure.errorText, testing::Not(HasSubstr("scheme")));
}

TEST_F(HttpClientTest, RunsRequestsOneAtATimeAndDeliversThemInOrder) {
  // The first reply is the slowest and the second is immediate. Were the requests run side by
  // side, "/r1" would finish before "/r0" and the order checks and the peak of 1 below would fail.
  const int delays[] = {150, 0, 60, 0, 30};
  for (int i = 0; i < 5; ++i) {
    HttpReply reply = HttpReply::text("body " + std::to_string(i));
    reply.delay = std::chrono::milliseconds(delays[i]);
    server_.serve("/r" + std::to_string(i), reply);
  }
  std::vector<HttpRequestId> ids;
  for (int i = 0; i < 5; ++i)
    ids.push_back(get(server_.url("/r" + std::to_string(i)), "r" + std::to_string(i)));
  EXPECT_EQ(client_.pendingCount(), 5u);
  nextFrame();

  ASSERT_EQ(delivered_.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(delivered_[i].id, ids[i]);
    EXPECT_EQ(delivered_[i].tag, "r" + std::to_string(i));
    EXPECT_EQ(delivered_[i].bodyText(), "body " + std::to_string(i));
  }
  EXPECT_THAT(server_.receivedTargets(), ElementsAre("/r0", "/r1", "/r2", "/r3", "/r4"));
  EXPECT_EQ(server_.peakConcurrentRequests(), 1);
}

TEST_F(HttpClientTest, WaitForInFlightCountsQueuedAndRunningButNotUndelivered) {
  EXPECT_TRUE(client_.waitForInFlight(0)) << "idle before anything is sent";

  HttpReply slow = HttpReply::text("slow");
  slow.delay = 300ms;
  server_.serve("/slow", slow);
  get(server_.url("/slow"), "first");
  get(server_.url("/slow"), "second");

  // 50 ms is shorter than the 300 ms of the first reply alone. Giving up only ends the wait: both
  // requests stay queued or running, and the next call sees them through.
  EXPECT_FALSE(client_.waitForInFlight(0.05)) << "gives up after maxSeconds";
  ASSERT_TRUE(client_.waitForInFlight(10.0));
  EXPECT_EQ(server_.receivedCount("/slow"), 2u) << "returned only after the queued one ran too";
  EXPECT_TRUE(client_.waitForInFlight(0)) << "completions awaiting delivery are not in flight";
  EXPECT_THAT(delivered_, IsEmpty());
  EXPECT_EQ(client_.pendingCount(), 2u);

  client_.deliverCompleted();
  ASSERT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(client_.pendingCount(), 0u);
}

TEST_F(HttpClientTest, RequestsSentByACallbackCompleteInALaterFrame) {
  server_.serve("/a", HttpReply::text("a"));
  server_.serve("/b", HttpReply::text("b"));
  HttpRequest first;
  first.url = server_.url("/a");
  first.onComplete = [this](const HttpResponse& response) {
    delivered_.push_back(response);
    get(server_.url("/b"), "chained");
    // Even once it has completed, it waits for the next deliverCompleted.
    client_.waitForInFlight(10.0);
  };
  client_.send(std::move(first));

  // The call-back sends "/b" and waits for it inside this delivery, so its completion exists
  // before deliverCompleted() returns. It must still be left out, giving one response and one
  // pending request here and the second response in the next frame.
  nextFrame();
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(client_.pendingCount(), 1u);
  nextFrame();
  ASSERT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(delivered_[1].tag, "chained");
  EXPECT_TRUE(delivered_[1].succeeded);
}

TEST_F(HttpClientTest, CallbackThatCancelsEverythingDropsTheRestOfTheBatch) {
  server_.serve("/a", HttpReply::text("a"));
  int later = 0;
  HttpRequest first;
  first.url = server_.url("/a");
  first.onComplete = [this](const HttpResponse& response) {
    delivered_.push_back(response);
    client_.cancelAll();
  };
  client_.send(std::move(first));
  for (int i = 0; i < 3; ++i) {
    HttpRequest next;
    next.url = server_.url("/a");
    next.onComplete = [&](const HttpResponse&) { ++later; };
    client_.send(std::move(next));
  }
  // Waits for all four requests before delivering, so the three later ones are already completed
  // when the first call-back cancels. The second deliverCompleted() below shows that they were
  // dropped and not merely put off.
  nextFrame();
  EXPECT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(client_.pendingCount(), 0u);
  client_.deliverCompleted();
  EXPECT_EQ(later, 0);
}

TEST_F(HttpClientTest, CancelAllAbortsTheTransferInFlightAndTheClientCarriesOn) {
  HttpReply stalled = HttpReply::text("never");
  stalled.delay = 60s;
  server_.serve("/stalled", stalled);
  server_.serve("/ok", HttpReply::text("ok"));
  // Longer than the 60 second stall, so the time limit cannot be what ends the transfer; only
  // cancelAll() can do so within the 10 seconds allowed below.
  client_.setTimeout(120.0);

  int cancelledCalls = 0;
  for (int i = 0; i < 3; ++i) {
    HttpRequest request;
    request.url = server_.url("/stalled");
    request.onComplete = [&](const HttpResponse&) { ++cancelledCalls; };
    client_.send(std::move(request));
  }
  // Until the server has the first request, the transfer is surely in flight.
  for (int i = 0; i < 500 && server_.receivedCount("/stalled") == 0; ++i) {
    // 500 turns of 5 ms bound the wait to roughly 2.5 seconds, after which the ASSERT reports a
    // request that never arrived.
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(server_.receivedCount("/stalled"), 1u);

  auto started = std::chrono::steady_clock::now();
  client_.cancelAll();
  // Not a speed measurement: waiting for the stalled server instead would take a minute.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_EQ(client_.pendingCount(), 0u);
  EXPECT_TRUE(client_.waitForInFlight(0));
  client_.deliverCompleted();
  EXPECT_EQ(cancelledCalls, 0);
  EXPECT_EQ(server_.receivedCount("/stalled"), 1u) << "queued requests were dropped unsent";

  HttpResponse after = fetch(server_.url("/ok"));
  EXPECT_TRUE(after.succeeded) << after.errorText;
}

TEST_F(HttpClientTest, ListenersHearOfEachRequestAsItIsSent) {
  server_.serve("/x", HttpReply::text("x"));
  std::vector<HttpRequestInfo> events;
  int listener = client_.addListener([&](const HttpRequestInfo& info) { events.push_back(info); });

  HttpRequestId first = get(server_.url("/x?platform=2"), "List");
  ASSERT_EQ(events.size(), 1u) << "told inside send(), before any network work";
  HttpRequestId second = get(server_.url("/x"), "0cc175b9c0f1b6a831c399e269772661");
  nextFrame();
  // Removed between two sends, so the third request must leave the event count at two.
  client_.removeListener(listener);
  get(server_.url("/x"), "unheard");
  nextFrame();

  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, first);
  EXPECT_STREQ(kiln::httpMethodName(events[0].method), "GET");
  EXPECT_EQ(events[0].url, server_.url("/x?platform=2"));
  EXPECT_EQ(events[0].tag, "List");
  EXPECT_EQ(events[1].id, second);
  EXPECT_EQ(events[1].tag, "0cc175b9c0f1b6a831c399e269772661");
}

// The engine's own client is a static: leaving the process with a transfer stuck in flight
// must neither hang nor crash.
TEST(HttpClientDeathTest, ExitWithARequestInFlightEndsCleanly) {
  // The threadsafe style runs the test binary afresh for the child, so it does not inherit a fork
  // of a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child must end with code 0. std::exit destroys static objects but not the locals of this
  // block, so the server is still holding back its reply while the process closes down. A
  // call-back run during exit would abort, and a hang would be ended by the alarm signal after 10
  // seconds; neither counts as exiting with 0.
  EXPECT_EXIT(
      {
        LoopbackHttpServer server;
        HttpReply stalled = HttpReply::text("never");
        stalled.delay = 3600s;
        server.serve("/stalled", stalled);
        HttpClient& client = HttpClient::instance();
        client.setTimeout(3600.0);
        HttpRequest request;
        request.url = server.url("/stalled");
        request.onComplete = [](const HttpResponse&) { std::abort(); };
        client.send(std::move(request));
        while (server.receivedCount("/stalled") == 0) std::this_thread::sleep_for(5ms);
        // A hang in the exit path becomes a failure instead of a stuck test run.
        alarm(10);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
