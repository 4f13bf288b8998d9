#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln {

// Identifies one request for the life of the process; ids are never reused, and 0 is never a
// valid id, so a stale id simply stops being pending.
using HttpRequestId = std::uint64_t;
inline constexpr HttpRequestId kInvalidHttpRequestId = 0;

enum class HttpMethod { Get };

// "GET".
const char* httpMethodName(HttpMethod method);

// What a completion call-back receives. The response is owned by the client and lives only
// for the call; copy what you need to keep.
struct HttpResponse {
  HttpRequestId id = kInvalidHttpRequestId;
  // The transfer completed and the status code is 2xx.
  bool succeeded = false;
  // The last status code received, or 0 when no response arrived.
  long statusCode = 0;
  // The body as received. Kept for error statuses (a 404 page), empty when the transfer
  // itself failed (timeout, cut connection, body over the cap).
  std::vector<std::uint8_t> body;
  // Empty on success; one line saying what went wrong otherwise. The text does not depend on
  // timing, so the same failure always reads the same.
  std::string errorText;
  std::string tag;
  // The address as it was sent, also when redirects were followed.
  std::string url;

  std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

using HttpCompletion = std::function<void(const HttpResponse&)>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Handed back unchanged in the response; the client gives it no meaning.
  std::string tag;
  // Runs on the main thread, inside HttpClient::deliverCompleted. May be empty. The client
  // keeps it on the main thread only, so whatever it captures is also released there.
  HttpCompletion onComplete;
};

// What request listeners are told when a request is sent.
struct HttpRequestInfo {
  HttpRequestId id = kInvalidHttpRequestId;
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::string tag;
};

}  // namespace kiln
