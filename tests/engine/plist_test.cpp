/*
 * Checks the property list code from both sides: text is parsed into Value trees and compared with
 * expected trees, and trees are written out and parsed again. Tests on the PlistFileTest fixture
 * go through real files below a temporary resource root, while the plain ones mostly hand text to
 * parsePlist with a label. LogCapture records what is logged meanwhile, because bad input is
 * expected to show up as a null Value plus a single log line. The resource root is shared through
 * FileSystem::instance(), so the fixture puts the old one back after each test.
 */
#include "resource/Plist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/Log.h"
#include "resource/FileSystem.h"

namespace kiln {
namespace {

// The newlines around the body mean that every document has whitespace directly inside <plist>,
// which the reader has to skip. With an empty body that whitespace is all there is, and "text
// inside <plist>" must not be the complaint.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         body + "\n</plist>\n";
}

// Balanced and well formed at any depth, so a refusal can only come from the depth itself. For
// example, 2 gives <array><array></array></array>.
std::string nestedArrays(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<array>";
  for (int i = 0; i < depth; ++i) xml += "</array>";
  return xml;
}

// Every log line while it lives.
class LogCapture {
 public:
  // The listener holds a pointer to this object, so a copy or a move would leave it writing to the
  // wrong place. It also needs the vector to exist first: members are built in declaration order,
  // which is why lines stands before id_.
  LogCapture() : id_(addLogListener([this](const std::string& line) { lines.push_back(line); })) {}
  // Runs before the members are destroyed, so no log line can reach a dead vector.
  ~LogCapture() { removeLogListener(id_); }
  std::vector<std::string> lines;

 private:
  int id_;
};

// A fresh resource root in a temporary folder, removed afterwards.
class PlistFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiln-plist-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the buffer it is given, so pattern must be a
    // writable string and holds the real folder name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // Must be read before the next line overwrites it, or TearDown would restore the temporary
    // folder.
    previousRoot_ = FileSystem::instance().resourceRoot();
    FileSystem::instance().setResourceRoot(folder_);
  }
  void TearDown() override {
    FileSystem::instance().setResourceRoot(previousRoot_);
    std::error_code ignored;
    // The overload taking an error code does not throw on a failed removal, so a leftover folder
    // does not fail the test.
    std::filesystem::remove_all(folder_, ignored);
  }
  void writeFile(const std::string& name, const std::string& content) {
    std::filesystem::path path = std::filesystem::path(folder_) / name;
    // Lets names carry folders, such as "data/all.plist".
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the content is on
    // disk before a test reads it. Binary mode keeps line endings and non-ASCII bytes unchanged,
    // and an existing file is replaced.
    std::ofstream(path, std::ios::binary) << content;
  }

  std::string folder_;
  std::string previousRoot_;
};

