#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "base/Object.h"

namespace kiln {
class HttpClient;
struct HttpResponse;
}  // namespace kiln

// The icons of the recommended apps, for the more-apps board.
//
// The one instance asks the recommendation server (settings key "recommendServerUrl") for
// its list, matches the icon addresses of the reply against the icons already stored in
// "imageCache/" under the writable folder, and fetches the missing ones one at a time. An
// icon's file is named by the MD5 digest of its address (32 hex digits + ".png"), so a reply
// never chooses a path. Without a network, the stored icons are offered as they are.
//
// Main thread only: the HTTP client delivers its completions there. The instance keeps
// itself alive (retained) while one of its requests is in flight.
class MQHttpSingleton : public kiln::Object {
 public:
  static constexpr const char* kServerSetting = "recommendServerUrl";
  static constexpr const char* kListPath = "/goods/goodsinfo";
  static constexpr const char* kListQuery = "platform=2";
  static constexpr const char* kListTag = "List";
  static constexpr const char* kCacheFolderName = "imageCache/";
  // Bodies longer than these fail their request and none of the body is used.
  static constexpr std::size_t kMaxListBytes = 512u << 10;
  static constexpr std::size_t kMaxIconBytes = 2u << 20;
  // Icons declaring more pixels than this on a side are refused from their header, whether
  // downloaded (before anything is written) or stored.
  static constexpr int kMaxIconSide = 1024;
  // The board shows one icon at a time: only the first entries of a list are taken, and no
  // more icons are offered or stored than fit in these.
  static constexpr unsigned kMaxIconsPerList = 64;
  static constexpr std::size_t kMaxCacheBytes = 16u << 20;

  static MQHttpSingleton* getInstance();

  // A copy of the icon list: file names (no folder) of the icons ready to show, in the
  // order they became ready.
  std::vector<std::string> getIconsArray() const { return iconList_; }
  // The writable folder + "imageCache/" + name.
  std::string getImageIconFullPath(const std::string& name) const;
  // Whether a regular file exists at getImageIconFullPath(name).
  bool isFileExist(const std::string& name) const;
  // The host's answer to "isNetWorkOk".
  bool isNetworkOK() const;

  // Sends the list request unless one (or its chain of icon downloads) is running.
  void downloadTheIcons();
  // Fetches the next address of the download queue, or ends the chain when it is empty.
  void downloadTheIconsImage();
  void httpRequestCompleted(kiln::HttpClient* sender, const kiln::HttpResponse* response);
  void httpRequestImageCompleted(kiln::HttpClient* sender, const kiln::HttpResponse* response);

  // Reads the names in the cache folder (those longer than 10 characters) into the folder
  // list. Temporary files left by a killed process are removed instead.
  void getTheFilesList();
  // Deletes the stored icons that are still in the folder list (the accepted list did not
  // name them); they leave the folder list. Runs on every accepted list.
  void removeTheFiles();

  bool isBusy() const { return busy_; }
  const std::vector<std::string>& folderList() const { return folderList_; }
  const std::string& cacheFolder() const { return cacheFolder_; }

  // The more-apps board keeps its place in the icon list here.
  unsigned int rotationIndex = 0;

  // Tests: drops the instance, so the next getInstance() starts again from the writable
  // folder and the network of that moment. Cancel the HTTP client's requests first, or the
  // old instance lives on until they complete.
  static void resetForTests();

 protected:
  ~MQHttpSingleton() override;

 private:
  MQHttpSingleton() = default;
  void start();
  // Sends a GET through the engine's client with a body cap; the request keeps this
  // instance alive until its completion has run.
  void send(const std::string& url, const std::string& tag, std::size_t maxBodyBytes,
            void (MQHttpSingleton::*completion)(kiln::HttpClient*, const kiln::HttpResponse*));
  // The server's list address, or "" when no server is set.
  std::string listAddress() const;
  // Why the stored file cannot be shown as an icon, or "" when it can; `bytes` is set to its
  // size once known.
  std::string storedIconProblem(const std::string& name, std::uintmax_t* bytes) const;
  // Whether the stored icon may be offered, with its size in `bytes`; one that may not is
  // deleted (with a log line) and leaves the folder list.
  bool checkStoredIcon(const std::string& name, std::uintmax_t* bytes);
  // The icon list becomes the stored icons that pass the check, as many as the bounds allow:
  // what is shown without a usable reply.
  void offerStoredIcons();
  // Whether `bytes` more fit in the cache's bound.
  bool fitsInCache(std::uintmax_t bytes) const { return bytes <= kMaxCacheBytes - cacheBytes_; }

  std::vector<std::string> iconList_;
  std::vector<std::string> folderList_;
  std::deque<std::string> downloadQueue_;
  std::string writablePath_;
  std::string cacheFolder_;
  // The bytes of the stored icons in the icon list.
  std::uintmax_t cacheBytes_ = 0;
  bool busy_ = false;
};
