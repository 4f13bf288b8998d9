/*
 * Opens a curl shared library at run time and fills a table of function pointers from it, through
 * which callers then reach curl. The load step yields either an object with its whole table filled
 * or null with a reason, and that object owns the library handle until its destructor closes it.
 * The process-wide instance is built on the same step and adds curl's global initialisation, which
 * a separately loaded object has not had.
 */
#include "net/CurlLibrary.h"

#include <dlfcn.h>

#include "base/Log.h"

namespace kiln {

namespace {

// The soname of the libcurl the engine is built against (Debian's libcurl4).
constexpr const char* kSystemCurl = "libcurl.so.4";

template <typename Function>
bool resolve(void* handle, const char* name, Function& entry, std::string& error) {
  // The cast takes its type from the member passed in, so a declaration that disagrees with the
  // library still resolves here and goes wrong only when called.
  entry = reinterpret_cast<Function>(dlsym(handle, name));
  if (!entry) error = std::string("no entry ") + name;
  return entry != nullptr;
}

}  // namespace

std::unique_ptr<CurlLibrary> CurlLibrary::load(const std::string& file, std::string& error) {
  error.clear();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : "cannot be loaded";
    return nullptr;
  }
  std::unique_ptr<CurlLibrary> library(new CurlLibrary);
  // Ownership passes to the object before any lookup, so the early return for a missing entry also
  // closes the library.
  library->handle_ = handle;
  CurlLibrary& l = *library;
  // Stops at the first entry missing, which the error names.
  const bool complete = resolve(handle, "curl_global_init", l.globalInit, error) &&
                        resolve(handle, "curl_easy_init", l.easyInit, error) &&
                        resolve(handle, "curl_easy_setopt", l.easySetopt, error) &&
                        resolve(handle, "curl_easy_getinfo", l.easyGetinfo, error) &&
                        resolve(handle, "curl_easy_cleanup", l.easyCleanup, error) &&
                        resolve(handle, "curl_easy_strerror", l.easyStrerror, error) &&
                        resolve(handle, "curl_multi_init", l.multiInit, error) &&
                        resolve(handle, "curl_multi_add_handle", l.multiAddHandle, error) &&
                        resolve(handle, "curl_multi_remove_handle", l.multiRemoveHandle, error) &&
                        resolve(handle, "curl_multi_perform", l.multiPerform, error) &&
                        resolve(handle, "curl_multi_info_read", l.multiInfoRead, error) &&
                        resolve(handle, "curl_multi_poll", l.multiPoll, error) &&
                        resolve(handle, "curl_multi_wakeup", l.multiWakeup, error) &&
                        resolve(handle, "curl_multi_cleanup", l.multiCleanup, error);
  if (!complete) {
    // A missing curl_multi_poll in libcurl.so.4 reads "libcurl.so.4: no entry curl_multi_poll".
    error = file + ": " + error;
    return nullptr;
  }
  return library;
}

CurlLibrary::~CurlLibrary() {
  if (handle_) dlclose(handle_);
}

const CurlLibrary* CurlLibrary::system() {
  // Loaded once and kept to the end of the process: curl's global state cannot be torn down
  // while another thread might still use it.
  static const CurlLibrary* const library = [] {
    std::string error;
    std::unique_ptr<CurlLibrary> loaded = load(kSystemCurl, error);
    if (!loaded) {
      log("kiln: no HTTP transfers: cannot load %s", error.c_str());
      // The null is kept in the static like a success, so later calls neither retry the load nor
      // log again.
      return static_cast<CurlLibrary*>(nullptr);
    }
    loaded->globalInit(CURL_GLOBAL_DEFAULT);
    return loaded.release();
  }();
  return library;
}

}  // namespace kiln