// Covers the spellings that are easy to lose: entities in keys and values, CDATA, self-closing
// elements, and whitespace, which is kept in strings but ignored around integers and base64.
// AAEC/w== decodes to 00 01 02 from the first four characters and ff from the padded rest.
TEST_F(PlistFileTest, ReadsEveryType) {
  writeFile("data/all.plist", plist(R"(<dict>
  <!-- a comment is not a key -->
  <key>name</key><string>Fen &amp; Wick &lt;3&gt;</string>
  <key>chinese</key><string>颜色</string>
  <key>spaces</key><string>  two  </string>
  <key>blank</key><string> </string>
  <key>empty</key><string/>
  <key>section</key><string><![CDATA[<raw> & ]]></string>
  <key>count</key><integer>-42</integer>
  <key>large</key><integer> 9223372036854775807 </integer>
  <key>ratio</key><real>0.125</real>
  <key>exponent</key><real>-2.5e3</real>
  <key>whole</key><real>3</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>bytes</key><data>
    AAEC/w==
  </data>
  <key>noData</key><data></data>
  <key>when</key><date>2017-01-18T08:55:12Z</date>
  <key>list</key><array><integer>1</integer><string>two</string><array/><dict/></array>
  <key>&lt;odd key&gt;</key><string>ok</string>
</dict>)"));
  LogCapture log;
  Value value = readPlist("data/all.plist");
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();

  Value expected(ValueMap{
      {"name", "Fen & Wick <3>"},
      {"chinese", "颜色"},
      {"spaces", "  two  "},
      {"blank", " "},
      {"empty", ""},
      {"section", "<raw> & "},
      {"count", -42},
      {"large", std::numeric_limits<std::int64_t>::max()},
      {"ratio", 0.125},
      {"exponent", -2500.0},
      {"whole", 3.0},
      {"yes", true},
      {"no", false},
      {"bytes", ValueBytes{0x00, 0x01, 0x02, 0xff}},
      {"noData", ValueBytes{}},
      {"when", ValueDate{1484729712}},
      {"list", ValueVector{Value(1), Value("two"), Value(ValueVector{}), Value(ValueMap{})}},
      {"<odd key>", "ok"},
  });
  EXPECT_EQ(value, expected) << writePlist(value);
}

TEST_F(PlistFileTest, KeepsTheFileKeyOrderAndTheLastOfDuplicateKeys) {
  // More keys than a map searches linearly, in no sorted order.
  const std::vector<std::string> keys = {"u16", "b", "zz", "a", "411", "10", "m", "y", "c", "q",
                                         "e",   "x", "d",  "w", "f",   "v",  "g", "u", "h", "t"};
  std::string body = "<dict>";
  // Each value is the key's position, which ties a lookup to the file order: "x" stands at index
  // 11 and must read as 11.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    body += "<key>" + keys[i] + "</key><integer>" + std::to_string(i) + "</integer>";
  }
  // "zz" already stands at index 2. Reading it again must replace the value without adding an
  // entry or moving the key to the end, so the keys read back still equal the original list.
  body += "<key>zz</key><string>again</string></dict>";
  writeFile("order.plist", plist(body));

  Value value = readPlist("order.plist");
  std::vector<std::string> read;
  for (const auto& [key, entry] : value.asMap()) read.push_back(key);
  EXPECT_EQ(read, keys);
  EXPECT_EQ(value["zz"].asString(), "again");
  EXPECT_EQ(value["x"].asInt(), 11);
}

