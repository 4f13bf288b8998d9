// The HTTP client's transfers through curl, on one worker thread.
#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "net/CurlLibrary.h"
#include "net/HttpClient.h"

namespace kiln {

namespace {

constexpr const char* kAllowedProtocols = "http,https";

long toMilliseconds(double seconds) {
  return std::max(1L, static_cast<long>(seconds * 1000.0 + 0.5));
}

struct BodySink {
  std::vector<std::uint8_t> bytes;
  std::size_t limit = 0;
  bool overLimit = false;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  std::size_t length = size * count;
  if (sink->bytes.size() + length > sink->limit) {
    sink->overLimit = true;
    return 0;  // anything but `length` makes curl abort the transfer
  }
  sink->bytes.insert(sink->bytes.end(), data, data + length);
  return length;
}

}  // namespace

void HttpClient::startTransfers() {
  if (!worker_.joinable()) {
    // Without libcurl every transfer fails (perform() says so); the worker still delivers them.
    if (const CurlLibrary* curl = CurlLibrary::system()) transfer_ = curl->multiInit();
    worker_ = std::thread([this] { runWorker(); });
  }
  workAvailable_.notify_one();
}

void HttpClient::stopTransfers() {
  workAvailable_.notify_all();
  // transfer_ is only ever set once libcurl is loaded.
  const CurlLibrary* curl = transfer_ ? CurlLibrary::system() : nullptr;
  if (transfer_) curl->multiWakeup(static_cast<CURLM*>(transfer_));
  if (worker_.joinable()) worker_.join();
  if (transfer_) {
    curl->multiCleanup(static_cast<CURLM*>(transfer_));
    transfer_ = nullptr;
  }
}

bool HttpClient::waitForInFlight(double maxSeconds) {
  std::unique_lock lock(mutex_);
  auto idle = [this] { return queue_.empty() && !transferring_; };
  if (maxSeconds <= 0) return idle();
  return becameIdle_.wait_for(lock, std::chrono::duration<double>(maxSeconds), idle);
}

void HttpClient::runWorker() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      workAvailable_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      transferring_ = true;
    }

    HttpResponse response = perform(job);

    std::lock_guard lock(mutex_);
    // A cancelled transfer's result is dropped with everything else.
    if (stopping_) return;
    completed_.push_back(std::move(response));
    transferring_ = false;
    if (queue_.empty()) becameIdle_.notify_all();
  }
}

HttpResponse HttpClient::perform(const Job& job) {
  HttpResponse response;
  response.id = job.id;
  response.tag = job.tag;
  response.url = job.url;

  auto* multi = static_cast<CURLM*>(transfer_);
  const CurlLibrary* curl = multi ? CurlLibrary::system() : nullptr;
  CURL* easy = curl ? curl->easyInit() : nullptr;
  if (!easy) {
    response.errorText = "could not start the transfer";
    return response;
  }

  BodySink sink;
  sink.limit = job.limits.maxBodyBytes;
  curl->easySetopt(easy, CURLOPT_URL, job.url.c_str());
  curl->easySetopt(easy, CURLOPT_HTTPGET, 1L);
  curl->easySetopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  curl->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl->easySetopt(easy, CURLOPT_MAXREDIRS, job.limits.maxRedirects);
  curl->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   toMilliseconds(job.limits.connectTimeoutSeconds));
  curl->easySetopt(easy, CURLOPT_TIMEOUT_MS, toMilliseconds(job.limits.timeoutSeconds));
  // Signals would reach whichever thread the process picks; timeouts must not rely on them.
  curl->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl->easySetopt(easy, CURLOPT_USERAGENT, job.limits.userAgent.c_str());
  // Refuses an announced length over the cap before any of the body arrives; bodies of
  // unannounced length are caught by the sink.
  constexpr auto kLargestLength = static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max());
  curl->easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min(job.limits.maxBodyBytes, kLargestLength)));
  curl->easySetopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl->easySetopt(easy, CURLOPT_WRITEDATA, &sink);

  // The multi interface lets cancelAll() wake the worker at once instead of waiting for a
  // slow server.
  CURLcode result = CURLE_OK;
  bool finished = false;
  curl->multiAddHandle(multi, easy);
  for (;;) {
    int running = 0;
    if (curl->multiPerform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = curl->multiInfoRead(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
          result = message->data.result;
          finished = true;
        }
      }
      if (!finished) result = CURLE_FAILED_INIT;
      break;
    }
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
    }
    curl->multiPoll(multi, nullptr, 0, 1000, nullptr);
  }

  long status = 0;
  curl->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl->multiRemoveHandle(multi, easy);
  curl->easyCleanup(easy);

  response.statusCode = status;
  if (result == CURLE_OK) {
    response.body = std::move(sink.bytes);
    response.succeeded = status >= 200 && status < 300;
    if (!response.succeeded) response.errorText = format("HTTP status %ld", status);
  } else if (sink.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
    response.errorText = bodyTooLargeText(job.limits.maxBodyBytes);
  } else {
    // curl's own error buffer names ports and elapsed milliseconds; the plain text of the
    // code reads the same on every run.
    response.errorText = curl->easyStrerror(result);
  }
  return response;
}

}  // namespace kiln
