/*
 * Keeps a folder of recommended-app icons in step with a list fetched from a server. start() reads
 * the folder into folderList_, then asks for the list, or offers what is stored when there is no
 * network. An accepted list splits its entries between iconList_ (already stored) and
 * downloadQueue_; what remains in folderList_ is deleted. After that downloadTheIconsImage() and
 * httpRequestImageCompleted() call each other, one icon at a time, until the queue is empty and
 * busy_ is cleared. cacheBytes_ follows the size of the icons offered.
 */
#include "recommend/MQHttpSingleton.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include <rapidjson/document.h>

#include "base/Log.h"
#include "bridge/JNItools.h"
#include "net/HttpClient.h"
#include "recommend/MD5.h"
#include "render/Image.h"
#include "resource/FileSystem.h"
#include "resource/Json.h"
#include "storage/Settings.h"

namespace {

// The category of the reply that lists the recommended apps.
constexpr const char* kNewAppsKey = "7:新品上线";
constexpr const char* kImagePathKey = "image_path";
// Icon files are 32 hex digits + ".png"; shorter names ("." and "..", stray files) are
// never offered nor deleted.
constexpr std::size_t kShortestCachedName = 11;

MQHttpSingleton* instance = nullptr;

// Only web addresses are fetched; the HTTP client also refuses redirects elsewhere.
bool isWebAddress(const std::string& address) {
  auto startsWith = [&](const char* prefix) {
    std::size_t n = std::strlen(prefix);
    if (address.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      char c = address[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

// Why a parsed reply is not a list we can use, or null when it is.
const char* replyProblem(const rapidjson::Document& reply) {
  // The checks build on one another, since members may only be looked up in an object. A null
  // result lets httpRequestCompleted() index "obj" and the app list without testing again.
  if (!reply.IsObject()) return "the root is not an object";
  auto code = reply.FindMember("code");
  if (code == reply.MemberEnd() || !code->value.IsString()) return "no string \"code\"";
  // The code has to be the text "0"; a numeric 0 is already refused above. Comparing with the
  // stored length keeps an embedded zero byte from cutting the text short.
  if (std::string(code->value.GetString(), code->value.GetStringLength()) != "0") {
    return "\"code\" is not \"0\"";
  }
  auto obj = reply.FindMember("obj");
  if (obj == reply.MemberEnd() || !obj->value.IsObject()) return "no object \"obj\"";
  auto apps = obj->value.FindMember(kNewAppsKey);
  if (apps == obj->value.MemberEnd() || !apps->value.IsArray()) return "no list of new apps";
  return nullptr;
}

bool isTooLarge(const kiln::ImageSize& size) {
  return size.width > MQHttpSingleton::kMaxIconSide || size.height > MQHttpSingleton::kMaxIconSide;
}

std::string tooLarge(const kiln::ImageSize& size) {
  return kiln::format("too large (%d x %d, at most %d x %d)", size.width, size.height,
                      MQHttpSingleton::kMaxIconSide, MQHttpSingleton::kMaxIconSide);
}

// The icon address of one entry of the list, when it has a string one.
bool imagePathOf(const rapidjson::Value& app, std::string* address) {
  if (!app.IsObject()) return false;
  auto path = app.FindMember(kImagePathKey);
  if (path == app.MemberEnd() || !path->value.IsString()) return false;
  // Written only on success; on false the caller's string is unchanged.
  address->assign(path->value.GetString(), path->value.GetStringLength());
  return true;
}

}  // namespace

MQHttpSingleton* MQHttpSingleton::getInstance() {
  if (!instance) {
    // Assigned before start() runs, so a getInstance() call made during the start finds this
    // object and does not create a second one.
    instance = new MQHttpSingleton();
    instance->start();
  }
  return instance;
}

void MQHttpSingleton::resetForTests() {
  // Released and not deleted, because a request under way holds its own reference and may still
  // call back.
  if (instance) instance->release();
  instance = nullptr;
}

MQHttpSingleton::~MQHttpSingleton() {
  kiln::logLine("dealloc");
}

void MQHttpSingleton::start() {
  writablePath_ = kiln::FileSystem::instance().writableFolder();
  cacheFolder_ = writablePath_ + kCacheFolderName;
  struct stat st;
  // A folder that cannot be created is only logged: the listing then finds nothing, and the start
  // goes on.
  if (::stat(cacheFolder_.c_str(), &st) != 0 && ::mkdir(cacheFolder_.c_str(), 0775) != 0) {
    kiln::log("icon cache: cannot create \"%s\": %s", cacheFolder_.c_str(), std::strerror(errno));
  }
  // Has to come before either branch, as both compare against or offer the names in folderList_.
  getTheFilesList();
  if (isNetworkOK()) {
    kiln::logLine("netwwork is ok!!!");
    downloadTheIcons();
  } else {
    offerStoredIcons();
  }
}

// Returns "" for a usable icon, else the reason for the log. *bytes is set once the name proves to
// be a regular file.
std::string MQHttpSingleton::storedIconProblem(const std::string& name,
                                               std::uintmax_t* bytes) const {
  const std::string path = getImageIconFullPath(name);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "not a file";
  *bytes = static_cast<std::uintmax_t>(st.st_size);
  // Tested on the file's size before reading, so an oversized file is never loaded into memory.
  if (*bytes > kMaxIconBytes) {
    return kiln::format("larger than %zu bytes", kMaxIconBytes);
  }
  std::optional<std::vector<std::uint8_t>> file = kiln::FileSystem::readPath(path);
  if (!file) return "unreadable";
  std::string problem;
  // Only the dimensions are asked for here; the full decoding was done before the download was
  // stored.
  std::optional<kiln::ImageSize> size = kiln::readImageSize(*file, &problem);
  if (!size) return "not a picture: " + problem;
  return isTooLarge(*size) ? tooLarge(*size) : "";
}

bool MQHttpSingleton::checkStoredIcon(const std::string& name, std::uintmax_t* bytes) {
  std::string problem = storedIconProblem(name, bytes);
  if (problem.empty()) return true;
  std::string path = getImageIconFullPath(name);
  int result = std::remove(path.c_str());
  kiln::log("icon cache: stored %s refused (%s), remove file %d", name.c_str(), problem.c_str(),
            result);
  // The name goes even if the file could not be deleted. Erasing invalidates iterators into
  // folderList_, so callers must search again or walk a copy.
  folderList_.erase(std::remove(folderList_.begin(), folderList_.end(), name), folderList_.end());
  return false;
}

void MQHttpSingleton::offerStoredIcons() {
  iconList_.clear();
  cacheBytes_ = 0;
  // A copy, because checkStoredIcon() erases refused names from folderList_ during the loop.
  const std::vector<std::string> stored = folderList_;
  std::size_t left = 0;
  for (const std::string& name : stored) {
    std::uintmax_t bytes = 0;
    // Once the list is full, further names are only counted: they are neither checked nor deleted.
    if (iconList_.size() == kMaxIconsPerList) {
      ++left;
    } else if (checkStoredIcon(name, &bytes)) {
      // An icon without room is passed over but stays on disk, and a smaller one after it may
      // still be taken.
      if (!fitsInCache(bytes)) {
        ++left;
        continue;
      }
      iconList_.push_back(name);
      cacheBytes_ += bytes;
    }
  }
  if (left > 0) {
    kiln::log("icon cache: %zu stored icons not offered (at most %u icons, %zu bytes)", left,
              kMaxIconsPerList, kMaxCacheBytes);
  }
}

std::string MQHttpSingleton::getImageIconFullPath(const std::string& name) const {
  // The parts are joined without a separator, so the folder constant has to end in one.
  return writablePath_ + kCacheFolderName + name;
}

bool MQHttpSingleton::isFileExist(const std::string& name) const {
  struct stat st;
  return ::stat(getImageIconFullPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MQHttpSingleton::isNetworkOK() const {
  return JNItools::callJavaStaticGetbool("isNetWorkOk");
}

void MQHttpSingleton::getTheFilesList() {
  DIR* folder = ::opendir(cacheFolder_.c_str());
  if (!folder) {
    kiln::log("icon cache: cannot read \"%s\": %s", cacheFolder_.c_str(), std::strerror(errno));
    return;
  }
  // Collected first and deleted after the folder is closed, so the folder does not change while it
  // is being read.
  std::vector<std::string> leftovers;
  while (dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    // Tested before the length, since a temporary name can be long enough to pass for an icon.
    if (kiln::FileSystem::isTemporaryName(name)) {
      leftovers.push_back(std::move(name));
    } else if (name.size() >= kShortestCachedName) {
      folderList_.push_back(std::move(name));
    }
  }
  ::closedir(folder);
  // Half-written icons of a process that was killed: never offered, removed now.
  for (const std::string& name : leftovers) {
    std::string path = getImageIconFullPath(name);
    int result = std::remove(path.c_str());
    kiln::log("icon cache: leftover %s removed (remove file %d)", name.c_str(), result);
  }
}

void MQHttpSingleton::removeTheFiles() {
  std::vector<std::string> left;
  // Deletes whatever folderList_ still holds, so names to be kept must be taken out beforehand.
  // Names without a file are dropped, and those that could not be deleted stay listed.
  for (const std::string& name : folderList_) {
    if (!isFileExist(name)) continue;
    std::string path = getImageIconFullPath(name);
    int result = std::remove(path.c_str());
    kiln::log("remove file %d %s", result, path.c_str());
    if (result != 0) left.push_back(name);
  }
  folderList_ = std::move(left);
}

std::string MQHttpSingleton::listAddress() const {
  // Trailing slashes are cut so that a base with and without one give the same address; a setting
  // of nothing but slashes counts as unset.
  std::string base = kiln::Settings::instance().getString(kServerSetting);
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) return {};
  return base + kListPath + "?" + kListQuery;
}

void MQHttpSingleton::send(const std::string& url, const std::string& tag, std::size_t maxBodyBytes,
                           void (MQHttpSingleton::*completion)(kiln::HttpClient*,
                                                               const kiln::HttpResponse*)) {
  kiln::HttpClient& client = kiln::HttpClient::instance();
  // The client takes its limits when a request is sent, so this cap holds for this request
  // only.
  const std::size_t previousCap = client.maxBodyBytes();
  client.setMaxBodyBytes(maxBodyBytes);
  kiln::HttpRequest request;
  request.url = url;
  request.tag = tag;
  // The captured reference keeps this object alive until the request has been answered, even if
  // the singleton is released meanwhile.
  request.onComplete = [self = kiln::Retained<MQHttpSingleton>(this),
                        completion](const kiln::HttpResponse& response) {
    (self.get()->*completion)(&kiln::HttpClient::instance(), &response);
  };
  client.send(std::move(request));
  client.setMaxBodyBytes(previousCap);
}

void MQHttpSingleton::downloadTheIcons() {
  // One run at a time: a second one would mix its entries into the same queue and lists. The flag
  // is set only after an address is known, so a missing setting does not block a later attempt.
  if (busy_) return;
  std::string url = listAddress();
  if (url.empty()) {
    kiln::log("recommendation list: no server is set (setting \"%s\")", kServerSetting);
    return;
  }
  busy_ = true;
  send(url, kListTag, kMaxListBytes, &MQHttpSingleton::httpRequestCompleted);
}

void MQHttpSingleton::httpRequestCompleted(kiln::HttpClient* sender,
                                           const kiln::HttpResponse* response) {
  if (!response) return;
  if (!response->succeeded) {
    kiln::log("error response: %s", response->errorText.c_str());
    // A request that failed frees the flag, so the list can be asked for again later.
    busy_ = false;
    return;
  }
  std::string text = response->bodyText();
  rapidjson::Document reply;
  std::string problem;
  // A parse error and a wrong shape end in the same string; empty means the reply can be used.
  if (!kiln::parseJson(text, reply, &problem)) {
    problem = "not JSON (" + problem + ")";
  } else if (const char* shape = replyProblem(reply)) {
    problem = shape;
  }
  if (!problem.empty()) {
    // The busy flag stays set: a server that answers like this is not asked again. The board
    // shows what the cache holds, as without a network.
    kiln::log("recommendation list ignored: %s", problem.c_str());
    offerStoredIcons();
    return;
  }
  const rapidjson::Value& apps = reply["obj"][kNewAppsKey];
  const rapidjson::SizeType taken = std::min<rapidjson::SizeType>(apps.Size(), kMaxIconsPerList);
  if (taken < apps.Size()) {
    kiln::log("recommendation list: %u entries after the first %u ignored", apps.Size() - taken,
              kMaxIconsPerList);
  }
  for (rapidjson::SizeType i = 0; i < taken; ++i) {
    std::string address;
    if (!imagePathOf(apps[i], &address)) {
      kiln::log("recommendation list: entry %u has no string \"%s\": skipped", i, kImagePathKey);
      continue;
    }
    // The digest turns an address of any length into 36 characters without slashes, and the same
    // address finds its file again on the next start.
    std::string name = MD5(address).hexdigest() + ".png";
    kiln::log("md5:%s", name.c_str());
    kiln::log("folder list size:%d", static_cast<int>(folderList_.size()));
    auto stored = std::find(folderList_.begin(), folderList_.end(), name);
    // A stored icon that fails the check is deleted and fetched again.
    std::uintmax_t bytes = 0;
    // The check may have erased the name and made the iterator invalid. The new search then gives
    // end(), which sends the entry to the download branch.
    if (stored != folderList_.end() && !checkStoredIcon(name, &bytes)) {
      stored = std::find(folderList_.begin(), folderList_.end(), name);
    }
    if (stored != folderList_.end()) {
      kiln::log("imagePath exist: %d %s ", static_cast<int>(stored - folderList_.begin()),
                address.c_str());
      iconList_.push_back(name);
      cacheBytes_ += bytes;
      // Taking the name out is what saves the file from removeTheFiles() below. It comes last
      // because the log line above still uses the iterator.
      folderList_.erase(stored);
    } else {
      kiln::log("imagePath download:%s", address.c_str());
      downloadQueue_.push_back(std::move(address));
    }
  }
  // What the accepted list no longer names goes, before the downloads need the room.
  removeTheFiles();
  downloadTheIconsImage();
}

void MQHttpSingleton::downloadTheIconsImage() {
  // Loops only past refused addresses. Once a request is sent the method returns, and its
  // completion calls back here for the next one.
  for (;;) {
    if (downloadQueue_.empty()) {
      kiln::logLine("image download over!!!");
      // The whole queue is done, so a new list may be requested.
      busy_ = false;
      return;
    }
    std::string address = std::move(downloadQueue_.front());
    downloadQueue_.pop_front();
    kiln::log("download image:%s", address.c_str());
    if (!isWebAddress(address)) {
      kiln::log("icon address refused (only http and https): %s", address.c_str());
      continue;
    }
    // The tag plus ".png" is the name httpRequestCompleted() looks for, so the icon is recognised
    // next time. The body cap equals the limit that stored files are checked against.
    send(address, MD5(address).hexdigest(), kMaxIconBytes,
         &MQHttpSingleton::httpRequestImageCompleted);
    return;
  }
}

void MQHttpSingleton::httpRequestImageCompleted(kiln::HttpClient* sender,
                                                const kiln::HttpResponse* response) {
  if (!response) return;
  if (!response->succeeded) {
    kiln::log("error response: %s", response->errorText.c_str());
    // A failed icon is skipped, but the chain must go on: stopping here would strand the rest of
    // the queue and leave busy_ set.
    downloadTheIconsImage();
    return;
  }
  // The tag is the digest this instance gave the request, never a name from the reply.
  std::string name = response->tag + ".png";
  std::string problem;
  // The dimensions are read first, so a picture that is too large is turned away without being
  // decoded.
  std::optional<kiln::ImageSize> size = kiln::readImageSize(response->body, &problem);
  if (!fitsInCache(response->body.size())) {
    kiln::log("icon %s skipped: the icon cache is full (%ju of at most %zu bytes used)",
              response->url.c_str(), cacheBytes_, kMaxCacheBytes);
  } else if (size && isTooLarge(*size)) {
    kiln::log("icon %s is %s: skipped", response->url.c_str(), tooLarge(*size).c_str());
  } else if (!size || !kiln::decodeImage(response->body, kiln::AlphaKind::Straight, &problem)) {
    kiln::log("icon %s is not a picture (%s): skipped", response->url.c_str(), problem.c_str());
  } else if (!kiln::FileSystem::writeFileAtomically(getImageIconFullPath(name), response->body)) {
    kiln::log("icon %s could not be stored: skipped", response->url.c_str());
  } else {
    // Reached only when the file has been written, so a skipped icon is neither offered nor
    // counted.
    iconList_.push_back(std::move(name));
    cacheBytes_ += response->body.size();
  }
  // Stored or skipped, this call moves the queue on.
  downloadTheIconsImage();
}
