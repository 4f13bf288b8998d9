/*
 * Runs MQHttpSingleton through its chain of requests, a goods list followed by one icon download
 * at a time, against a loopback server and a temporary cache folder. A test first prepares the
 * replies, the stored icons and the network answer, because the first getInstance already reads
 * the cache and starts the chain; pump then delivers replies until no request is pending. Results
 * are judged by the offered icons, the folder's content, the requests received and the log lines
 * gathered by listeners. The HTTP client, settings, file system and host channel are process-wide,
 * so the fixture sets them up and restores them around each test.
 */
#include "recommend/MQHttpSingleton.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/Log.h"
#include "bridge/HostChannel.h"
#include "net/HttpClient.h"
#include "recommend/MD5.h"
#include "render/Image.h"
#include "resource/FileSystem.h"
#include "storage/Settings.h"
#include "support/LoopbackHttpServer.h"
#include "support/PictureFiles.h"
#include "support/SmallStackThread.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;
namespace fs = std::filesystem;

constexpr const char* kListTarget = "/goods/goodsinfo?platform=2";

// Answers "isNetWorkOk" as told; every other call is missing, as on a host without it.
class FakeHost : public HostChannel {
 public:
  // Read at the moment of the call, so a test can change it between two instances of the
  // singleton.
  bool network = true;
  bool callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::vector<HostArgument>& args,
                  bool* result) override {
    if (method != "isNetWorkOk" || signature != "()Z") return false;
    if (result) *result = network;
    return true;
  }
};

// The name an icon is expected to have in the cache. The suffix is .png whatever the address ends
// with: a picture from /icons/bomb.jpg is also looked for under its digest plus .png.
std::string iconName(const std::string& address) {
  return MD5(address).hexdigest() + ".png";
}

// A small real PNG; the colour tells icons apart.
std::string pngBytes(std::uint8_t red) {
  // Four RGBA pixels of four bytes make the 2 x 2 picture. Only red varies, which is enough to
  // make the encoded bytes differ and show which reply ended up in which file.
  std::vector<std::uint8_t> rgba = {red, 10, 200, 255, red, 10, 200, 255,
                                    red, 10, 200, 255, red, 10, 200, 255};
  std::vector<std::uint8_t> png = kiln::encodePng(2, 2, rgba.data());
  return std::string(png.begin(), png.end());
}

// Nothing is escaped, so the text must hold no quote or backslash if the reply is to stay valid
// JSON.
std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The goods-info reply listing these icon addresses.
std::string listReply(const std::vector<std::string>& addresses) {
  // The comma goes in before every item but the first, so an empty list of addresses gives a valid
  // empty array. The other group in the reply stays empty and must not disturb the reading of the
  // one that counts.
  std::string items;
  for (const std::string& address : addresses) {
    if (!items.empty()) items += ",";
    items += "{\"name\":\"app\",\"image_path\":" + quoted(address) + "}";
  }
  return "{\"code\":\"0\",\"msg\":\"ok\",\"obj\":{\"3:other\":[],\"7:新品上线\":[" + items + "]}}";
}

