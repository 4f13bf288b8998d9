/*
 * Takes requests on the main thread, passes them to the transfer side through a mutex-guarded
 * queue, and runs their call-backs when the engine asks. A sent request splits in two: its
 * call-back waits in pending_ under its id, while its data goes through queue_, or straight to
 * completed_ if the address is refused. deliverCompleted() joins the two again by id, and
 * cancelAll() empties both sides.
 */
#include "net/HttpClient.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/Service.h"
#include "net/HttpAddress.h"

namespace kiln {

const char* httpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
  }
  return "GET";
}

HttpClient& HttpClient::instance() {
  return Service<HttpClient>::get("HttpClient");
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  cancelAll();
}

HttpRequestId HttpClient::send(HttpRequest request) {
  // Incremented first, so the first request gets 1 and 0 stays the invalid id.
  HttpRequestId id = ++lastId_;

  // Listeners hear of the request before any network work starts.
  listeners_.notify(HttpRequestInfo{id, request.method, request.url, request.tag});

  // Worked out while request.url still holds the address; both branches below move it away.
  std::string refusal = httpAddressRefusal(request.url);
  const bool refused = !refusal.empty();
  {
    std::lock_guard lock(mutex_);
    pending_.emplace(id, std::move(request.onComplete));
    if (refused) {
      HttpResponse response;
      response.id = id;
      response.errorText = std::move(refusal);
      response.tag = std::move(request.tag);
      response.url = std::move(request.url);
      completed_.push_back(std::move(response));
    } else {
      // The job takes its own copy of limits_, so a later setter call leaves it as it was sent.
      queue_.push_back(
          Job{id, request.method, std::move(request.url), std::move(request.tag), limits_});
    }
  }
  if (!refused) startTransfers();
  return id;
}

void HttpClient::deliverCompleted() {
  std::deque<HttpResponse> batch;
  {
    std::lock_guard lock(mutex_);
    // The swap keeps the lock short; anything that finishes during the call-backs lands in the
    // emptied queue.
    batch.swap(completed_);
  }
  for (HttpResponse& response : batch) {
    HttpCompletion completion;
    {
      std::lock_guard lock(mutex_);
      auto found = pending_.find(response.id);
      // Gone when a call-back earlier in this batch cancelled everything.
      if (found == pending_.end()) continue;
      // Moved out and erased before it runs, with the lock released, so a call-back can call
      // send(), cancelAll() or isPending() without deadlocking, and finds its own id no longer
      // pending.
      completion = std::move(found->second);
      pending_.erase(found);
    }
    ++deliveredCount_;
    if (!response.succeeded) {
      log("HTTP GET %s failed: %s", response.url.c_str(), response.errorText.c_str());
    }
    if (completion) completion(response);
  }
}

std::string HttpClient::bodyTooLargeText(std::size_t limit) {
  return format("response body exceeds the limit of %zu bytes", limit);
}

std::size_t HttpClient::pendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

bool HttpClient::isPending(HttpRequestId id) const {
  std::lock_guard lock(mutex_);
  return pending_.count(id) != 0;
}

void HttpClient::cancelAll() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  stopTransfers();

  std::unordered_map<HttpRequestId, HttpCompletion> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
    transferring_ = false;
    // Cleared only after stopTransfers(), since a transfer may still complete until that returns.
    completed_.clear();
    dropped.swap(pending_);
  }
  becameIdle_.notify_all();
  // `dropped` goes here, outside the lock, in case a captured object's destructor calls back
  // into the client.
}

void HttpClient::setConnectTimeout(double seconds) {
  limits_.connectTimeoutSeconds = seconds;
}
void HttpClient::setTimeout(double seconds) {
  limits_.timeoutSeconds = seconds;
}
void HttpClient::setMaxBodyBytes(std::size_t bytes) {
  limits_.maxBodyBytes = bytes;
}
void HttpClient::setMaxRedirects(long redirects) {
  limits_.maxRedirects = std::max(0L, redirects);
}

int HttpClient::addListener(RequestListener listener) {
  return listeners_.add(std::move(listener));
}

void HttpClient::removeListener(int id) {
  listeners_.remove(id);
}

}  // namespace kiln
