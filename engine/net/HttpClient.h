#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "base/Listeners.h"
#include "net/HttpRequest.h"

namespace kiln {

// The engine's HTTP client.
//
// Requests run one at a time, first sent first, on a single worker thread that starts with
// the first request (in the browser, through its fetch, with no thread). Completions wait in a
// queue until the engine calls deliverCompleted() at the start of a frame, so every call-back runs
// on the main thread, in the order the requests were sent. Only http and https addresses are
// fetched, redirects included; anything else fails through the same completion path, never
// synchronously inside send().
//
// Call it from the main thread only. Failures log one line when they are delivered, so log
// lines stay in frame order whatever the network's timing.
class HttpClient {
 public:
  static constexpr double kDefaultConnectTimeoutSeconds = 10.0;
  static constexpr double kDefaultTimeoutSeconds = 30.0;
  static constexpr std::size_t kDefaultMaxBodyBytes = 8u << 20;
  static constexpr long kDefaultMaxRedirects = 5;
  // The runtime sets the application's own ("Name/version") from its configuration.
  static constexpr const char* kDefaultUserAgent = "kiln";

  // The running engine's client. Other instances are independent (tests make their own).
  static HttpClient& instance();

  HttpClient();
  // Same as shutdown(): aborts what is in flight and joins the worker. Never blocks on the
  // network, so it is safe at process exit.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Tells the listeners, queues the request and returns its id.
  HttpRequestId send(HttpRequest request);

  // Runs the call-backs of every request that had completed when the call began. Requests
  // sent by those call-backs complete in a later call. A call-back may call cancelAll(); the
  // completions not yet run are then dropped.
  void deliverCompleted();

  // Completions delivered so far (a host that stores downloads watches it).
  std::uint64_t deliveredCount() const { return deliveredCount_; }
  // Requests sent and not yet delivered (queued, in flight or completed and waiting).
  std::size_t pendingCount() const;
  bool isPending(HttpRequestId id) const;

  // Blocks until the worker has nothing queued or in flight, or maxSeconds have passed.
  // Completed requests waiting for deliverCompleted() do not count. Returns true when idle.
  // A headless frame uses this so that network latency takes no virtual time. The browser
  // cannot block: there it only says whether the client is idle now.
  bool waitForInFlight(double maxSeconds);

  // Drops every queued request and every undelivered completion (their call-backs never run),
  // aborts the transfer in flight and joins the worker. The next send() starts a new worker.
  void cancelAll();
  // The engine's end: the same as cancelAll().
  void shutdown() { cancelAll(); }

  // Limits apply to requests sent after the change. Times in seconds (at least 1 ms).
  void setConnectTimeout(double seconds);
  void setTimeout(double seconds);
  // A body longer than this fails the request ("response body exceeds ..."), and none of it
  // is handed over.
  void setMaxBodyBytes(std::size_t bytes);
  void setMaxRedirects(long redirects);
  double connectTimeout() const { return limits_.connectTimeoutSeconds; }
  double timeout() const { return limits_.timeoutSeconds; }
  std::size_t maxBodyBytes() const { return limits_.maxBodyBytes; }
  long maxRedirects() const { return limits_.maxRedirects; }
  // Sent with every request made after the change.
  void setUserAgent(std::string agent) { limits_.userAgent = std::move(agent); }
  const std::string& userAgent() const { return limits_.userAgent; }

  using RequestListener = std::function<void(const HttpRequestInfo&)>;
  // Told of every request as it is sent, refused addresses included. Returns an id for
  // removeListener.
  int addListener(RequestListener listener);
  void removeListener(int id);

  // For the browser's fetch call-back only: how a transfer ended. The result is handed over
  // for delivery and the next transfer starts. A stale id (cancelled) is ignored.
  enum class TransferOutcome { Done, BodyTooLarge, TimedOut, Failed };
  void transferFinished(HttpRequestId id, TransferOutcome outcome, long status,
                        std::vector<std::uint8_t> body);

 private:
  struct Limits {
    double connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
    double timeoutSeconds = kDefaultTimeoutSeconds;
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    long maxRedirects = kDefaultMaxRedirects;
    std::string userAgent = kDefaultUserAgent;
  };
  struct Job {
    HttpRequestId id;
    HttpMethod method;
    std::string url;
    std::string tag;
    Limits limits;
  };

  // The transfer side, one per build: curl on a worker thread (CurlTransport.cpp) or the
  // browser's fetch on the main thread (FetchTransport.cpp). startTransfers() runs after a
  // job is queued; stopTransfers() aborts what is in flight and returns when nothing of it
  // can still complete.
  void startTransfers();
  void stopTransfers();
  void runWorker();
  HttpResponse perform(const Job& job);
  static std::string bodyTooLargeText(std::size_t limit);

  Limits limits_;
  HttpRequestId lastId_ = 0;
  std::uint64_t deliveredCount_ = 0;  // main thread only

  mutable std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::condition_variable becameIdle_;
  std::deque<Job> queue_;
  bool transferring_ = false;
  bool stopping_ = false;
  std::deque<HttpResponse> completed_;
  // Call-backs stay here, on the main thread's side, until delivered or dropped: the worker
  // never holds (or destroys) anything the game captured.
  std::unordered_map<HttpRequestId, HttpCompletion> pending_;
  std::thread worker_;
  // The worker's curl multi handle, woken by cancelAll(); in the browser, the id of the fetch
  // in flight (0: none).
  void* transfer_ = nullptr;
  Job inFlight_{};  // browser: the job being fetched (id 0: none)

  Listeners<const HttpRequestInfo&> listeners_;
};

}  // namespace kiln