// A file that is missing or cannot be opened reads as an empty string, so a comparison with real
// picture bytes then fails instead of throwing.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MQHttpSingletonTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.listening());
    kiln::setLogToStandardError(false);
    // Both listeners capture the fixture and write into its vectors, so TearDown has to remove
    // them before the fixture is destroyed.
    logListener_ = kiln::addLogListener([this](const std::string& line) { logs_.push_back(line); });
    httpListener_ = kiln::HttpClient::instance().addListener(
        [this](const kiln::HttpRequestInfo& info) { sent_.push_back(info); });
    kiln::HttpClient::instance().setTimeout(5.0);
    previousWritable_ = kiln::FileSystem::instance().writableFolder();
    // mkdtemp writes the chosen name into this array, which is why it is a local buffer and not a
    // string literal.
    char folder[] = "/tmp/fw-recommend-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    writable_ = fs::path(folder) / "";
    kiln::FileSystem::instance().setWritableFolder(writable_.string());
    // The reload comes after the change of folder, and the server address is set after the reload,
    // so that the address is put into the settings of this test's own folder.
    kiln::Settings::instance().reload();
    kiln::Settings::instance().setString(MQHttpSingleton::kServerSetting, server_.url(""));
    setHostChannel(&host_);
  }

  void TearDown() override {
    // Requests are cancelled first because a pending one keeps the singleton alive. The instance
    // is dropped while the log listener is still installed, so a last line it writes still lands
    // in a live vector. The shared settings are put back after that.
    kiln::HttpClient::instance().cancelAll();
    MQHttpSingleton::resetForTests();
    kiln::HttpClient::instance().removeListener(httpListener_);
    kiln::HttpClient::instance().setTimeout(kiln::HttpClient::kDefaultTimeoutSeconds);
    setHostChannel(nullptr);
    kiln::FileSystem::instance().setWritableFolder(previousWritable_);
    kiln::Settings::instance().reload();
    kiln::removeLogListener(logListener_);
    kiln::setLogToStandardError(true);
    // The error code overloads keep the cleanup from throwing when a test never created the cache
    // folder. Owner rights are added first, since a folder without them could not be emptied.
    std::error_code ignored;
    fs::permissions(cache(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(writable_, ignored);
  }

  fs::path cache() const { return writable_ / "imageCache"; }
  std::string icon(const std::string& path) const { return server_.url(path); }

  // What the engine does every frame until the chain of requests has run out.
  void pump() {
    auto& client = kiln::HttpClient::instance();
    // Delivering a reply may start the next request, hence the loop. The longest chain here is a
    // list and 64 icons, 65 requests one after another, which fits in 100 rounds; a chain that
    // never ends stops at the bound and is reported below.
    for (int frame = 0; frame < 100 && client.pendingCount() > 0; ++frame) {
      // A fatal assertion leaves only pump, not the calling test, which goes on with whatever
      // state was reached.
      ASSERT_TRUE(client.waitForInFlight(10.0));
      client.deliverCompleted();
    }
    ASSERT_EQ(client.pendingCount(), 0u) << "requests still pending";
  }

  // Only the first getInstance after a reset begins a chain by itself; later calls return the same
  // object. A test that wants a second fresh start therefore calls resetForTests in between, and
  // one that wants to look at the state before any reply calls getInstance and pump separately.
  MQHttpSingleton* start() {
    MQHttpSingleton* singleton = MQHttpSingleton::getInstance();
    pump();
    return singleton;
  }

  // Puts a stored icon in the cache folder, as an earlier run left it.
  void storeInCache(const std::string& name, const std::string& bytes) {
    fs::create_directories(cache());
    // Opening for output truncates, so storing under a name that is already there replaces the old
    // bytes.
    std::ofstream(cache() / name, std::ios::binary) << bytes;
  }

  std::vector<std::string> cacheListing() const {
    std::vector<std::string> names;
    // Iterating a folder that does not exist would throw, and for the tests a missing cache is the
    // same as an empty one.
    if (!fs::is_directory(cache())) return names;
    for (const auto& entry : fs::directory_iterator(cache()))
      names.push_back(entry.path().filename());
    // Directory order is unspecified; sorting lets a test compare against a fixed sequence.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> sentTags() const {
    std::vector<std::string> tags;
    for (const auto& info : sent_) tags.push_back(info.tag);
    return tags;
  }

  // Matches a complete line, unlike logsContaining, which accepts a part and keeps the order in
  // which the lines were written.
  bool logged(const std::string& line) const {
    return std::find(logs_.begin(), logs_.end(), line) != logs_.end();
  }
  std::vector<std::string> logsContaining(const std::string& part) const {
    std::vector<std::string> found;
    for (const auto& line : logs_) {
      if (line.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
  }

  LoopbackHttpServer server_;
  FakeHost host_;
  fs::path writable_;
  std::string previousWritable_;
  std::vector<std::string> logs_;
  std::vector<kiln::HttpRequestInfo> sent_;
  int logListener_ = 0;
  int httpListener_ = 0;
};

// ---- the list and the downloads

TEST_F(MQHttpSingletonTest, FetchesTheListThenEachMissingIconUnderItsDigest) {
  // Addresses are digested exactly as written: the query and the escapes are part of them.
  const std::string first = icon("/icons/one.png?v=2");
  const std::string second = icon("/icons/two%20b.png");
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply({first, second})));
  // The reply is registered by path alone, while the request target and the digest both keep the
  // query ?v=2.
  server_.serve("/icons/one.png", HttpReply::text(pngBytes(1)));
  server_.serve("/icons/two%20b.png", HttpReply::text(pngBytes(2)));

  MQHttpSingleton* singleton = start();

  EXPECT_THAT(server_.receivedTargets(),
              ElementsAre(kListTarget, "/icons/one.png?v=2", "/icons/two%20b.png"));
  EXPECT_THAT(sentTags(), ElementsAre("List", MD5(first).hexdigest(), MD5(second).hexdigest()));
  EXPECT_EQ(sent_[0].url, server_.url(kListTarget));
  EXPECT_EQ(server_.peakConcurrentRequests(), 1) << "one request at a time";
  EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(first), iconName(second)));
  EXPECT_EQ(fileText(cache() / iconName(first)), pngBytes(1));
  EXPECT_EQ(fileText(cache() / iconName(second)), pngBytes(2));
  EXPECT_THAT(cacheListing(), testing::UnorderedElementsAre(iconName(first), iconName(second)));
  EXPECT_FALSE(singleton->isBusy());

  // The complete sequence shows the two phases: every entry of the list is digested and looked up
  // before the first download is reported. The size is 0 both times because the cache began empty.
  const std::vector<std::string> expected = {
      "netwwork is ok!!!",
      "md5:" + iconName(first),
      "folder list size:0",
      "imagePath download:" + first,
      "md5:" + iconName(second),
      "folder list size:0",
      "imagePath download:" + second,
      "download image:" + first,
      "download image:" + second,
      "image download over!!!",
  };
  EXPECT_THAT(logs_, ElementsAreArray(expected));
  EXPECT_TRUE(singleton->isFileExist(iconName(first)));
  EXPECT_EQ(singleton->getImageIconFullPath(iconName(first)), (cache() / iconName(first)).string());
}

