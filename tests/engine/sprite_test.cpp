/*
 * Checks how sprites, atlases, batch nodes, clipping nodes and colour layers draw, either by
 * pixels read back from a render target or by the commands recorded in a draw list. The fixture
 * points the file system at a temporary folder and empties the frame and texture caches before and
 * after a test, because all three are shared instances. Many tests write a small 8 x 8 atlas, add
 * it to the frame cache, make sprites by frame name and draw them, so data runs from file to cache
 * to sprite to pixel. Where a refusal is expected, the log is cleared first, so that the lines
 * counted belong to the step being checked.
 */
#include "sprite/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "action/Animate.h"
#include "base/Value.h"
#include "render/Image.h"
#include "render/RenderTarget.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "sprite/BatchNode.h"
#include "sprite/ClippingNode.h"
#include "sprite/SpriteFrameCache.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr Color4 kClear{0, 0, 0, 0};
constexpr Color4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4 kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255};
constexpr Color4 kCyan{0, 255, 255, 255};

// A picture as rows of colours, row 0 at the top.
using Picture = std::vector<std::vector<Color4>>;

// Gives the six pixels of the 3 x 2 picture six different colours, so that a wrong turn or flip
// cannot go unnoticed. Pixel (2, 1) has index 1 * 3 + 2 = 5, so v = 160 and the colour is {160,
// 170, 180, 255}; that is the largest, so nothing overflows a byte.
Color4 rotatedPixel(int x, int y) {
  auto v = static_cast<std::uint8_t>(10 + 30 * (y * 3 + x));
  return {v, static_cast<std::uint8_t>(v + 10), static_cast<std::uint8_t>(v + 20), 255};
}

// The pictures of the fixture atlas's frames, untrimmed.
const Picture kPlain = {{kRed, kGreen}, {kBlue, kWhite}};
// The shown pair sits off centre both ways, so a lost or wrongly signed trim offset moves it. Its
// centre is at (4, 1.5) from the top left and the picture's at (3, 2.5), which is 1 to the right
// and 1 up: the offsets (1, 1) in the fixture atlas.
const Picture kTrimmed = {{kClear, kClear, kClear, kClear, kClear, kClear},
                          {kClear, kClear, kClear, kYellow, kCyan, kClear},
                          {kClear, kClear, kClear, kClear, kClear, kClear},
                          {kClear, kClear, kClear, kClear, kClear, kClear},
                          {kClear, kClear, kClear, kClear, kClear, kClear}};
