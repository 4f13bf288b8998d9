/*
 * Feeds addresses to httpAddressRefusal, which answers with an empty string for an address it
 * accepts and with a readable reason otherwise. One table holds addresses that must pass, the
 * other pairs each bad address with a fragment of its expected reason.
 */
#include "net/HttpAddress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using kiln::httpAddressRefusal;
using testing::HasSubstr;

// The check runs before any transfer on every host (curl's and the browser's), so the same
// addresses are refused everywhere.
TEST(HttpAddressTest, FetchesOnlyAbsoluteHttpAndHttpsAddressesWithAHost) {
  const char* fetched[] = {
      "http://127.0.0.1/",       "https://example.test/goods/goodsinfo?platform=2",
      "HTTP://127.0.0.1:8080/x", "hTtPs://[::1]:443/icon.png",
      "http://user@host/x",      "http://host:/x",
      "http://host#frag",        "http://host?q",
  };
  for (const char* url : fetched) {
    EXPECT_EQ(httpAddressRefusal(url), "") << url;
  }
  struct Refused {
    const char* url;
    const char* reason;
  };
  const Refused refused[] = {
      {"", "no scheme"},
      {"not a url", "space or control"},
      {"127.0.0.1:8080/ok", "no scheme"},
      {"://host/", "no scheme"},
      {"1http://host/", "no scheme"},
      {"ftp://127.0.0.1/x", "unsupported URL scheme \"ftp\""},
      {"file:///etc/passwd", "unsupported URL scheme \"file\""},
      {"javascript:alert(1)", "unsupported URL scheme \"javascript\""},
      {"data:text/plain,hi", "unsupported URL scheme \"data\""},
      {"blob:http://host/1", "unsupported URL scheme \"blob\""},
      {"http:/host/x", "no host"},
      {"http:host", "no host"},
      {"http:///x", "no host"},
      {"http://:80/x", "no host"},
      {"http://user@/x", "no host"},
      {"http://[::1/x", "bad host"},
      {"http://host:99999/x", "bad port"},
      {"http://host:8a/x", "bad port"},
      {"http://host/a b", "space or control"},
      {"http://host/\n", "space or control"},
  };
  for (const Refused& r : refused) {
    EXPECT_THAT(httpAddressRefusal(r.url), HasSubstr(r.reason)) << r.url;
  }
}