TEST_F(MQHttpSingletonTest, StoredIconsAreUsedAtOnceInReplyOrderAndTheRestArePruned) {
  const std::string a = icon("/icons/a.png"), b = icon("/icons/b.png"), c = icon("/icons/c.png");
  const std::string old = icon("/icons/old.png");
  storeInCache(iconName(b), pngBytes(20));
  storeInCache(iconName(old), pngBytes(30));
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply({a, b, c})));
  server_.serve("/icons/a.png", HttpReply::text(pngBytes(10)));
  server_.serve("/icons/c.png", HttpReply::text(pngBytes(40)));

  MQHttpSingleton* singleton = MQHttpSingleton::getInstance();
  ASSERT_EQ(singleton->folderList().size(), 2u);
  // The directory may list the two stored files in either order, so the index expected in the log
  // is read from the folder list and not assumed.
  const int bIndex = singleton->folderList()[0] == iconName(b) ? 0 : 1;
  pump();

  EXPECT_THAT(server_.receivedTargets(), ElementsAre(kListTarget, "/icons/a.png", "/icons/c.png"));
  // b was ready as soon as the reply came; a and c followed as they arrived.
  EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(b), iconName(a), iconName(c)));
  EXPECT_TRUE(logged("imagePath exist: " + std::to_string(bIndex) + " " + b + " "));
  // Each entry logs the size it finds: a is compared with two stored names and matches none, b
  // sees the same two and takes its own out, and c sees the one that is left. That last name is
  // the old icon, which is then pruned.
  EXPECT_THAT(logsContaining("folder list size:"),
              ElementsAre("folder list size:2", "folder list size:2", "folder list size:1"));

  // Only the icon the list no longer names went, before the downloads.
  const std::string removed = "remove file 0 " + (cache() / iconName(old)).string();
  EXPECT_THAT(logsContaining("remove file"), ElementsAre(removed));
  auto at = [&](const std::string& line) { return std::find(logs_.begin(), logs_.end(), line); };
  EXPECT_LT(at(removed), at("download image:" + a));
  EXPECT_THAT(singleton->folderList(), IsEmpty());
  EXPECT_THAT(cacheListing(), testing::UnorderedElementsAre(iconName(a), iconName(b), iconName(c)));
  // The pruning emptied the folder list, so a further call has no name to work on and must not
  // touch the icons just downloaded.
  singleton->removeTheFiles();
  EXPECT_THAT(logsContaining("remove file"), testing::SizeIs(1)) << "nothing left to remove";
}

TEST_F(MQHttpSingletonTest, AddressesDifferingOnlyInCaseAreTwoIcons) {
  const std::string lower = icon("/icons/x.png");
  std::string upper = lower;
  upper.replace(0, 4, "HTTP");  // the same picture on the server, another address
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply({lower, upper})));
  server_.serve("/icons/x.png", HttpReply::text(pngBytes(5)));

  MQHttpSingleton* singleton = start();

  ASSERT_NE(iconName(lower), iconName(upper));
  // A scheme may be written in either case, so both addresses reach the same picture, yet it is
  // fetched twice: the digest is taken over the exact characters and knows nothing of equal
  // addresses.
  EXPECT_EQ(server_.receivedCount("/icons/x.png"), 2u);
  EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(lower), iconName(upper)));
  EXPECT_THAT(cacheListing(), testing::UnorderedElementsAre(iconName(lower), iconName(upper)));
}

TEST_F(MQHttpSingletonTest, ShortNamesInTheCacheAreNeverOfferedNorDeleted) {
  storeInCache("short.png", "x");            // 9 characters
  storeInCache("abcdefghij", "x");           // 10
  storeInCache("abcdefghijk", pngBytes(3));  // 11: counts as a stored icon
  host_.network = false;

  // With no network the chain never gets to pruning, so the folder list keeps its one long name
  // until the explicit call below. That call works from the list, not from the directory, and the
  // two short names are never in it.
  MQHttpSingleton* singleton = start();
  EXPECT_THAT(singleton->getIconsArray(), ElementsAre("abcdefghijk"));
  EXPECT_THAT(server_.received(), IsEmpty()) << "no network, no request";

  singleton->removeTheFiles();
  EXPECT_THAT(cacheListing(), ElementsAre("abcdefghij", "short.png"));
}

TEST_F(MQHttpSingletonTest, WithoutANetworkTheStoredIconsAreOfferedWithoutAList) {
  const std::string a = icon("/icons/a.png");
  storeInCache(iconName(a), pngBytes(1));
  storeInCache("a-picture-of-another-name.png", pngBytes(2));
  host_.network = false;
  // The list is served although nobody should ask for it: a request made in spite of the missing
  // network would then show up in received().
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply({})));

  MQHttpSingleton* singleton = start();

  EXPECT_THAT(singleton->getIconsArray(),
              testing::UnorderedElementsAre(iconName(a), "a-picture-of-another-name.png"));
  EXPECT_EQ(singleton->getIconsArray(), singleton->folderList()) << "in directory order";
  EXPECT_THAT(server_.received(), IsEmpty());
  EXPECT_FALSE(logged("netwwork is ok!!!"));
  EXPECT_FALSE(singleton->isBusy());
}

// ---- pictures too large to be icons

