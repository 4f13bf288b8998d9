#pragma once
// libcurl's entry points, loaded with dlopen on the first transfer: a run that makes no
// request (every headless run without a server to ask) never maps libcurl and the two dozen
// libraries it brings in (TLS, Kerberos, LDAP, SSH...), 9 ms of each start-up.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace kiln {

class CurlLibrary {
 public:
  // The system's libcurl, loaded and globally initialised on the first call (any thread);
  // nullptr when it cannot be loaded, with one log line saying why.
  static const CurlLibrary* system();

  // Loads `file` (a name as dlopen takes it); nullptr, and the reason in `error`, when the
  // file or one of the entries below is missing. Unloaded when the object goes.
  static std::unique_ptr<CurlLibrary> load(const std::string& file, std::string& error);

  ~CurlLibrary();
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  CURLcode (*globalInit)(long flags) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  CURLM* (*multiInit)() = nullptr;
  CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
  CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
  CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned, int, int*) = nullptr;
  CURLMcode (*multiWakeup)(CURLM*) = nullptr;
  CURLMcode (*multiCleanup)(CURLM*) = nullptr;

 private:
  CurlLibrary() = default;
  void* handle_ = nullptr;
};

}  // namespace kiln