const Picture kRotated = {{rotatedPixel(0, 0), rotatedPixel(1, 0), rotatedPixel(2, 0)},
                          {rotatedPixel(0, 1), rotatedPixel(1, 1), rotatedPixel(2, 1)}};

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique ending over the X characters in place, so the name must be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/kiln-sprite-XXXXXX";
    root_ = mkdtemp(pattern);
    // Read before the root is changed, since TearDown has to put back what was there.
    previousRoot_ = FileSystem::instance().resourceRoot();
    FileSystem::instance().setResourceRoot(root_);
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
  }
  void TearDown() override {
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    // Emptying the caches only drops their own references. Running a frame lets the autorelease
    // pool release objects created during the test.
    h.frames(1);
    FileSystem::instance().setResourceRoot(previousRoot_);
    std::filesystem::remove_all(root_);
  }

  // Makes the parent folders first, because an output stream does not create them. The temporary
  // stream closes at the end of the statement, so the file is complete when the method returns,
  // and binary mode lets PNG bytes pass unchanged.
  void writeText(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + name).parent_path());
    std::ofstream(root_ + "/" + name, std::ios::binary) << text;
  }
  // `straight` must hold width * height * 4 bytes in RGBA order, colours not multiplied by alpha.
  // The encoded file travels to writeText as a string built from a range, so zero bytes inside it
  // do not end it early.
  void writePicture(const std::string& name, int width, int height, const Bytes& straight) {
    Bytes png = encodePng(width, height, straight.data());
    writeText(name, std::string(png.begin(), png.end()));
  }
  // The entry with one field replaced.
  static Value with(Value entry, const std::string& key, Value value) {
    entry.mutableMap()->set(key, std::move(value));
    return entry;
  }
  // `w` and `h` are the size as shown, even for a rotated frame: a 3 x 2 frame marked rotated
  // takes 2 columns and 3 rows of the sheet. The offsets run from the centre of the original
  // picture to the centre of the trimmed part, with y upwards.
  static Value frameEntry(int x, int y, int w, int h, bool rotated, double offsetX, double offsetY,
                          int originalWidth, int originalHeight) {
    return ValueMap{{"x", x},
                    {"y", y},
                    {"w", w},
                    {"h", h},
                    {"rotated", rotated},
                    {"offsetX", offsetX},
                    {"offsetY", offsetY},
                    {"originalWidth", originalWidth},
                    {"originalHeight", originalHeight}};
  }

  // An 8 x 8 sheet "<folder>sheet.png" holding a plain 2 x 2 frame, a frame trimmed from
  // 6 x 5 and a 3 x 2 frame stored turned clockwise; its atlas is "<folder>atlas.plist".
  std::string writeFixtureAtlas(const std::string& folder = "") {
    // Starts fully transparent, so a frame that reads outside its own area picks up clear pixels
    // or another frame's colours. The areas do not overlap: columns 0-1 of rows 0-1, columns 4-5
    // of row 0, and columns 0-1 of rows 4-6.
    Bytes sheet(8 * 8 * 4, 0);
    auto put = [&](int x, int y, Color4 c) {
      std::uint8_t* p = sheet.data() + (y * 8 + x) * 4;
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    put(0, 0, kRed), put(1, 0, kGreen), put(0, 1, kBlue), put(1, 1, kWhite);
    put(4, 0, kYellow), put(5, 0, kCyan);
    // Turned clockwise: picture pixel (x, y) of the 3 x 2 picture lands at (1 - y, 4 + x).
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) put(1 - y, 4 + x, rotatedPixel(x, y));
    writePicture(folder + "sheet.png", 8, 8, sheet);
    ValueMap frames{{"plain.png", frameEntry(0, 0, 2, 2, false, 0, 0, 2, 2)},
                    // Trimmed to the pixels at (3, 1) and (4, 1) of the 6 x 5 original.
                    {"trimmed.png", frameEntry(4, 0, 2, 1, false, 1, 1, 6, 5)},
                    {"rotated.png", frameEntry(0, 4, 3, 2, true, 0, 0, 3, 2)}};
    // The picture is named without the folder although it was written inside it, so the atlas
    // loads only if the name is resolved beside the plist. With "one/" the sheet is then cached as
    // "one/sheet.png".
    writeText(folder + "atlas.plist",
              writePlist(ValueMap{{"picture", "sheet.png"}, {"frames", std::move(frames)}}));
    return folder + "atlas.plist";
  }

  // What `node` shows drawn alone at the origin with anchor (0, 0), row 0 at the top.
  static Picture render(Sprite* sprite) {
    // Overwrites the sprite's anchor and position, so that its content rectangle starts at pixel
    // (0, 0) of the target. Callers that care about either must set them again afterwards.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    Size size = sprite->getContentSize();
    int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    // Two pixels larger each way than the content, which leaves room beyond the top and right
    // edges for a stray pixel to land in and be noticed.
    Retained<RenderTarget> target = RenderTarget::create(width + 2, height + 2);
    target->begin();
    target->drawNode(sprite);
    target->end();
    // readPixel counts rows from the bottom while a Picture counts from the top, hence height - 1
    // - y: in a picture 5 high, row 1 is read at y = 3.
    Picture picture(height, std::vector<Color4>(width));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture[y][x] = target->readPixel(x, height - 1 - y);
    // Nothing outside the content rectangle.
    for (int x = 0; x < width + 2; ++x) EXPECT_EQ(target->readPixel(x, height), kClear);
    for (int y = 0; y < height + 2; ++y) EXPECT_EQ(target->readPixel(width, y), kClear);
    return picture;
  }

  // The expected picture is worked out by swapping indices, without using the sprite code. With
  // width 6, column 1 takes its colour from column 6 - 1 - 1 = 4. Both flips together amount to
  // half a turn. The subtractions cannot wrap, since the loops run only over rows and columns that
  // exist.
  static Picture mirrored(const Picture& p, bool x, bool y) {
    Picture out = p;
    for (std::size_t row = 0; row < p.size(); ++row)
      for (std::size_t col = 0; col < p[row].size(); ++col)
        out[row][col] = p[y ? p.size() - 1 - row : row][x ? p[row].size() - 1 - col : col];
    return out;
  }

  std::size_t linesContaining(const std::string& text) const {
    std::size_t n = 0;
    // The comparison adds 0 or 1, so this counts lines and not occurrences: a line holding the
    // text twice still counts once.
    for (const std::string& line : h.logLines()) n += line.find(text) != std::string::npos;
    return n;
  }

  Harness h;
  std::string root_;
  // The root in force before SetUp. Without putting it back, later users of the shared file system
  // would look in a deleted folder.
  std::string previousRoot_;
};