std::string asText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(MQHttpSingletonTest, IconsLargerThanTheLimitAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* path;
    std::string bytes;
    const char* size;  // as the line names it; null for the one that is stored
  };
  // The limit holds for each side separately. 1024 x 1024 is exactly at the bound and is stored,
  // while 1025 x 1 has few pixels and is still refused for its width. The 16000 x 16000 picture
  // would take 1,024,000,000 bytes as RGBA, so its size has to be judged before the pixels are
  // decoded.
  const Case cases[] = {
      {"/icons/edge.png", asText(testsupport::blackPng(1024, 1024)), nullptr},
      {"/icons/wide.png", asText(testsupport::blackPng(1025, 1)), "1025 x 1"},
      {"/icons/tall.jpg", asText(testsupport::jpeg(8, 1025)), "8 x 1025"},
      {"/icons/bomb.png", asText(testsupport::blackPng(16000, 16000)), "16000 x 16000"},
      {"/icons/bomb.jpg", asText(testsupport::jpegDeclaring(16384, 16384)), "16384 x 16384"},
      {"/icons/cut.png", asText(testsupport::truncatedPngHeader()), "16000 x 16000"},
  };
  std::vector<std::string> addresses;
  for (const Case& c : cases) {
    addresses.push_back(icon(c.path));
    server_.serve(c.path, HttpReply::text(c.bytes));
  }
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply(addresses)));

  MQHttpSingleton* singleton = start();

  const std::string edge = iconName(addresses[0]);
  EXPECT_THAT(singleton->getIconsArray(), ElementsAre(edge));
  EXPECT_THAT(cacheListing(), ElementsAre(edge)) << "no refused icon, no temporary file";
  std::vector<std::string> expected;
  // Starts at 1 because the first case is the accepted one. Downloads follow the list, so the
  // refusals must be logged in the order of the cases.
  for (std::size_t i = 1; i < std::size(cases); ++i) {
    expected.push_back("icon " + addresses[i] + " is too large (" + cases[i].size +
                       ", at most 1024 x 1024): skipped");
  }
  EXPECT_THAT(logsContaining(" is too large ("), ElementsAreArray(expected));
  EXPECT_FALSE(singleton->isBusy());
}

TEST_F(MQHttpSingletonTest, StoredIconsAreCheckedWhenOfferedAndTheRefusedDeleted) {
  struct Case {
    const char* path;
    std::string stored;
    std::string problem;  // empty: offered
  };
  // The file begins with a valid small picture and is one byte over the limit, 2,097,153 bytes, so
  // its length is the only reason to refuse it.
  std::string oversized = pngBytes(7);
  oversized.resize(MQHttpSingleton::kMaxIconBytes + 1, '\0');
  const Case cases[] = {
      {"/icons/good.png", pngBytes(1), ""},
      {"/icons/bomb.png", asText(testsupport::blackPng(16000, 16000)),
       "too large (16000 x 16000, at most 1024 x 1024)"},
      {"/icons/bomb.jpg", asText(testsupport::jpegDeclaring(16384, 16384)),
       "too large (16384 x 16384, at most 1024 x 1024)"},
      {"/icons/text.png", "<html>not a picture</html>", "not a picture: not a PNG or JPEG file"},
      {"/icons/oversized.png", oversized, "larger than 2097152 bytes"},
  };
  std::vector<std::string> addresses;
  for (const Case& c : cases) {
    addresses.push_back(icon(c.path));
    server_.serve(c.path, HttpReply::text(pngBytes(50)));  // what the server has now
  }
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply(addresses)));
  // Both passes share one cache folder. The first deletes the refused files, so all five are
  // written anew at the start of each pass, and the log and the received requests are cleared to
  // count for that pass alone.
  for (bool network : {false, true}) {
    SCOPED_TRACE(network ? "named by a list" : "without a network");
    host_.network = network;
    logs_.clear();
    server_.clearReceived();
    for (std::size_t i = 0; i < std::size(cases); ++i)
      storeInCache(iconName(addresses[i]), cases[i].stored);

    MQHttpSingleton* singleton = start();

    std::vector<std::string> refused;
    for (std::size_t i = 1; i < std::size(cases); ++i) {
      refused.push_back("icon cache: stored " + iconName(addresses[i]) + " refused (" +
                        cases[i].problem + "), remove file 0");
    }
    // The stored files are checked in directory order, which is not fixed, so the lines are
    // compared as a set.
    EXPECT_THAT(logsContaining("icon cache: stored "), testing::UnorderedElementsAreArray(refused));
    if (network) {
      // The list named them all: the refused ones are fetched again, in the list's order.
      std::vector<std::string> fetched = {kListTarget};
      std::vector<std::string> icons;
      // The good icon is left out of the expected requests since its stored copy is used, but it
      // is first among the icons. The other four follow as their downloads arrive, which here
      // gives the order of the list.
      for (std::size_t i = 1; i < std::size(cases); ++i) fetched.push_back(cases[i].path);
      for (const std::string& address : addresses) icons.push_back(iconName(address));
      EXPECT_THAT(server_.receivedTargets(), ElementsAreArray(fetched));
      EXPECT_THAT(singleton->getIconsArray(), ElementsAreArray(icons));
      for (std::size_t i = 1; i < std::size(cases); ++i)
        EXPECT_EQ(fileText(cache() / iconName(addresses[i])), pngBytes(50));
    } else {
      EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(addresses[0])));
      EXPECT_THAT(cacheListing(), ElementsAre(iconName(addresses[0])));
      // A refused icon has to leave the folder list together with the disk, or the list would name
      // a file that is gone.
      EXPECT_THAT(singleton->folderList(), ElementsAre(iconName(addresses[0])));
    }
    // Without this the next pass would get the same instance back, which has already read the
    // cache and asked for the network.
    MQHttpSingleton::resetForTests();
  }
}