// Data files write some numbers as strings; callers read them as numbers.
TEST_F(PlistFileTest, NumbersWrittenAsTextReadAsNumbers) {
  writeFile("palette.plist", plist(R"(<array>
  <dict><key>tag</key><string>411</string><key>x</key><integer>120</integer></dict>
  <dict><key>tag</key><string> 418 </string><key>x</key><real>64.5</real></dict>
</array>)"));
  Value list = readPlist("palette.plist");
  ASSERT_EQ(list.asVector().size(), 2u);
  EXPECT_EQ(list.element(0)["tag"].asInt(), 411);
  EXPECT_EQ(list.element(0)["x"].asInt(), 120);
  EXPECT_EQ(list.element(1)["tag"].asInt(), 418);
  EXPECT_EQ(list.element(1)["x"].asInt(), 64);
  // 64.5 is exact in binary, so comparing floats with == is reliable here, while asInt on the same
  // value drops the half.
  EXPECT_EQ(list.element(1)["x"].asFloat(), 64.5f);
  // A caller expecting a dictionary gets an empty one, not a crash.
  EXPECT_TRUE(list.asMap().empty());
  EXPECT_TRUE(list["411"].isNull());
}

TEST_F(PlistFileTest, BrokenFilesGiveNullAndOneLogLineNamingTheFile) {
  struct Case {
    const char* what;
    std::string content;
    const char* reason;  // Part of the log line.
  };
  // The truncated case cuts 25 characters from this text: </array> is 8, </dict> is 7, and
  // </plist> with its two newlines is 10. What is left ends right after </string>, with three
  // elements still open.
  const std::string good = plist("<dict><key>a</key><array><string>x</string></array></dict>");
  // Several cases sit just past a limit: 9223372036854775808 is one more than the largest signed
  // 64-bit integer, and the last case is one level too deep. QUJDR has one character beyond a full
  // group of four, which carries only 6 bits and cannot make a byte. The 100000-digit real must
  // appear shortened in the log, not in full.
  const Case cases[] = {
      {"empty file", "", "No document element"},
      {"not XML", "this is not a property list", ""},
      {"truncated", good.substr(0, good.size() - 25), "line"},
      {"mismatched tags", plist("<array><string>a</array></string>"), "line"},
      {"wrong root", "<?xml version=\"1.0\"?><dict><key>a</key><string>b</string></dict>",
       "<dict>, not <plist>"},
      {"two roots", plist("<array/>") + "<plist/>", "more than one root element"},
      {"empty plist", plist(""), "<plist> is empty"},
      {"two objects", plist("<array/><dict/>"), "more than one object"},
      {"text in plist", plist("stray<array/>"), "text inside <plist>"},
      {"key without value", plist("<dict><key>a</key></dict>"), "<key> \"a\" has no value"},
      {"value without key", plist("<dict><string>b</string></dict>"), "where a <key> belongs"},
      {"key outside dict", plist("<array><key>a</key></array>"), "<key> outside a <dict>"},
      {"text in array", plist("<array>junk<string>a</string></array>"), "text inside <array>"},
      {"element in string", plist("<string>a<b/></string>"), "<b> inside <string>"},
      {"unknown element", plist("<dict><key>a</key><number>1</number></dict>"),
       "unknown element <number>"},
      {"integer with a fraction", plist("<integer>1.5</integer>"), "\"1.5\" is not a 64-bit"},
      {"integer too large", plist("<integer>9223372036854775808</integer>"), "64-bit"},
      {"empty integer", plist("<integer/>"), "64-bit"},
      {"bad real", plist("<real>1,5</real>"), "\"1,5\" is not a number"},
      {"huge bad real", plist("<real>" + std::string(100000, '9') + "x</real>"),
       "\"9999999999999999999999999999999999999999...\" is not a number"},
      {"bad base64", plist("<data>AB$C</data>"), "base64"},
      {"base64 cut short", plist("<data>QUJDR</data>"), "base64"},
      {"base64 after padding", plist("<data>QQ==QQ==</data>"), "base64"},
      {"bad date", plist("<date>2017-01-18 08:55:12</date>"), "YYYY-MM-DD"},
      {"too deep", plist(nestedArrays(kMaxPlistDepth + 1)), "nested deeper than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("broken/") + c.what + ".plist";
    writeFile(name, c.content);
    // Created inside the loop, after the file is written, so each case starts with no lines and
    // the count of one belongs to this read alone.
    LogCapture log;
    Value value = readPlist(name);
    EXPECT_TRUE(value.isNull()) << writePlist(value);
    // An ASSERT, not an EXPECT, because the next checks index the first line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"" + name + "\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
  }
}

TEST_F(PlistFileTest, MissingFileGivesNullAndOneLogLine) {
  LogCapture log;
  EXPECT_TRUE(readPlist("nowhere/missing.plist").isNull());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0],
            "kiln: cannot read property list \"nowhere/missing.plist\": no such file");

  // A folder where a file is expected cannot be read either.
  std::filesystem::create_directories(std::filesystem::path(folder_) / "folder.plist");
  EXPECT_TRUE(readPlist("folder.plist").isNull());
  // The same capture is still listening, so the count goes from one to two and the new line is at
  // index 1.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[1].find("\"folder.plist\""), std::string::npos) << log.lines[1];
}

TEST(PlistTest, NestingUpToTheLimitReadsAndHostileDepthDoesNotCrash) {
  LogCapture log;
  Value deepest = parsePlist(plist(nestedArrays(kMaxPlistDepth)), "deep.plist");
  ASSERT_TRUE(deepest.isVector());
  int depth = 0;
  // Walks down the first elements. The innermost array is empty, and its element(0) must be
  // something other than a vector for the loop to end: with two nested arrays depth goes 1, 2,
  // then stops.
  for (const Value* level = &deepest; level->isVector(); level = &level->element(0)) ++depth;
  EXPECT_EQ(depth, kMaxPlistDepth);
  EXPECT_TRUE(log.lines.empty());

  std::string hostile;
  // These dictionaries are never closed, so the input is both far too deep and malformed. The
  // balanced arrays below test depth alone. Each parse may log only once, however many levels are
  // open.
  for (int i = 0; i < 200000; ++i) hostile += "<dict><key>k</key>";
  EXPECT_TRUE(parsePlist(plist(hostile), "hostile.plist").isNull());
  EXPECT_TRUE(parsePlist(plist(nestedArrays(200000)), "hostile.plist").isNull());
  EXPECT_EQ(log.lines.size(), 2u);
}