// ---- atlases

TEST_F(SpriteTest, AtlasFramesShowTheirPictureTrimmedRotatedAndFlipped) {
  ASSERT_TRUE(SpriteFrameCache::instance().addAtlas(writeFixtureAtlas()));
  const std::pair<const char*, const Picture*> frames[] = {
      {"plain.png", &kPlain}, {"trimmed.png", &kTrimmed}, {"rotated.png", &kRotated}};
  for (const auto& [name, picture] : frames) {
    // The two low bits pick the flips: 0 is none, 1 is x, 2 is y and 3 is both, which gives twelve
    // combinations over the three frames.
    for (int flips = 0; flips < 4; ++flips) {
      bool flipX = flips & 1, flipY = flips & 2;
      SCOPED_TRACE(std::string(name) + (flipX ? " flipped x" : "") + (flipY ? " flipped y" : ""));
      // A new sprite for each combination, so flips and the placement done by render do not carry
      // over to the next one.
      Sprite* sprite = Sprite::createWithFrameName(name);
      ASSERT_NE(sprite, nullptr);
      // The size must be that of the untrimmed picture as shown: 6 x 5 for the trimmed frame,
      // though the sheet stores only 2 x 1 pixels of it.
      EXPECT_EQ(sprite->getContentSize(),
                Size(float((*picture)[0].size()), float(picture->size())));
      sprite->setFlippedX(flipX);
      sprite->setFlippedY(flipY);
      EXPECT_EQ(render(sprite), mirrored(*picture, flipX, flipY));
    }
  }
}

TEST_F(SpriteTest, FlippingMirrorsThePictureNotTheChildren) {
  ASSERT_TRUE(SpriteFrameCache::instance().addAtlas(writeFixtureAtlas()));
  Sprite* sprite = Sprite::createWithFrameName("trimmed.png");
  Sprite* child = Sprite::createWithFrameName("plain.png");
  child->setAnchorPoint({0, 0});
  // With its anchor at the bottom left and y upwards, the 2 x 2 child covers columns 4-5 and, in a
  // parent 5 high, rows 3-4 from the top.
  child->setPosition(4, 0);
  sprite->addChild(child);
  sprite->setFlippedX(true);
  sprite->setFlippedY(true);
  Picture picture = render(sprite);
  // The child still shows red at its top left, at the bottom right of the parent.
  EXPECT_EQ(picture[3][4], kRed);
  // White is the child's bottom right pixel. Had the flips reached the child, red and white would
  // have changed places or the child would have moved to the top left.
  EXPECT_EQ(picture[4][5], kWhite);
  // The trimmed pair, mirrored: cyan then yellow on row 3 from the top.
  EXPECT_EQ(picture[3][1], kCyan);
  // Yellow starts at column 3, row 1 and lands at column 5 - 3 = 2, row 4 - 1 = 3. Cyan goes from
  // column 4 to column 1 on the same row.
  EXPECT_EQ(picture[3][2], kYellow);
}