// ---- bounds of the cache

TEST_F(MQHttpSingletonTest, OnlyTheFirst64EntriesOfAListAreTaken) {
  std::vector<std::string> addresses;
  for (int i = 0; i < 100; ++i) {
    const std::string path = "/icons/" + std::to_string(i) + ".png";
    addresses.push_back(icon(path));
    server_.serve(path, HttpReply::text(pngBytes(static_cast<std::uint8_t>(i))));
  }
  // One named beyond the 64th is stored already: it is not named by what was taken.
  storeInCache(iconName(addresses[80]), pngBytes(80));
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply(addresses)));

  MQHttpSingleton* singleton = start();

  std::vector<std::string> taken;
  for (int i = 0; i < 64; ++i) taken.push_back(iconName(addresses[i]));
  EXPECT_THAT(singleton->getIconsArray(), ElementsAreArray(taken));
  // One request for the list and 64 for icons. Number 80 is stored but lies beyond the cut, so it
  // counts as unnamed and is pruned like any other leftover icon.
  EXPECT_EQ(server_.received().size(), 1u + 64u);
  EXPECT_THAT(logsContaining("recommendation list: "),
              ElementsAre("recommendation list: 36 entries after the first 64 ignored"));
  EXPECT_THAT(logsContaining("md5:"), testing::SizeIs(64));
  EXPECT_THAT(cacheListing(), testing::UnorderedElementsAreArray(taken));
}

TEST_F(MQHttpSingletonTest, TheCacheHoldsAtMost16MiBOfIcons) {
  // Real pictures of 2,000,000 bytes each (what follows a PNG's pixels is not read): eight
  // fill 16 MiB all but 777,216 bytes.
  auto iconOfTwoMillionBytes = [&](std::uint8_t red) {
    std::string bytes = pngBytes(red);
    bytes.resize(2000000, '\0');
    return bytes;
  };
  std::vector<std::string> addresses;
  for (int i = 0; i < 11; ++i) addresses.push_back(icon("/icons/" + std::to_string(i) + ".png"));
  // Two named icons are stored already and count; an unnamed one is pruned and does not.
  storeInCache(iconName(addresses[0]), iconOfTwoMillionBytes(0));
  storeInCache(iconName(addresses[1]), iconOfTwoMillionBytes(1));
  // If this one counted, 6,000,000 bytes would be in use at the start, icons 2 to 6 would bring
  // that to 16,000,000, and number 7 would no longer fit.
  storeInCache(iconName(icon("/icons/old.png")), iconOfTwoMillionBytes(2));
  for (int i = 2; i < 11; ++i) {
    // Number 9 is a tiny picture placed between two that are too big for the remaining space. It
    // shows that a full cache skips one icon and goes on with the list instead of ending it.
    server_.serve("/icons/" + std::to_string(i) + ".png",
                  HttpReply::text(i == 9 ? pngBytes(9) : iconOfTwoMillionBytes(3)));
  }
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply(addresses)));

  MQHttpSingleton* singleton = start();

  // 0 and 1 stored, 2 to 7 fetched: 16,000,000 bytes. 8 and 10 do not fit; 9 is small.
  std::vector<std::string> kept;
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9}) kept.push_back(iconName(addresses[i]));
  EXPECT_THAT(singleton->getIconsArray(), ElementsAreArray(kept));
  EXPECT_THAT(cacheListing(), testing::UnorderedElementsAreArray(kept));
  // The first line can be given in full, as exactly 16,000,000 bytes are used by then. After
  // number 9 the total depends on how large the encoder made its PNG, so the second line is
  // matched only by its beginning.
  EXPECT_THAT(logsContaining("the icon cache is full"),
              ElementsAre("icon " + addresses[8] +
                              " skipped: the icon cache is full (16000000 of at most 16777216 "
                              "bytes used)",
                          HasSubstr("icon " + addresses[10] + " skipped: the icon cache is full")));
  EXPECT_FALSE(singleton->isBusy());
}

TEST_F(MQHttpSingletonTest, StoredIconsAreOfferedWithinTheSameBounds) {
  // Without a network: 70 small icons, of which 64 are offered.
  for (int i = 0; i < 70; ++i)
    storeInCache(iconName(icon("/icons/" + std::to_string(i) + ".png")), pngBytes(1));
  // Seventy tiny files stay far below the byte limit, so the limit of 64 icons is the one that
  // decides and 6 are left over.
  host_.network = false;
  MQHttpSingleton* singleton = start();
  EXPECT_THAT(singleton->getIconsArray(), testing::SizeIs(64));
  EXPECT_THAT(logsContaining("not offered"),
              ElementsAre("icon cache: 6 stored icons not offered (at most 64 icons, 16777216 "
                          "bytes)"));
  EXPECT_THAT(cacheListing(), testing::SizeIs(70)) << "none is deleted without a list";
}

// ---- files left by a killed process