// The size matters most for dictionaries, since duplicate keys have to be found while reading.
// Comparing each new key with all earlier ones would take about 5 billion comparisons for 100000
// keys.
TEST(PlistTest, ReadsLargeLists) {
  const int count = 100000;
  std::string array = "<array>";
  std::string dict = "<dict>";
  for (int i = 0; i < count; ++i) {
    array += "<integer>" + std::to_string(i) + "</integer>";
    dict +=
        "<key>frame" + std::to_string(i) + ".png</key><integer>" + std::to_string(i) + "</integer>";
  }
  Value numbers = parsePlist(plist(array + "</array>"), "numbers.plist");
  ASSERT_EQ(numbers.asVector().size(), static_cast<std::size_t>(count));
  EXPECT_EQ(numbers.element(count - 1).asInt(), count - 1);
  Value frames = parsePlist(plist(dict + "</dict>"), "frames.plist");
  ASSERT_EQ(frames.asMap().size(), static_cast<std::size_t>(count));
  EXPECT_EQ(frames["frame77777.png"].asInt(), 77777);
}

TEST(PlistTest, ReadsDates) {
  struct Case {
    const char* text;
    double seconds;
  };
  // 2000 is a leap year and 1900 is not: 1900-03-01 lies 25508 days before 1970, and counting a 29
  // February would shift it by one. 2147483648 is one past the signed 32-bit range. The fraction
  // .25 is exact in binary, so the comparison below can be exact.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"2017-01-18T08:55:12Z", 1484729712},
      {"1969-12-31T23:59:59Z", -1},
      {"2000-02-29T12:00:00Z", 951825600},
      {"1900-03-01T00:00:00Z", -2203891200},
      {" 2038-01-19T03:14:08Z\n", 2147483648.0},
      {"2017-01-18T08:55:12.25Z", 1484729712.25},
  };
  for (const Case& c : cases) {
    Value value = parsePlist(plist(std::string("<date>") + c.text + "</date>"), "date.plist");
    EXPECT_EQ(value.type(), Value::Type::Date) << c.text;
    EXPECT_EQ(value.asDate().secondsSince1970, c.seconds) << c.text;
  }
  // Fields out of range, days missing from that year's calendar, a missing Z, a one-digit month
  // and a dot without digits are all refused, not adjusted to a nearby date.
  const char* invalid[] = {"2017-02-29T00:00:00Z",  "1900-02-29T00:00:00Z",
                           "2017-13-01T00:00:00Z",  "2017-00-10T00:00:00Z",
                           "2017-01-18T24:00:00Z",  "2017-01-18T08:60:00Z",
                           "2017-01-18T08:55:12",   "2017-1-18T08:55:12Z",
                           "2017-01-18T08:55:12.Z", ""};
  LogCapture log;
  for (const char* text : invalid) {
    EXPECT_TRUE(parsePlist(plist(std::string("<date>") + text + "</date>"), "d.plist").isNull())
        << text;
  }
  EXPECT_EQ(log.lines.size(), std::size(invalid));
}

TEST_F(PlistFileTest, WrittenListsReadBackEqual) {
  ValueBytes everyByte;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int i = 0; i < 256; ++i) everyByte.push_back(static_cast<std::uint8_t>(i));
  // The space after \x07 is needed: a hex escape takes every hex digit that follows, so "\x07end"
  // would swallow the e. Carriage return and bell are the hard ones, since XML reading turns a raw
  // carriage return into a newline and XML 1.0 does not permit the bell character.
  std::string controls = "tab\tline\ncr\rbell\x07 end";
  // The reals include the smallest and largest finite doubles and fractions that need up to 17
  // significant digits to come back unchanged. Byte lists of 0, 1, 2 and 256 bytes cover base64
  // with and without padding.
  Value original(ValueMap{
      {"gameLanguage", 1},
      {"escapes", "<a href=\"x\">&amp;</a> ' ]]>"},
      {"controls", controls},
      {"chinese", "颜色 红色"},
      {"spaces", "  "},
      {"", "empty key"},
      {"key <&>", "escaped key"},
      {"min", std::numeric_limits<std::int64_t>::min()},
      {"max", std::numeric_limits<std::int64_t>::max()},
      {"tenth", 0.1},
      {"third", 1.0 / 3.0},
      {"tiny", 5e-324},
      {"huge", 1.7976931348623157e308},
      {"negativeZero", -0.0},
      {"infinity", std::numeric_limits<double>::infinity()},
      {"minusInfinity", -std::numeric_limits<double>::infinity()},
      {"whole", 3.0},
      {"flags", ValueVector{Value(true), Value(false)}},
      {"bytes", everyByte},
      {"oneByte", ValueBytes{0xfe}},
      {"twoBytes", ValueBytes{0xfe, 0xff}},
      {"noBytes", ValueBytes{}},
      {"when", ValueDate{1484729712}},
      {"beforeEpoch", ValueDate{-86401}},
      {"nested", ValueMap{{"inner", ValueVector{Value(ValueMap{}), Value(ValueVector{})}}}},
  });
  std::string text = writePlist(original);
  // UTF-8 is kept as it is, not turned into character references.
  EXPECT_NE(text.find("颜色 红色"), std::string::npos);

  LogCapture log;
  Value back = parsePlist(text, "memory");
  EXPECT_TRUE(log.lines.empty()) << log.lines.front() << "\n" << text;
  EXPECT_EQ(back, original) << text;
  // -0.0 == 0.0 is true, so the equality check above would not notice a lost sign.
  EXPECT_TRUE(std::signbit(back["negativeZero"].asDouble()));

  // And through a real file.
  writeFile("written.plist", text);
  EXPECT_EQ(readPlist("written.plist"), original);

  // Not-a-number is never equal to itself, so it gets its own check.
  Value nan = parsePlist(writePlist(Value(std::nan(""))), "nan");
  EXPECT_EQ(nan.type(), Value::Type::Real);
  EXPECT_TRUE(std::isnan(nan.asDouble()));
}