TEST_F(SpriteTest, MissingFramesAndFilesGiveNullAndOneLineNamingThem) {
  ASSERT_TRUE(SpriteFrameCache::instance().addAtlas(writeFixtureAtlas()));
  h.clearLog();
  EXPECT_EQ(Sprite::createWithFrameName("nope.png"), nullptr);
  // Comparing the whole list checks the wording and also that nothing else was logged.
  EXPECT_EQ(h.logLines(), std::vector<std::string>{"kiln: missing sprite frame \"nope.png\""});

  h.clearLog();
  EXPECT_EQ(Sprite::create("nowhere/y.png"), nullptr);
  ASSERT_EQ(h.logLines().size(), 1u);
  EXPECT_EQ(linesContaining("kiln: cannot load picture \"nowhere/y.png\""), 1u);

  Sprite* sprite = Sprite::createWithFrameName("plain.png");
  h.clearLog();
  // A failed change must leave the sprite as it was: the checks after it find the old frame name
  // and the old 2 x 2 size.
  EXPECT_FALSE(sprite->setDisplayFrameByName("gone.png"));
  EXPECT_EQ(h.logLines(), std::vector<std::string>{"kiln: missing sprite frame \"gone.png\""});
  EXPECT_EQ(sprite->frameName(), "plain.png") << "keeps its picture";
  EXPECT_EQ(sprite->getContentSize(), Size(2, 2));

  h.clearLog();
  EXPECT_EQ(Sprite::createWithFrame(nullptr), nullptr);
  EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
  // One line from each of the two refused null arguments.
  EXPECT_EQ(h.logLines().size(), 2u);
}