TEST_F(MQHttpSingletonTest, LeftoverTemporaryFilesAreRemovedAndNeverOffered) {
  const std::string a = icon("/icons/a.png"), b = icon("/icons/b.png");
  // One leftover sits beside a whole icon of the same digest and one has no finished icon at all.
  // Both names are long enough to count as stored icons, so only their ending tells them apart.
  const std::vector<std::string> leftovers = {iconName(a) + ".tmp4242", iconName(b) + ".tmp7"};
  for (bool network : {false, true}) {
    SCOPED_TRACE(network ? "with a list" : "without a network");
    host_.network = network;
    logs_.clear();
    storeInCache(iconName(a), pngBytes(1));
    // Twenty bytes are just the start of a PNG, as a write that was interrupted would leave it.
    for (const std::string& name : leftovers) storeInCache(name, pngBytes(2).substr(0, 20));
    server_.serve("/goods/goodsinfo", HttpReply::text(listReply({a})));

    MQHttpSingleton* singleton = MQHttpSingleton::getInstance();
    // Checked before pump: the leftovers are gone from the folder list as soon as the instance
    // exists, before any reply has come.
    EXPECT_THAT(singleton->folderList(), ElementsAre(iconName(a)));
    pump();

    EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(a)));
    EXPECT_THAT(cacheListing(), ElementsAre(iconName(a)));
    EXPECT_THAT(logsContaining("icon cache: leftover "),
                testing::UnorderedElementsAre(
                    "icon cache: leftover " + leftovers[0] + " removed (remove file 0)",
                    "icon cache: leftover " + leftovers[1] + " removed (remove file 0)"));
    MQHttpSingleton::resetForTests();
  }
}

// ---- one chain at a time

TEST_F(MQHttpSingletonTest, TheBusyFlagHoldsOneChainAtATimeAndTheInstanceAlive) {
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply({icon("/icons/a.png")})));
  server_.serve("/icons/a.png", HttpReply::text(pngBytes(1)));

  MQHttpSingleton* singleton = MQHttpSingleton::getInstance();
  EXPECT_TRUE(singleton->isBusy());
  // The chain is already running, so both calls must return without asking again. The request
  // counts below would be 2 or 3 if the flag did not hold them back.
  singleton->downloadTheIcons();
  singleton->downloadTheIcons();
  // Each request keeps the instance: dropping it now ends it only after the chain.
  MQHttpSingleton::resetForTests();
  EXPECT_FALSE(logged("dealloc"));
  // pump is called directly because start would ask for the instance and so create a new one with
  // a chain of its own.
  pump();
  EXPECT_EQ(server_.receivedCount("/goods/goodsinfo"), 1u);
  EXPECT_EQ(server_.receivedCount("/icons/a.png"), 1u);
  EXPECT_TRUE(logged("dealloc"));
  EXPECT_EQ(logs_.back(), "dealloc");
}

TEST_F(MQHttpSingletonTest, AFailedListRequestIsAskedAgainByALaterCall) {
  int calls = 0;
  std::mutex mutex;
  const std::string a = icon("/icons/a.png");
  server_.serve("/goods/goodsinfo", [&](const testsupport::ReceivedHttpRequest&) {
    // The handler may run on a thread of the server, so the counter it shares between requests is
    // guarded. The first request gets status 503 and later ones the list.
    std::lock_guard lock(mutex);
    return ++calls == 1 ? HttpReply::text("busy", 503) : HttpReply::text(listReply({a}));
  });
  server_.serve("/icons/a.png", HttpReply::text(pngBytes(1)));

  MQHttpSingleton* singleton = start();
  EXPECT_TRUE(logged("error response: HTTP status 503"));
  EXPECT_FALSE(singleton->isBusy());
  EXPECT_THAT(singleton->getIconsArray(), IsEmpty());

  // A failed request clears the busy flag, so the same instance can try again. A reply that
  // arrives but has the wrong shape leaves the flag set, as a later test shows.
  singleton->downloadTheIcons();
  pump();
  EXPECT_EQ(server_.receivedCount("/goods/goodsinfo"), 2u);
  EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(a)));
}

TEST_F(MQHttpSingletonTest, AServerThatCannotBeReachedIsAFailedListRequest) {
  testsupport::RefusingLoopbackPort refusing;
  kiln::Settings::instance().setString(MQHttpSingleton::kServerSetting, refusing.url("/"));

  MQHttpSingleton* singleton = start();

  ASSERT_EQ(sent_.size(), 1u);
  // The setting ends in a slash and the target begins with one; joined as they are, the address
  // would have two in a row.
  EXPECT_EQ(sent_[0].url, refusing.url(kListTarget)) << "one trailing slash of the setting dropped";
  EXPECT_THAT(logsContaining("error response: "), testing::SizeIs(1));
  EXPECT_FALSE(singleton->isBusy());
}

TEST_F(MQHttpSingletonTest, WithoutAServerSettingNothingIsAsked) {
  kiln::Settings::instance().setString(MQHttpSingleton::kServerSetting, "");
  MQHttpSingleton* singleton = start();
  EXPECT_THAT(sent_, IsEmpty());
  // The flag must not stay set when the chain ends before its first request, or a server set later
  // could never be asked.
  EXPECT_FALSE(singleton->isBusy());
  EXPECT_THAT(logsContaining("no server is set"), testing::SizeIs(1));
}

// ---- replies that are not a usable list

