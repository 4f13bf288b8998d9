/*
 * Checks parseJson from text to rapidjson document: values come through, nesting is held to
 * kMaxJsonDepth, and a failure yields an error message and a null document. The helpers build deep
 * texts by repetition, so the depth cases follow the constant instead of fixed strings. The last
 * test repeats the depth check on a small stack, where refusing in time matters more than the
 * wording of the error.
 */
#include "resource/Json.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "support/SmallStackThread.h"

namespace kiln {
namespace {

using testing::HasSubstr;

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string nestedArrays(int depth) {
  return repeated("[", depth) + repeated("]", depth);
}

// The innermost "{}" counts as one level, hence depth - 1 wrappers: depth 3 gives {"k":{"k":{}}}.
// The depth must be at least 1, since 0 still yields one object.
std::string nestedObjects(int depth) {
  return repeated("{\"k\":", depth - 1) + "{}" + repeated("}", depth - 1);
}

TEST(ParseJson, ReadsOrdinaryTextIntoTheDocument) {
  rapidjson::Document document;
  std::string error;
  ASSERT_TRUE(
      parseJson(R"({"code":"0","n":[1,-2,3.5,true,null],"o":{"s":"[{"}})", document, &error))
      << error;
  ASSERT_TRUE(document.IsObject());
  EXPECT_STREQ(document["code"].GetString(), "0");
  const rapidjson::Value& n = document["n"];
  ASSERT_TRUE(n.IsArray());
  ASSERT_EQ(n.Size(), 5u);
  EXPECT_EQ(n[1].GetInt(), -2);
  EXPECT_DOUBLE_EQ(n[2].GetDouble(), 3.5);
  EXPECT_TRUE(n[3].GetBool());
  EXPECT_TRUE(n[4].IsNull());
  EXPECT_STREQ(document["o"]["s"].GetString(), "[{");
}

TEST(ParseJson, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  // The mixed case opens two containers per repeat, so half the limit reaches it exactly: 128
  // pairs make 256 levels. In the wide list, the outer array and the object add two levels to an
  // array nest already at the limit, 258 in total.
  const Case cases[] = {
      {"arrays at the limit", nestedArrays(kMaxJsonDepth), true},
      {"objects at the limit", nestedObjects(kMaxJsonDepth), true},
      {"mixed at the limit",
       repeated("[{\"a\":", kMaxJsonDepth / 2) + "0" + repeated("}]", kMaxJsonDepth / 2), true},
      {"arrays one deeper", nestedArrays(kMaxJsonDepth + 1), false},
      {"objects one deeper", nestedObjects(kMaxJsonDepth + 1), false},
      {"deep inside a wide list", "[1,2,{\"x\":" + nestedArrays(kMaxJsonDepth) + "}]", false},
      {"only opening brackets", repeated("[", 200000), false},
      {"a hostile list reply", "{\"code\":\"0\",\"obj\":" + repeated("{\"a\":", 100000), false},
      // Brackets inside strings are text, not nesting.
      {"brackets in a string", "[\"" + repeated("[{", 100000) + "\"]", true},
      // Siblings do not add up: depth is the deepest path, not the count of containers.
      {"many shallow siblings", "[" + repeated("[[]],", 50000) + "[]]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rapidjson::Document document;
    std::string error;
    EXPECT_EQ(parseJson(c.text, document, &error), c.accepted) << error;
    if (!c.accepted) {
      // Two of the refused texts are also never closed, yet the depth message is expected, so the
      // limit must trip before the end of the text is reached. The 256 is spelled out here, while
      // the cases scale with kMaxJsonDepth.
      EXPECT_THAT(error, HasSubstr("nested deeper than 256"));
      EXPECT_TRUE(document.IsNull());
    }
  }
}

TEST(ParseJson, MalformedTextSaysWhatAndWhere) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Offsets count bytes from 0 and may equal the length, as in the second case, where the text
  // ends after 5 bytes. The last string needs its explicit length of 7, or it would be cut at the
  // NUL byte, which sits at offset 3.
  const Case cases[] = {
      {"", "The document is empty. at offset 0"},
      {"{\"a\":", "Invalid value. at offset 5"},
      {"[1,]", "Invalid value. at offset 3"},
      {"{} x", "The document root must not be followed by other values. at offset 3"},
      {"{\"a\" 1}", "Missing a colon after a name of object member. at offset 5"},
      {std::string("[\"a\0b\"]", 7), "Missing a closing quotation mark in string. at offset 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rapidjson::Document document;
    std::string error;
    EXPECT_FALSE(parseJson(c.text, document, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(document.IsNull());
  }
}

TEST(ParseJson, ADocumentIsReusableAfterAFailure) {
  rapidjson::Document document;
  ASSERT_TRUE(parseJson("{\"a\":1}", document));
  EXPECT_FALSE(parseJson(nestedArrays(kMaxJsonDepth + 1), document));
  EXPECT_TRUE(document.IsNull()) << "nothing of the earlier text is left";
  ASSERT_TRUE(parseJson("[7]", document));
  EXPECT_EQ(document[0].GetInt(), 7);
}

TEST(ParseJson, HostileNestingIsRefusedOnAJniSizedStack) {
  // 200,000 brackets fit well inside the list reply's size cap; a recursive parse overflows
  // a 1 MiB stack after about 20,000.
  const std::string hostile[] = {repeated("[", 200000), nestedArrays(200000),
                                 repeated("{\"a\":[", 100000)};
  // The texts are built outside, while the document lives inside the lambda, so its parsing and
  // its destruction both happen on the small stack.
  testsupport::runOnSmallStack(testsupport::kJniThreadStackBytes, [&] {
    for (const std::string& text : hostile) {
      rapidjson::Document document;
      std::string error;
      EXPECT_FALSE(parseJson(text, document, &error));
      EXPECT_THAT(error, HasSubstr("nested deeper than"));
    }
  });
}

}  // namespace
}  // namespace kiln
