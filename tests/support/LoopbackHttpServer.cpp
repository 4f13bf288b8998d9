/*
 * Runs a small HTTP server on a loopback port for tests. One thread accepts connections and gives
 * each its own thread, which reads a single request, records it, finds a handler by path, sends
 * the reply and closes. The mutex guards the routes, the recorded requests, the counters and the
 * lists of open connections and threads, so a test can add routes and read results while requests
 * run. stop() wakes the blocked threads and joins them before it closes the shared descriptors. A
 * second class holds a port on which connections are refused.
 */
#include "support/LoopbackHttpServer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr std::size_t kMaxRequestHeadBytes = 64 * 1024;

const char* reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    // The status line still gets some text when a test uses a code not listed here.
    default:
      return "Status";
  }
}

std::string lowerCase(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// Writes everything unless the peer has gone; never raises SIGPIPE.
bool sendAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t sent = ::send(fd, data, length, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    // send may take only part of the data: if 4096 of 10000 bytes go out, the next round sends the
    // remaining 5904.
    data += sent;
    length -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Blocks until the head is complete. Returns nothing if the peer closes, the read times out, the
// head grows too long or the request line lacks its two spaces.
std::optional<ReceivedHttpRequest> readRequest(int fd) {
  std::string data;
  char buffer[4096];
  std::size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    // Tested between reads, so the data can reach 65536 + 4096 = 69632 bytes before the request is
    // refused.
    if (data.size() > kMaxRequestHeadBytes) return std::nullopt;
    // Not HTTP at all (a TLS hello, say): hang up at once rather than wait for a blank line.
    if (!data.empty() && !std::isupper(static_cast<unsigned char>(data[0]))) return std::nullopt;
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    data.append(buffer, static_cast<std::size_t>(got));
  }

  ReceivedHttpRequest request;
  // The view ends before the blank line, so the last header has no line break after it and the
  // header loop ends there. It points into data, which must not change while the view is in use.
  std::string_view head(data.data(), headEnd);
  std::size_t lineEnd = head.find("\r\n");
  std::string_view requestLine = head.substr(0, lineEnd);
  std::size_t firstSpace = requestLine.find(' ');
  // If there is no first space, npos + 1 wraps to 0 and this search finds nothing either; the
  // check below covers both cases.
  std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
  if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) {
    return std::nullopt;
  }
  request.method = std::string(requestLine.substr(0, firstSpace));
  // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
  // position 4, "/a?b=1". It then splits into path "/a" and query "b=1".
  request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
  std::size_t question = request.target.find('?');
  request.path = request.target.substr(0, question);
  if (question != std::string::npos) request.query = request.target.substr(question + 1);

  while (lineEnd != std::string_view::npos) {
    // lineEnd stands on the break that ends the previous line, so + 2 steps to the start of the
    // next one.
    std::size_t next = head.find("\r\n", lineEnd + 2);
    std::string_view line = head.substr(
        lineEnd + 2, next == std::string_view::npos ? std::string_view::npos : next - lineEnd - 2);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      // Names are stored in lower case so that lookups do not depend on the client's spelling. A
      // repeated header keeps its last value.
      request.headers[lowerCase(std::string(line.substr(0, colon)))] = trim(line.substr(colon + 1));
    }
    lineEnd = next;
  }

  // Read and drop a request body, so that closing the socket does not reset the connection.
  std::size_t bodyLength = 0;
  if (auto found = request.headers.find("content-length"); found != request.headers.end()) {
    bodyLength = std::strtoul(found->second.c_str(), nullptr, 10);
  }
  // Part of the body may have arrived with the head: with 120 bytes read and headEnd at 96, 20
  // body bytes are already here.
  std::size_t haveBody = data.size() - (headEnd + 4);
  while (haveBody < bodyLength) {
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    // A body that stops short does not reject the request; it is returned as read so far.
    if (got <= 0) break;
    haveBody += static_cast<std::size_t>(got);
  }
  return request;
}

sockaddr_in loopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binds a new socket to an ephemeral loopback port; returns the socket and its port.
std::pair<int, std::uint16_t> bindEphemeral() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {-1, 0};
  // Port 0 lets the system choose a free port, and getsockname then reads the chosen one back into
  // address.
  sockaddr_in address = loopbackAddress(0);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return {-1, 0};
  }
  return {fd, ntohs(address.sin_port)};
}

}  // namespace

HttpReply HttpReply::text(std::string body, int status) {
  HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

HttpReply HttpReply::redirect(std::string location, int status) {
  HttpReply reply;
  reply.status = status;
  reply.headers.emplace_back("Location", std::move(location));
  return reply;
}

LoopbackHttpServer::LoopbackHttpServer() {
  auto [fd, port] = bindEphemeral();
  if (fd < 0 || ::listen(fd, 64) != 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "LoopbackHttpServer: cannot listen: %s\n", std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return;
  }
  listenFd_ = fd;
  port_ = port;
  // Started last, because the loop reads listenFd_ and wakeFds_ without the lock.
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop();
}

std::string LoopbackHttpServer::url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

void LoopbackHttpServer::serve(const std::string& path, HttpReply reply) {
  serve(path, [reply](const ReceivedHttpRequest&) { return reply; });
}

void LoopbackHttpServer::serve(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier handler for the same path. A request that has already looked up its
  // handler keeps the old copy.
  routes_[path] = std::move(handler);
}

void LoopbackHttpServer::redirect(const std::string& path, const std::string& location,
                                  int status) {
  serve(path, HttpReply::redirect(location, status));
}

std::vector<ReceivedHttpRequest> LoopbackHttpServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> LoopbackHttpServer::receivedTargets() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> targets;
  for (const auto& request : received_) targets.push_back(request.target);
  return targets;
}