TEST_F(MQHttpSingletonTest, RepliesOfTheWrongShapeChangeNothingAndAreNotAskedAgain) {
  const std::string a = icon("/icons/a.png");
  const std::string item = "[{\"image_path\":" + quoted(a) + "}]";
  // Wherever an item appears it names a real icon, so a reply accepted by mistake would show as a
  // request for /icons/a.png. Apart from broken JSON and an array at the top, the cases show what
  // has to match: code must be the string "0", not the number and not "00", obj must be an object,
  // the group's key must match in full and its value must be an array.
  const std::string cases[] = {
      "not json at all",
      "",
      "{\"code\":\"0\",\"obj\":",
      "[" + listReply({a}) + "]",
      "{\"code\":\"1\",\"obj\":{\"7:新品上线\":" + item + "}}",
      "{\"code\":0,\"obj\":{\"7:新品上线\":" + item + "}}",
      "{\"code\":\"00\",\"obj\":{\"7:新品上线\":" + item + "}}",
      "{\"code\":\"0\"}",
      "{\"code\":\"0\",\"obj\":[" + item + "]}",
      "{\"code\":\"0\",\"obj\":{\"7:新品\":" + item + "}}",
      "{\"code\":\"0\",\"obj\":{\"7:新品上线\":{\"image_path\":" + quoted(a) + "}}}",
  };
  server_.serve("/icons/a.png", HttpReply::text(pngBytes(1)));
  for (const std::string& body : cases) {
    SCOPED_TRACE(body);
    server_.clearReceived();
    server_.serve("/goods/goodsinfo", HttpReply::text(body));
    MQHttpSingleton* singleton = start();
    EXPECT_THAT(singleton->getIconsArray(), IsEmpty());
    EXPECT_TRUE(singleton->isBusy()) << "the flag stays set";
    // With the flag still set this second call returns at once, which is why the list target is
    // expected only once for each body.
    singleton->downloadTheIcons();
    pump();
    EXPECT_THAT(server_.receivedTargets(), ElementsAre(kListTarget)) << "no second request";
    EXPECT_THAT(cacheListing(), IsEmpty());
    MQHttpSingleton::resetForTests();
  }
}

TEST_F(MQHttpSingletonTest, DeeplyNestedRepliesAreIgnoredAndTheStoredIconsShown) {
  // Each fits well inside the list's size cap; a recursive parse overflows the stack on all.
  const std::string hostile[] = {
      std::string(200000, '['),
      "{\"code\":\"0\",\"obj\":{\"7:新品上线\":" + std::string(200000, '['),
      std::string(100000, '[') + std::string(100000, ']'),
  };
  const std::string stored = icon("/icons/stored.png");
  storeInCache(iconName(stored), pngBytes(1));
  for (const std::string& body : hostile) {
    // The body runs to 200,000 characters, so only its beginning goes into the failure message.
    SCOPED_TRACE(body.substr(0, 40));
    logs_.clear();
    server_.serve("/goods/goodsinfo", HttpReply::text(body));
    // On a thread with the stack a JNI thread has, as on a phone.
    testsupport::runOnSmallStack(testsupport::kJniThreadStackBytes, [&] {
      // The whole chain runs inside this thread, including the pump that delivers the reply, so
      // the list is parsed on the small stack too.
      MQHttpSingleton* singleton = start();
      EXPECT_THAT(logsContaining("recommendation list ignored: "),
                  ElementsAre(HasSubstr("nested deeper than 256")));
      EXPECT_TRUE(singleton->isBusy()) << "not asked again";
      EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(stored)));
      EXPECT_THAT(cacheListing(), ElementsAre(iconName(stored))) << "nothing pruned";
    });
    MQHttpSingleton::resetForTests();
  }
}

TEST_F(MQHttpSingletonTest, EntriesWithoutAStringAddressAreSkipped) {
  const std::string a = icon("/icons/a.png");
  // Five entries, of which four are skipped: a number, a bare string, an object without the key
  // and a null. The good one comes last, so a bad entry must not end the walk through the list.
  server_.serve("/goods/goodsinfo",
                HttpReply::text("{\"code\":\"0\",\"obj\":{\"7:新品上线\":[{\"image_path\":5},"
                                "\"text\",{},{\"image_path\":null},{\"image_path\":" +
                                quoted(a) + "}]}}"));
  server_.serve("/icons/a.png", HttpReply::text(pngBytes(1)));

  MQHttpSingleton* singleton = start();

  EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(a)));
  EXPECT_THAT(logsContaining("has no string \"image_path\""), testing::SizeIs(4));
}

TEST_F(MQHttpSingletonTest, AListOverTheSizeCapFailsAndOneAtTheCapIsRead) {
  std::string body = listReply({});
  // JSON allows spaces after the value, so the padding changes the length and not the meaning. The
  // body becomes exactly kMaxListBytes long, and one more space puts the other reply a single byte
  // over.
  std::string atCap = body + std::string(MQHttpSingleton::kMaxListBytes - body.size(), ' ');
  std::string overCap = atCap + " ";
  const std::size_t clientCap = kiln::HttpClient::instance().maxBodyBytes();

  server_.serve("/goods/goodsinfo", HttpReply::text(overCap));
  MQHttpSingleton* singleton = start();
  EXPECT_THAT(logsContaining("error response: response body exceeds"), testing::SizeIs(1));
  EXPECT_FALSE(singleton->isBusy());

  server_.serve("/goods/goodsinfo", HttpReply::text(atCap));
  // The oversized reply counted as a failed request and cleared the flag, so the same instance
  // asks again and now gets the reply at the cap. Its list is empty, and the chain still has to
  // log its end.
  singleton->downloadTheIcons();
  pump();
  EXPECT_TRUE(logged("image download over!!!"));
  EXPECT_EQ(kiln::HttpClient::instance().maxBodyBytes(), clientCap)
      << "the cap is the singleton's own, the client's stays";
}