TEST_F(SpriteTest, AddingAnAtlasTwiceIsHarmlessAndRemovingItDropsItsFrames) {
  std::string plist = writeFixtureAtlas();
  SpriteFrameCache& cache = SpriteFrameCache::instance();
  ASSERT_TRUE(cache.addAtlas(plist));
  // Kept only to compare addresses while the cache still holds the frame. An atlas parsed again
  // would likely fill the names with new objects, which the comparison would show.
  SpriteFrame* plain = cache.frame("plain.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(cache.addAtlas(plist));
  EXPECT_EQ(cache.frameCount(), 3u);
  EXPECT_EQ(cache.frame("plain.png"), plain) << "the second add changes nothing";

  // Made before the atlas is removed, so that drawing it afterwards shows whether the sprite holds
  // its frame by itself. The cache can no longer supply it by then.
  Sprite* sprite = Sprite::createWithFrameName("rotated.png");
  cache.removeAtlas(plist);
  EXPECT_FALSE(cache.hasAtlas(plist));
  EXPECT_EQ(cache.frameCount(), 0u);
  EXPECT_EQ(cache.frame("plain.png"), nullptr);
  EXPECT_EQ(render(sprite), kRotated) << "a sprite keeps the frame it shows";
  EXPECT_TRUE(cache.addAtlas(plist)) << "and the atlas can come back";
  EXPECT_EQ(cache.frameCount(), 3u);
}

// Both atlases define the same three frame names, so only the texture behind a frame tells which
// atlas it came from.
TEST_F(SpriteTest, TheFirstAtlasToNameAFrameKeepsItUntilItIsRemoved) {
  std::string first = writeFixtureAtlas("one/");
  std::string second = writeFixtureAtlas("two/");
  SpriteFrameCache& cache = SpriteFrameCache::instance();
  ASSERT_TRUE(cache.addAtlas(first));
  ASSERT_TRUE(cache.addAtlas(second));
  Texture* firstSheet = TextureCache::instance().find("one/sheet.png");
  ASSERT_NE(firstSheet, nullptr);
  EXPECT_EQ(cache.frame("plain.png")->texture(), firstSheet);
  // The second atlas lists these names but does not own them. Removing by name alone would wrongly
  // empty the first atlas's entries.
  cache.removeAtlas(second);
  ASSERT_NE(cache.frame("plain.png"), nullptr) << "removing the second keeps the first's frames";
  EXPECT_EQ(cache.frame("plain.png")->texture(), firstSheet);
  cache.removeAtlas(first);
  // Nothing takes over the name here, because the second atlas was already removed.
  EXPECT_EQ(cache.frame("plain.png"), nullptr);
}

TEST_F(SpriteTest, AnAtlasIsKnownByItsFileNotOnlyItsName) {
  std::string plist = writeFixtureAtlas("one/");
  writeFixtureAtlas("two/");
  SpriteFrameCache& cache = SpriteFrameCache::instance();
  // From inside either folder both atlases are called "atlas.plist", so a cache keyed by the given
  // name would confuse them.
  FileSystem::instance().setResourceRoot(root_ + "/one");
  ASSERT_TRUE(cache.addAtlas("atlas.plist"));
  FileSystem::instance().setResourceRoot(root_ + "/two");
  EXPECT_FALSE(cache.hasAtlas("atlas.plist"));
  // Under this root the name means the file in "two", which was never added, so the removal must
  // change nothing.
  cache.removeAtlas("atlas.plist");
  EXPECT_EQ(cache.frameCount(), 3u) << "another file's frames stay";
  FileSystem::instance().setResourceRoot(root_);
  // The same file as the one added, reached by another name: "one/atlas.plist" from the outer
  // root.
  EXPECT_TRUE(cache.hasAtlas(plist));
  cache.removeAtlas(plist);
  EXPECT_EQ(cache.frameCount(), 0u);
}

TEST_F(SpriteTest, BadAtlasesSayWhatIsWrongInOneLine) {
  writePicture("sheet.png", 4, 4, Bytes(64, 255));
  // `text` is the plist to write, and an empty one means that no file is written. `loads` is the
  // expected result of addAtlas, `frames` the number of frames kept, and `line` a piece of text
  // that exactly one log line must contain.
  struct Case {
    const char* name;
    std::string text;
    bool loads;
    std::size_t frames;
    const char* line;
  };
  auto atlas = [](Value frames, const char* picture = "sheet.png") {
    return writePlist(ValueMap{{"picture", picture}, {"frames", std::move(frames)}});
  };
  // Faults come in two sizes. One that spoils the file makes addAtlas return false with no frames;
  // one that spoils a single frame drops that frame and the atlas still loads. In "outside.plist",
  // "out.png" starts at x = 2 and is 3 wide, reaching 5 in a sheet of 4, while "in.png" fits
  // exactly and stays. Numbers may also be given as text, so "nan" is refused like a real one, and
  // "1e39" is finite as a double but beyond a float's range of about 3.4e38.
  const Case cases[] = {
      {"missing.plist", "", false, 0, "\"missing.plist\""},
      {"garbage.plist", "<plist><dict><key>", false, 0, "\"garbage.plist\""},
      {"array.plist", writePlist(ValueVector{1, 2}), false, 0,
       "atlas \"array.plist\" is not a dict"},
      {"no picture.plist", writePlist(ValueMap{{"frames", ValueMap{}}}), false, 0,
       "atlas \"no picture.plist\" names no picture"},
      {"no frames.plist", writePlist(ValueMap{{"picture", "sheet.png"}}), false, 0,
       "atlas \"no frames.plist\" has no frames dict"},
      {"lost picture.plist", atlas(ValueMap{}, "lost.png"), false, 0,
       "cannot load picture \"lost.png\""},
      {"outside.plist",
       atlas(ValueMap{{"in.png", frameEntry(0, 0, 4, 4, false, 0, 0, 4, 4)},
                      {"out.png", frameEntry(2, 2, 3, 1, false, 0, 0, 3, 1)},
                      // 4 wide as shown, but turned it needs 4 rows from y = 1.
                      {"turned out.png", frameEntry(0, 1, 4, 1, true, 0, 0, 4, 1)}}),
       true, 1, "frame \"out.png\" lies outside its picture"},
      {"not a dict.plist", atlas(ValueMap{{"odd.png", "text"}}), true, 0,
       "frame \"odd.png\" is not a dict"},
      {"no rect.plist", atlas(ValueMap{{"half.png", ValueMap{{"x", 0}, {"y", 0}}}}), true, 0,
       "frame \"half.png\" lacks one of x, y, w, h"},
      // A number that is no number passes every bounds test, so the file is refused whole.
      {"nan width.plist",
       atlas(ValueMap{{"a.png", with(frameEntry(0, 0, 4, 4, false, 0, 0, 4, 4), "originalWidth",
                                     std::nan(""))}}),
       false, 0, "the number at \"frames/a.png/originalWidth\" is not finite"},
      {"infinite offset.plist",
       atlas(ValueMap{{"a.png", with(frameEntry(0, 0, 4, 4, false, 0, 0, 4, 4), "offsetY",
                                     -std::numeric_limits<double>::infinity())}}),
       false, 0, "the number at \"frames/a.png/offsetY\" is not finite"},
      {"text nan.plist",
       atlas(ValueMap{{"a.png", with(frameEntry(0, 0, 4, 4, false, 0, 0, 4, 4), "x", "nan")}}),
       false, 0, "the number at \"frames/a.png/x\" is not finite"},
      {"past a float.plist",
       atlas(ValueMap{
           {"a.png", with(frameEntry(0, 0, 4, 4, false, 0, 0, 4, 4), "originalHeight", "1e39")}}),
       false, 0, "the number at \"frames/a.png/originalHeight\" is not finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Frames of the case before would otherwise be counted in this one.
    SpriteFrameCache::instance().removeAll();
    if (!c.text.empty()) writeText(c.name, c.text);
    h.clearLog();
    EXPECT_EQ(SpriteFrameCache::instance().addAtlas(c.name), c.loads);
    EXPECT_EQ(SpriteFrameCache::instance().frameCount(), c.frames);
    EXPECT_EQ(linesContaining(c.line), 1u);
    // This atlas has two bad frames and so logs two lines, though only one of them names
    // "out.png".
    if (std::string(c.name) == "outside.plist")
      EXPECT_EQ(h.logLines().size(), 2u);
    else
      EXPECT_EQ(h.logLines().size(), 1u);
  }
}

TEST_F(SpriteTest, AnAtlasSharesTheSheetABatchNodeLoadedFirst) {
  std::string plist = writeFixtureAtlas("pictures/");
  // Loading the sheet through the batch node first means the atlas must find this texture in the
  // cache instead of making its own. Two textures of one picture would fail the pointer comparison
  // below.
  BatchNode* batch = BatchNode::create("pictures/sheet.png", 29);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->capacity(), 29u);
  ASSERT_TRUE(SpriteFrameCache::instance().addAtlas(plist));
  for (const char* name : {"plain.png", "trimmed.png", "rotated.png"})
    batch->addChild(Sprite::createWithFrameName(name));
  DrawList list;
  batch->visit(list, Transform::identity());
  // One quad for each child, with nothing recorded for the batch node itself.
  ASSERT_EQ(list.commands().size(), 3u);
  for (const DrawCommand& command : list.commands())
    EXPECT_EQ(command.quad.texture, batch->texture()) << "one texture: one batch";
}

TEST_F(SpriteTest, ABatchNodeNamesASpriteOfAnotherPicture) {
  writePicture("a.png", 1, 1, Bytes(4, 255));
  writePicture("b.png", 1, 1, Bytes(4, 255));
  BatchNode* batch = BatchNode::create("a.png");
  h.clearLog();
  batch->addChild(Sprite::create("a.png"));
  // A sprite made from the batch's own file passes quietly, so the check compares pictures and
  // does not warn about each child.
  EXPECT_TRUE(h.logLines().empty());
  batch->addChild(Sprite::create("b.png"));
  EXPECT_EQ(h.logLines(),
            std::vector<std::string>{"kiln: batch node of \"a.png\" holds a sprite of \"b.png\""});
  h.clearLog();
  EXPECT_EQ(BatchNode::create("c.png"), nullptr);
  EXPECT_EQ(linesContaining("\"c.png\""), 1u);
}

// ---- sprites

TEST_F(SpriteTest, SpritesFromFilesAndFramesDescribeThemselves) {
  // A sprite reports either the file or the frame it came from, and the other name is empty.
  ASSERT_TRUE(SpriteFrameCache::instance().addAtlas(writeFixtureAtlas()));
  writePicture("usercenter/image/jiazhang.png", 3, 5, Bytes(60, 255));
  Sprite* file = Sprite::create("usercenter/image/jiazhang.png");
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->className(), "Sprite");
  EXPECT_EQ(file->getContentSize(), Size(3, 5));
  EXPECT_EQ(file->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(file->fileName(), "usercenter/image/jiazhang.png");
  EXPECT_EQ(file->frameName(), "");

  Sprite* frame = Sprite::createWithFrameName("trimmed.png");
  EXPECT_EQ(frame->getContentSize(), Size(6, 5)) << "the untrimmed size";
  EXPECT_EQ(frame->frameName(), "trimmed.png");
  EXPECT_EQ(frame->fileName(), "");
  frame->setDisplayFrame(SpriteFrameCache::instance().frame("rotated.png"));
  EXPECT_EQ(frame->getContentSize(), Size(3, 2));
  EXPECT_EQ(frame->frameName(), "rotated.png");

  // Setting a texture drops the old picture's size and name: the sprite now shows the full 8 x 8
  // sheet and takes the texture's name.
  file->setTexture(SpriteFrameCache::instance().frame("plain.png")->texture());
  EXPECT_EQ(file->getContentSize(), Size(8, 8)) << "the whole sheet";
  EXPECT_EQ(file->fileName(), "sheet.png");
  h.clearLog();
  // A null texture is refused with one log line, and the sheet set before stays.
  file->setTexture(nullptr);
  EXPECT_EQ(h.logLines().size(), 1u);
  EXPECT_EQ(file->getContentSize(), Size(8, 8));

  Sprite* empty = Sprite::create();
  DrawList list;
  empty->visit(list, Transform::identity());
  EXPECT_TRUE(list.commands().empty());
  EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

TEST_F(SpriteTest, TintAndOpacityColourTheQuadPremultiplied) {
  ASSERT_TRUE(SpriteFrameCache::instance().addAtlas(writeFixtureAtlas()));
  // `quadColor` is the tint multiplied by opacity / 255, with the opacity as alpha. For tint (255,
  // 128, 0) at 128 that gives 128, then 128 * 128 / 255 = 64, then 0. The two pixel colours are a
  // white and a blue texel multiplied by that colour, so the blue one loses its blue under this
  // tint.
  struct Case {
    Color3 tint;
    std::uint8_t opacity;
    Color4 quadColor;
    Color4 whitePixel, bluePixel;
  } cases[] = {
      {{255, 255, 255}, 255, {255, 255, 255, 255}, kWhite, kBlue},
      {{255, 128, 0}, 255, {255, 128, 0, 255}, {255, 128, 0, 255}, {0, 0, 0, 255}},
      {{255, 128, 0}, 128, {128, 64, 0, 128}, {128, 64, 0, 128}, {0, 0, 0, 128}},
      {{255, 255, 255}, 10, {10, 10, 10, 10}, {10, 10, 10, 10}, {0, 0, 10, 10}},
      {{0, 0, 0}, 255, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.b)
                                    << " at " << int(c.opacity));
    Sprite* sprite = Sprite::createWithFrameName("plain.png");
    sprite->setColor(c.tint);
    sprite->setOpacity(c.opacity);
    DrawList list;
    sprite->visit(list, Transform::identity());
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].quad.color, c.quadColor);
    Picture picture = render(sprite);
    EXPECT_EQ(picture[1][1], c.whitePixel);
    EXPECT_EQ(picture[1][0], c.bluePixel);
  }
  Sprite* invisible = Sprite::createWithFrameName("plain.png");
  invisible->setOpacity(0);
  DrawList list;
  invisible->visit(list, Transform::identity());
  EXPECT_TRUE(list.commands().empty()) << "a fully transparent sprite records nothing";
}

