#include "net/CurlLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using kiln::CurlLibrary;
using testing::HasSubstr;

TEST(CurlLibraryTest, TheSystemLibraryIsLoadedOnceAndItsEntriesAreCurls) {
  const CurlLibrary* curl = CurlLibrary::system();
  ASSERT_NE(curl, nullptr);
  EXPECT_EQ(CurlLibrary::system(), curl);
  EXPECT_STREQ(curl->easyStrerror(CURLE_COULDNT_CONNECT), "Couldn't connect to server");
  CURL* easy = curl->easyInit();
  ASSERT_NE(easy, nullptr);
  EXPECT_EQ(curl->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"), CURLE_OK);
  EXPECT_EQ(curl->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "no-such-protocol"),
            CURLE_UNSUPPORTED_PROTOCOL);
  curl->easyCleanup(easy);
}

TEST(CurlLibraryTest, ALibraryThatCannotServeIsRefusedWithItsReason) {
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"libno-such-curl.so.4", "libno-such-curl.so.4"},
      // A library that loads but is not curl: the first entry it lacks is named.
      {"libz.so.1", "libz.so.1: no entry curl_global_init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    EXPECT_EQ(CurlLibrary::load(c.file, error), nullptr);
    EXPECT_THAT(error, HasSubstr(c.reason));
  }
  std::string error = "left over";
  EXPECT_NE(CurlLibrary::load("libcurl.so.4", error), nullptr);
  EXPECT_EQ(error, "");
}