// ---- icons that fail

TEST_F(MQHttpSingletonTest, IconsThatFailAreSkippedAndLeaveNothingInTheCache) {
  const std::string good = icon("/icons/good.png");
  const std::string missing = icon("/icons/missing.png");
  const std::string text = icon("/icons/text.png");
  const std::string huge = icon("/icons/huge.png");
  const std::string cut = icon("/icons/cut.png");
  const std::string toFile = icon("/icons/to-file.png");
  const std::string last = icon("/icons/last.png");
  // Failures stand before, between and after the good icons, and the last entry is a good one, so
  // a chain that stopped at any failure would miss it.
  server_.serve("/goods/goodsinfo",
                HttpReply::text(listReply({missing, text, huge, good, cut, toFile, last})));
  server_.serve("/icons/good.png", HttpReply::text(pngBytes(1)));
  server_.serve("/icons/text.png", HttpReply::text("<html>not a picture</html>"));
  std::string big = pngBytes(2);
  big.resize(MQHttpSingleton::kMaxIconBytes + 1, '\0');
  server_.serve("/icons/huge.png", HttpReply::text(big));
  // The picture is followed by 4,000 more bytes but the connection ends after 100, so the icon
  // arrives incomplete and must not be stored as if it were whole.
  HttpReply cutReply = HttpReply::text(pngBytes(3) + std::string(4000, 'x'));
  cutReply.cutAfterBytes = 100;
  server_.serve("/icons/cut.png", cutReply);
  // The redirect leads from a web address to a local file, which must count as an error and not be
  // copied into the cache.
  server_.redirect("/icons/to-file.png", "file://" + (writable_ / "settings.plist").string());
  server_.serve("/icons/last.png", HttpReply::text(pngBytes(4)));

  MQHttpSingleton* singleton = start();

  EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(good), iconName(last)));
  // Only whole pictures were stored: no half icon, no temporary file.
  EXPECT_THAT(cacheListing(), ElementsAreArray([&] {
                // Digest order has nothing to do with list order, so the expected names are sorted
                // the way cacheListing sorts its own.
                std::vector<std::string> names = {iconName(good), iconName(last)};
                std::sort(names.begin(), names.end());
                return names;
              }()));
  EXPECT_THAT(logsContaining("error response: "), testing::SizeIs(4));  // 404, cap, cut, redirect
  EXPECT_TRUE(logged("error response: HTTP status 404"));
  // The HTML text is transferred without an error, so it is missing from the four error lines and
  // is refused only when its content is looked at.
  EXPECT_THAT(logsContaining("is not a picture"), testing::SizeIs(1));
  EXPECT_FALSE(singleton->isBusy());
  EXPECT_EQ(logs_.back(), "image download over!!!");
}

TEST_F(MQHttpSingletonTest, OnlyWebAddressesAreFetched) {
  const std::string good = icon("/icons/good.png");
  server_.serve(
      "/goods/goodsinfo",
      HttpReply::text(listReply({"file:///etc/passwd", "ftp://127.0.0.1/x.png",
                                 "javascript:alert(1)", "/icons/good.png", "", "http://", good})));
  server_.serve("/icons/good.png", HttpReply::text(pngBytes(1)));

  MQHttpSingleton* singleton = start();

  EXPECT_THAT(sentTags(), ElementsAre("List", MD5(good).hexdigest()));
  EXPECT_THAT(logsContaining("icon address refused"), testing::SizeIs(6));
  EXPECT_THAT(singleton->getIconsArray(), ElementsAre(iconName(good)));
}

TEST_F(MQHttpSingletonTest, AnUnwritableCacheFolderStoresNothingAndEndsTheChain) {
  // A file where the folder should be: it can be neither created nor written, even by root.
  std::ofstream(writable_ / "imageCache") << "in the way";
  const std::string a = icon("/icons/a.png");
  server_.serve("/goods/goodsinfo", HttpReply::text(listReply({a})));
  server_.serve("/icons/a.png", HttpReply::text(pngBytes(1)));

  MQHttpSingleton* singleton = start();

  EXPECT_THAT(logsContaining("icon cache: cannot read"), testing::SizeIs(1));
  // The download is still made, as the folder turns out to be unusable only when the icon is to be
  // stored. The icon is then not offered, because an offered name has to stand for a file in the
  // cache.
  EXPECT_EQ(server_.receivedCount("/icons/a.png"), 1u);
  EXPECT_THAT(singleton->getIconsArray(), IsEmpty());
  EXPECT_THAT(logsContaining("could not be stored"), testing::SizeIs(1));
  EXPECT_FALSE(singleton->isBusy());
  EXPECT_EQ(fileText(writable_ / "imageCache"), "in the way");
}

}  // namespace
