#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// One request as the server received it.
struct ReceivedHttpRequest {
  std::string method;
  std::string target;  // path and query as sent: "/goods/goodsinfo?platform=2"
  std::string path;    // "/goods/goodsinfo"
  std::string query;   // "platform=2" (empty when there is none)
  // Header names in lower case.
  std::map<std::string, std::string> headers;
};

// How the server answers one request.
struct HttpReply {
  int status = 200;
  std::string body;
  // Sent after the status line, before Content-Length and Connection.
  std::vector<std::pair<std::string, std::string>> headers;
  // Nothing at all is sent before this has passed (a slow server).
  std::chrono::milliseconds delay{0};
  // Announce the full Content-Length but close the connection after this many body bytes
  // (a cut download).
  std::optional<std::size_t> cutAfterBytes;
  // Send no Content-Length: the body ends when the connection closes.
  bool omitContentLength = false;

  static HttpReply text(std::string body, int status = 200);
  static HttpReply redirect(std::string location, int status = 302);
};

// A small HTTP/1.1 server on 127.0.0.1 for tests, on a port the system picks.
//
// It starts listening in the constructor and stops in the destructor (or stop()). Every
// connection is answered on its own thread and closed after one reply. Paths without a route
// get a 404 with the body "no route". Handlers run on the server's threads.
class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpReply(const ReceivedHttpRequest&)>;

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // False when the socket could not be set up (the reason went to standard error).
  bool listening() const { return listenFd_ >= 0; }
  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by pathAndQuery.
  std::string url(const std::string& pathAndQuery = "/") const;

  // Routes match the path exactly, without the query. A later route for a path replaces the
  // earlier one.
  void serve(const std::string& path, HttpReply reply);
  void serve(const std::string& path, Handler handler);
  void redirect(const std::string& path, const std::string& location, int status = 302);

  // Requests in the order they arrived.
  std::vector<ReceivedHttpRequest> received() const;
  std::vector<std::string> receivedTargets() const;
  std::size_t receivedCount(const std::string& path) const;
  void clearReceived();
  // The most requests that were being answered at the same moment (from arrival until the
  // reply is written).
  int peakConcurrentRequests() const;

  // Stops accepting, interrupts delays and joins every thread. Idempotent.
  void stop();

 private:
  void acceptLoop();
  void answer(int connection);

  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::thread acceptThread_;

  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::map<std::string, Handler> routes_;
  std::vector<ReceivedHttpRequest> received_;
  std::vector<std::thread> connectionThreads_;
  std::vector<int> openConnections_;
  int activeRequests_ = 0;
  int peakRequests_ = 0;
};

// A loopback port that is bound but not listening, so connecting to it is refused and no one
// else can take it while this object lives.
class RefusingLoopbackPort {
 public:
  RefusingLoopbackPort();
  ~RefusingLoopbackPort();
  RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
  RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

  std::uint16_t port() const { return port_; }
  std::string url(const std::string& pathAndQuery = "/") const;

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace testsupport
