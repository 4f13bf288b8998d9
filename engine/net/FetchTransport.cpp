// The HTTP client's transfers through the browser's fetch, on the main thread: the browser
// does the network work and calls back between frames, so no worker thread is needed. The
// same limits hold as with curl: one transfer at a time, a timeout, a body cap (checked
// against the announced length first, then as the body streams in), http and https only,
// redirects followed (the browser follows them only to http and https).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "net/HttpClient.h"

namespace {

// Starts a GET; the page calls fw_http_finished exactly once for it unless fw_http_abort
// comes first. outcome: 0 done, 1 body over the cap, 2 timed out, 3 network failure.
// clang-format off
EM_JS(void, fw_http_start,
      (double client, double id, const char* url, double maxBytes, double timeoutMs), {
        const target = UTF8ToString(url);
        const controller = new AbortController();
        const transfers = Module.fwHttpTransfers || (Module.fwHttpTransfers = new Map());
        let timedOut = false;
        const timer = setTimeout(() =>
                                      {
                                        timedOut = true;
                                        controller.abort();
                                      },
                                 timeoutMs);
        transfers.set(id, controller);
        const finish = (outcome, status, bytes) => {
          clearTimeout(timer);
          if (transfers.get(id) !== controller) return;  // aborted by the client
          transfers.delete(id);
          let pointer = 0;
          if (bytes && bytes.length) {
            pointer = _malloc(bytes.length);
            HEAPU8.set(bytes, pointer);
          }
          Module._fw_http_finished(client, id, outcome, status, pointer, bytes ? bytes.length : 0);
        };
        (async() => {
          let status = 0;
          try {
            const response = await fetch(target, {
              method : "GET",
              redirect : "follow",
              signal : controller.signal,
              credentials : "omit",
              cache : "no-store"
            });
            status = response.status;
            const announced = Number(response.headers.get("Content-Length"));
            if (announced > maxBytes) {
              controller.abort();
              finish(1, status, null);
              return;
            }
            const chunks = [];
            let total = 0;
            if (response.body) {
              const reader = response.body.getReader();
              for (;;) {
                const part = await reader.read();
                if (part.done) break;
                total += part.value.length;
                if (total > maxBytes) {
                  controller.abort();
                  finish(1, status, null);
                  return;
                }
                chunks.push(part.value);
              }
            }
            const body = new Uint8Array(total);
            let at = 0;
            for (const chunk of chunks) {
              body.set(chunk, at);
              at += chunk.length;
            }
            finish(0, status, body);
          } catch (e) {
            finish(timedOut ? 2 : 3, 0, null);
          }
        })();
      });

EM_JS(void, fw_http_abort, (double id), {
  const transfers = Module.fwHttpTransfers;
  if (!transfers) return;
  const controller = transfers.get(id);
  if (controller) {
    transfers.delete(id);
    controller.abort();
  }
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void fw_http_finished(double client, double id, int outcome,
                                                      int status, std::uint8_t* body, int length) {
  using Outcome = kiln::HttpClient::TransferOutcome;
  std::vector<std::uint8_t> bytes;
  if (body && length > 0) bytes.assign(body, body + length);
  std::free(body);
  auto* self = reinterpret_cast<kiln::HttpClient*>(static_cast<std::uintptr_t>(client));
  Outcome kind = outcome == 0   ? Outcome::Done
                 : outcome == 1 ? Outcome::BodyTooLarge
                 : outcome == 2 ? Outcome::TimedOut
                                : Outcome::Failed;
  self->transferFinished(static_cast<kiln::HttpRequestId>(id), kind, status, std::move(bytes));
}

namespace kiln {

void HttpClient::startTransfers() {
  std::lock_guard lock(mutex_);
  if (inFlight_.id != kInvalidHttpRequestId || queue_.empty() || stopping_) return;
  inFlight_ = std::move(queue_.front());
  queue_.pop_front();
  transferring_ = true;
  fw_http_start(static_cast<double>(reinterpret_cast<std::uintptr_t>(this)),
                static_cast<double>(inFlight_.id), inFlight_.url.c_str(),
                static_cast<double>(inFlight_.limits.maxBodyBytes),
                inFlight_.limits.timeoutSeconds * 1000.0);
}

void HttpClient::stopTransfers() {
  if (inFlight_.id != kInvalidHttpRequestId) fw_http_abort(static_cast<double>(inFlight_.id));
  inFlight_ = Job{};
  transferring_ = false;
}

void HttpClient::transferFinished(HttpRequestId id, TransferOutcome outcome, long status,
                                  std::vector<std::uint8_t> body) {
  {
    std::lock_guard lock(mutex_);
    if (id == kInvalidHttpRequestId || id != inFlight_.id) return;
    HttpResponse response;
    response.id = id;
    response.tag = std::move(inFlight_.tag);
    response.url = std::move(inFlight_.url);
    response.statusCode = status;
    switch (outcome) {
      case TransferOutcome::Done:
        response.body = std::move(body);
        response.succeeded = status >= 200 && status < 300;
        if (!response.succeeded) response.errorText = format("HTTP status %ld", status);
        break;
      case TransferOutcome::BodyTooLarge:
        response.errorText = bodyTooLargeText(inFlight_.limits.maxBodyBytes);
        break;
      case TransferOutcome::TimedOut:
        response.errorText = "Timeout was reached";
        break;
      case TransferOutcome::Failed:
        // The browser does not say why (no server, the page's cross-origin rules, a cut
        // connection), and a page must not learn more than that anyway.
        response.errorText = "network failure";
        break;
    }
    completed_.push_back(std::move(response));
    inFlight_ = Job{};
    transferring_ = false;
  }
  startTransfers();
}

bool HttpClient::waitForInFlight(double /*maxSeconds*/) {
  // The browser cannot block; callers see whether the client is idle now.
  std::lock_guard lock(mutex_);
  return queue_.empty() && !transferring_;
}

}  // namespace kiln