TEST_F(SpriteTest, FrameAnimationsPlayOnSpritesAndRestOnTheLastFrame) {
  ASSERT_TRUE(SpriteFrameCache::instance().addAtlas(writeFixtureAtlas()));
  SpriteFrameCache& cache = SpriteFrameCache::instance();
  Scene* scene = Scene::create();
  h.run(scene);
  Sprite* sprite = Sprite::createWithFrameName("plain.png");
  scene->addChild(sprite);
  FrameAnimation* animation =
      FrameAnimation::create({cache.frame("trimmed.png"), cache.frame("rotated.png")}, 0.1f);
  sprite->runAction(Animate::create(animation));
  h.frames(1);
  EXPECT_EQ(sprite->frameName(), "trimmed.png");
  EXPECT_EQ(sprite->getContentSize(), Size(6, 5));
  // Two frames of 0.1 s end after 0.2 s, so by now the animation is over and the last frame has to
  // stay. The sprite's size follows the frame shown.
  h.wait(0.5);
  EXPECT_EQ(sprite->frameName(), "rotated.png");
  EXPECT_EQ(sprite->getContentSize(), Size(3, 2));
}

// ---- clipping and colour layers

TEST_F(SpriteTest, ClippingNodesBracketTheirSubtreeWithTheirRectangleOnScreen) {
  ClippingNode* outer = ClippingNode::create(Rect(0, 0, 50, 40));
  outer->setPosition(100, 200);
  outer->setScale(2);
  ClippingNode* inner = ClippingNode::create(Rect(5, 5, 10, 10));
  outer->addChild(inner);
  writePicture("a.png", 1, 1, Bytes(4, 255));
  inner->addChild(Sprite::create("a.png"));
  DrawList list;
  // Expected rectangles are in screen units. The outer one is 50 x 40 scaled by 2 and moved to
  // (100, 200), giving 100 x 80. The inner one starts 5 units in, so at 100 + 5 * 2 = 110 and 200
  // + 5 * 2 = 210, and its 10 x 10 becomes 20 x 20.
  outer->visit(list, Transform::identity());
  using Kind = DrawCommand::Kind;
  std::vector<Kind> kinds;
  for (const DrawCommand& command : list.commands()) kinds.push_back(command.kind);
  // Each push needs its pop after the whole subtree, innermost first, or later nodes would be
  // drawn under a leftover clip.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PushClip, Kind::PushClip, Kind::Quad, Kind::PopClip,
                                      Kind::PopClip}));
  EXPECT_EQ(list.commands()[0].clip, Rect(100, 200, 100, 80));
  EXPECT_EQ(list.commands()[1].clip, Rect(110, 210, 20, 20));

  outer->setClippingEnabled(false);
  list.clear();
  outer->visit(list, Transform::identity());
  // Only the outer pair goes; the inner push, quad and pop remain.
  EXPECT_EQ(list.commands().size(), 3u);
  outer->setVisible(false);
  // Visiting appends to the list, so old commands must be cleared before counting again.
  list.clear();
  outer->visit(list, Transform::identity());
  EXPECT_TRUE(list.commands().empty());
}

TEST_F(SpriteTest, AColourLayerDrawsOneSolidPremultipliedQuad) {
  ColorLayer* layer = ColorLayer::create(Color4{255, 100, 0, 128}, 100, 50);
  layer->setPosition(10, 20);
  DrawList list;
  layer->visit(list, Transform::identity());
  ASSERT_EQ(list.commands().size(), 1u);
  const DrawQuad& quad = list.commands()[0].quad;
  EXPECT_EQ(quad.texture, nullptr);
  // Green is premultiplied: 100 * 128 / 255 = 50.2, stored as 50.
  EXPECT_EQ(quad.color, (Color4{128, 50, 0, 128}));
  // The corners come in the order bottom left, bottom right, top left, top right, with y upwards.
  // From (10, 20), the 100 x 50 layer reaches x = 110 and y = 70.
  const float expected[4][2] = {{10, 20}, {110, 20}, {10, 70}, {110, 70}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(quad.corners[i].x, expected[i][0]);
    EXPECT_EQ(quad.corners[i].y, expected[i][1]);
  }
  layer->setOpacity(0);
  list.clear();
  layer->visit(list, Transform::identity());
  EXPECT_TRUE(list.commands().empty());
}

}  // namespace
