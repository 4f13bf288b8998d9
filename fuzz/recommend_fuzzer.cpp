// The recommendation server's list reply. Whatever the server sends, the reply is taken or
// ignored without fault, and the icons offered are only ever files named by digests in the
// icon cache, never a name the reply chose.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzScratch.h"
#include "bridge/HostChannel.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "recommend/MD5.h"
#include "recommend/MQHttpSingleton.h"
#include "storage/Settings.h"

namespace {

// Icons already stored, named as the game names them; the seeds' replies list these.
const char* const kStoredAddresses[] = {"http://icons.test/a.png", "http://icons.test/b.png"};

// A host whose network is up, so the list is asked for at start as on a device online.
class OnlineHost : public HostChannel {
 public:
  bool callStatic(const std::string&, const std::string& method, const std::string& signature,
                  const std::vector<HostArgument>&, bool* result) override {
    if (method != "isNetWorkOk" || signature != "()Z") return false;
    if (result) *result = true;
    return true;
  }
};

bool isDigestName(const std::string& name) {
  if (name.size() != 36 || !name.ends_with(".png")) return false;
  for (std::size_t i = 0; i < 32; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void storeIcons() {
  FuzzScratch& scratch = FuzzScratch::instance();
  std::string png = testPicturePng(4, 4);
  for (const char* address : kStoredAddresses) {
    scratch.writeWritable(
        std::string(MQHttpSingleton::kCacheFolderName) + MD5(address).hexdigest() + ".png", png);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Icon downloads the reply asks for go to a proxy on a closed loopback port: they fail at
  // once and no address from an input is ever looked up.
  for (const char* proxy : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"})
    setenv(proxy, "http://127.0.0.1:9", 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  FuzzScratch::instance();
  static OnlineHost host;
  setHostChannel(&host);
  kiln::Settings::instance().setString(MQHttpSingleton::kServerSetting, "http://recommend.test");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  storeIcons();
  // Starting online sends the list request; the fuzzed reply is its answer.
  MQHttpSingleton* icons = MQHttpSingleton::getInstance();
  FUZZ_CHECK(icons->isBusy());
  kiln::HttpResponse reply;
  reply.id = 1;
  reply.succeeded = true;
  reply.statusCode = 200;
  reply.body.assign(data, data + size);
  reply.tag = MQHttpSingleton::kListTag;
  reply.url = "http://recommend.test/goods/goodsinfo?platform=2";
  icons->httpRequestCompleted(&kiln::HttpClient::instance(), &reply);
  for (const std::string& name : icons->getIconsArray()) {
    FUZZ_CHECK(isDigestName(name));
    FUZZ_CHECK(icons->isFileExist(name));
  }
  kiln::HttpClient::instance().cancelAll();
  MQHttpSingleton::resetForTests();
  FuzzScratch::drainPool();
  return 0;
}