// Compares the path without its query, so a request for "/a?x=1" counts towards "/a".
std::size_t LoopbackHttpServer::receivedCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(received_.begin(), received_.end(),
                    [&](const ReceivedHttpRequest& request) { return request.path == path; }));
}

void LoopbackHttpServer::clearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
  // Requests still in progress stay counted, so the new peak starts from them and not from zero.
  peakRequests_ = activeRequests_;
}

int LoopbackHttpServer::peakConcurrentRequests() const {
  std::lock_guard lock(mutex_);
  return peakRequests_;
}

// Must not be called from a handler, since it joins the thread that the handler runs on. A
// repeated call returns at once.
void LoopbackHttpServer::stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    // Set under the lock, so the accept loop either has its connection in the list shut down below
    // or sees the flag and closes it itself.
    stopping_ = true;
    // Wakes connection threads blocked reading from a client that never finishes.
    for (int fd : openConnections_) ::shutdown(fd, SHUT_RDWR);
  }
  stopped_.notify_all();
  if (wakeFds_[1] >= 0) {
    char byte = 0;
    // The accept thread polls without a timeout, and this byte wakes it. Nobody reads the byte, so
    // the pipe stays readable.
    [[maybe_unused]] ssize_t ignored = ::write(wakeFds_[1], &byte, 1);
  }
  if (acceptThread_.joinable()) acceptThread_.join();
  {
    // The accept thread has ended, so no thread is added after this.
    std::lock_guard lock(mutex_);
    threads.swap(connectionThreads_);
  }
  // Joined without the lock, because each connection thread needs it in finish() before it can
  // end.
  for (auto& thread : threads) thread.join();
  // Closed only after the joins, so no thread can still be using these descriptors.
  for (int* fd : {&listenFd_, &wakeFds_[0], &wakeFds_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void LoopbackHttpServer::acceptLoop() {
  for (;;) {
    pollfd watched[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the listening socket, so stopping wins over a connection that is waiting.
    if (watched[1].revents != 0) return;
    if ((watched[0].revents & POLLIN) == 0) continue;
    int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;

    // Held until the descriptor and its thread are both listed; the new thread's finish() needs
    // the same lock, so it cannot remove the entry before it exists.
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(connection);
      return;
    }
    openConnections_.push_back(connection);
    connectionThreads_.emplace_back([this, connection] { answer(connection); });
  }
}

void LoopbackHttpServer::answer(int connection) {
  // A client that connects and never sends a whole request must not hold the thread forever.
  timeval readTimeout{5, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &readTimeout, sizeof readTimeout);

  auto finish = [&] {
    // Removal and close happen under one lock, so stop() cannot shut down a descriptor number that
    // has been closed and given to something else.
    std::lock_guard lock(mutex_);
    openConnections_.erase(
        std::remove(openConnections_.begin(), openConnections_.end(), connection),
        openConnections_.end());
    ::close(connection);
  };

  std::optional<ReceivedHttpRequest> request = readRequest(connection);
  if (!request) {
    finish();
    return;
  }

  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // Recorded before any reply is sent, so a client that has its reply can count on finding its
    // request in received(). Paths without a route are recorded too.
    received_.push_back(*request);
    peakRequests_ = std::max(peakRequests_, ++activeRequests_);
    if (auto found = routes_.find(request->path); found != routes_.end()) handler = found->second;
  }
  // The handler is a copy and runs without the lock, so it may call the server's own accessors,
  // but handlers for several connections can run at the same time.
  HttpReply reply = handler ? handler(*request) : HttpReply::text("no route", 404);

  bool interrupted = false;
  {
    std::unique_lock lock(mutex_);
    if (reply.delay.count() > 0) {
      // The wait releases the lock, so other requests go on meanwhile. It gives true when stop()
      // ends the delay, and then no reply is sent.
      interrupted = stopped_.wait_for(lock, reply.delay, [this] { return stopping_; });
    }
    // Counted down before the reply goes out: the client cannot start its next request before
    // it has read this one's reply, so one-at-a-time clients never show up as two.
    --activeRequests_;
  }
  if (interrupted) {
    finish();
    return;
  }

  std::string head =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  // Without this header the client can tell the end of the body only by the closing of the
  // connection.
  if (!reply.omitContentLength) {
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";

  std::size_t bodyBytes = reply.body.size();
  // The header above still gives the full size: a body of 100 bytes cut after 40 announces 100 and
  // then ends early, which the client sees as a broken transfer.
  if (reply.cutAfterBytes) bodyBytes = std::min(bodyBytes, *reply.cutAfterBytes);
  if (sendAll(connection, head.data(), head.size())) {
    sendAll(connection, reply.body.data(), bodyBytes);
  }
  ::shutdown(connection, SHUT_WR);
  finish();
}

RefusingLoopbackPort::RefusingLoopbackPort() {
  // The socket is bound but never listens, so connecting to it is refused. Keeping it open until
  // the destructor reserves the port.
  auto [fd, port] = bindEphemeral();
  fd_ = fd;
  port_ = port;
}

RefusingLoopbackPort::~RefusingLoopbackPort() {
  if (fd_ >= 0) ::close(fd_);
}

std::string RefusingLoopbackPort::url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

}  // namespace testsupport