TEST_F(PlistFileTest, DataFilesRefuseNumbersThatAreNotFiniteAndSayWhere) {
  struct Case {
    const char* body;
    const char* where;  // null: the file reads
  };
  const Case cases[] = {
      {"<dict><key>w</key><real>nan</real></dict>", "w"},
      {"<dict><key>w</key><real>+infinity</real></dict>", "w"},
      {"<dict><key>w</key><real>-infinity</real></dict>", "w"},
      {"<dict><key>w</key><real>1e400</real></dict>", "w"},
      {"<dict><key>w</key><real>3.5e38</real></dict>", "w"},
      {"<dict><key>w</key><string> NaN </string></dict>", "w"},
      {"<dict><key>w</key><string>-1e39</string></dict>", "w"},
      {"<real>inf</real>", "(top)"},
      {"<dict><key>list</key><array><dict><key>img_x</key><string>640</string></dict>"
       "<dict><key>img_x</key><string>inf</string></dict></array></dict>",
       "list/1/img_x"},
      // Words and finite numbers, however written, are data.
      {"<dict><key>word</key><string>Nanny</string><key>name</key><string>infinity.png</string>"
       "<key>x</key><string>-1e38</string><key>y</key><real>3.4e38</real>"
       "<key>n</key><integer>9223372036854775807</integer><key>t</key><true/></dict>",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    writeFile("data.plist", plist(c.body));
    LogCapture log;
    Value value = readDataPlist("data.plist");
    if (!c.where) {
      EXPECT_FALSE(value.isNull());
      EXPECT_TRUE(log.lines.empty()) << log.lines.front();
      continue;
    }
    EXPECT_TRUE(value.isNull());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], std::string("kiln: cannot read property list \"data.plist\": the "
                                        "number at \"") +
                                c.where + "\" is not finite");
    // The general reader still reads what the file says.
    EXPECT_FALSE(readPlist("data.plist").isNull());
  }
}

TEST(PlistTest, WritingLeavesOutNullsAndRoundsDatesToTheSecond) {
  // Dropping nulls from an array closes the gaps, so the 2 moves from index 1 to index 0. Code
  // that relies on positions cannot use null as a placeholder across a write.
  Value withNulls(ValueMap{{"a", Value()}, {"b", ValueVector{Value(), Value(2), Value()}}});
  EXPECT_EQ(parsePlist(writePlist(withNulls), "nulls"),
            Value(ValueMap{{"b", ValueVector{Value(2)}}}));

  EXPECT_EQ(parsePlist(writePlist(Value(ValueDate{10.75})), "date").asDate().secondsSince1970,
            10.0);
  // Rounding goes down, not towards zero: -0.5 becomes -1, just as 10.75 becomes 10.
  EXPECT_EQ(parsePlist(writePlist(Value(ValueDate{-0.5})), "date").asDate().secondsSince1970, -1.0);
  // Far outside four-digit years: clamped to the last second of year 9999, still readable.
  EXPECT_EQ(parsePlist(writePlist(Value(ValueDate{1e300})), "date").asDate().secondsSince1970,
            253402300799.0);

  LogCapture log;
  // A null at the top leaves nothing to write inside <plist>, so the result reads back as null but
  // counts as a failed read and is logged.
  EXPECT_TRUE(parsePlist(writePlist(Value()), "null").isNull());
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace kiln
