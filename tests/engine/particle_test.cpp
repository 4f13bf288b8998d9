/*
 * Checks particle effects all the way from a dictionary or plist to the quads they draw. The
 * config tests at the start call the reader directly. The others use a fixture that supplies a
 * temporary resource folder, an emptied texture cache, seeded random numbers and a running scene;
 * a test typically puts a system in that scene, steps frames, and reads the particles or a draw
 * list. Expected counts and positions are worked out from emission rate, lifespan and a frame of
 * 1/60 s, so changing a wait or a lifespan means working them out again.
 */
#include "particle/ParticleSystem.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Random.h"
#include "base/Value.h"
#include "particle/ParticleConfig.h"
#include "render/DrawList.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"
#include "scene/Scene.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The length of one harness frame in seconds. It serves as a tolerance where a particle may
// already have aged by part of the frame it was emitted in.
constexpr float kFrame = 1.0f / 60;

// The base comes in by value, so the caller's map is untouched. A key already present is replaced:
// with(burst, {{"duration", -1.0}}) turns the half-second burst into an endless one and keeps its
// other keys.
ValueMap with(ValueMap base, std::initializer_list<ValueMap::Entry> changes) {
  for (const auto& [key, value] : changes) base.set(key, value);
  return base;
}

// A plain effect with no randomness and no picture: one particle a second that lives ten.
ValueMap steady() {
  // The rate is maxParticles over lifespan, 10 / 10 = 1 a second, and a duration of -1 never ends.
  // Speed and gravity default to 0, so particles rest at the emitter and a test can reckon with
  // one more at each full second.
  return ValueMap{{"maxParticles", 10}, {"particleLifespan", 10.0}, {"duration", -1.0}};
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits. When the last group is
// short its missing bytes count as 0 and '=' takes the place of the digits they would have filled.
// The two bytes 4D 61 (hex) make the group 4D6100, digits 19, 22 and 4, and so the text "TWE=".
std::string base64(const Bytes& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = bytes[i] << 16;
    if (i + 1 < bytes.size()) group |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) group |= bytes[i + 2];
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
    // i goes up in threes, so this is true at the 19th group of each 57 bytes and puts a break
    // after every 76 characters. The reader under test therefore has to accept line breaks inside
    // the data.
    if (i % 57 == 54) text += '\n';  // designers' files break their lines
  }
  return text;
}

// windowBits 15 + 16 writes gzip, 15 zlib.
Bytes compress(const Bytes& data, bool gzip) {
  z_stream s{};
  EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // Room for the whole result, because deflate is called just once with Z_FINISH. With too small a
  // buffer it would stop early and not return Z_STREAM_END.
  Bytes out(deflateBound(&s, static_cast<uLong>(data.size())) + 32);
  // zlib declares the input pointer without const by default, though deflate does not write
  // through it.
  s.next_in = const_cast<Bytef*>(data.data());
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  // Cuts off the unused end of the buffer, which would otherwise follow the stream as zero bytes.
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// A 2 x 2 PNG of one straight colour.
Bytes png(Color4 c) {
  // The colour goes in straight, not multiplied by its alpha. Textures hold premultiplied pixels,
  // so a white of alpha 128 written here is read back as (128, 128, 128, 128).
  Bytes rgba;
  for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  return encodePng(2, 2, rgba.data());
}

// Corners 0 and 3 lie on a diagonal, so their midpoint is the centre however the quad is turned.
Vec2 quadCentre(const DrawQuad& q) {
  return {(q.corners[0].x + q.corners[3].x) / 2, (q.corners[0].y + q.corners[3].y) / 2};
}

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, since mkdtemp writes the folder's name over the
    // X's.
    char pattern[] = "/tmp/kiln-particle-XXXXXX";
    root_ = mkdtemp(pattern);
    previousRoot_ = FileSystem::instance().resourceRoot();
    FileSystem::instance().setResourceRoot(root_);
    // The cache is shared by the whole process and tests reuse names such as dot.png; a picture
    // left from another test could be handed out in place of this test's file.
    TextureCache::instance().removeAll();
    // Makes the random draws repeatable, so the statistical checks give the same result on each
    // run.
    seedAllRandom(1);
    scene_ = Scene::create();
    h.run(scene_);
    // Comes last, so that lines logged during the setup are not counted by tests that expect
    // exactly one line, or none.
    h.clearLog();
  }
  // Undoes the process-wide changes: the cache and the resource root are singletons that later
  // tests share. The harness is a member, so it and the scene still exist while this runs.
  void TearDown() override {
    TextureCache::instance().removeAll();
    FileSystem::instance().setResourceRoot(previousRoot_);
    std::filesystem::remove_all(root_);
  }

  void writeFile(const std::string& name, const std::string& bytes) {
    // Makes the folders in the name first, since opening a stream does not create them and
    // "fx/near.png" would fail to open.
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + name).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before the test loads the file.
    std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
  }
  void writeFile(const std::string& name, const Bytes& bytes) {
    writeFile(name, std::string(bytes.begin(), bytes.end()));
  }
  // Hands the name back so that the call can stand as the argument of ParticleSystem::create.
  std::string writeEffect(const std::string& name, const ValueMap& dictionary) {
    writeFile(name, writePlist(dictionary));
    return name;
  }

  // A system made from the dictionary, on the stage at the origin of the scene.
  ParticleSystem* stage(const ValueMap& dictionary) {
    ParticleSystem* system = ParticleSystem::createWithDictionary(dictionary);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. On failure the caller gets null.
    EXPECT_NE(system, nullptr);
    if (system) scene_->addChild(system);
    return system;
  }

  // Starts from the identity, so the quads come out in the space of the node's parent; the node's
  // own position is included. Drawing the scene gives stage coordinates.
  static DrawList drawn(Node* node) {
    DrawList list;
    node->visit(list, Transform::identity());
    return list;
  }

  std::size_t linesContaining(const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& line : h.logLines()) n += line.find(text) != std::string::npos;
    return n;
  }

  Harness h;
  Scene* scene_ = nullptr;
  std::string root_;
  std::string previousRoot_;
};

// ---- reading particle files

TEST(ParticleConfigTest, AbsentKeysTakeTheirDefaults) {
  std::optional<ParticleConfig> c = readParticleConfig({}, "empty");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->maxParticles, 100);
  EXPECT_EQ(c->duration, -1);
  EXPECT_EQ(c->emitterType, ParticleConfig::EmitterType::Gravity);
  EXPECT_EQ(c->particleLifespan, 1);
  EXPECT_EQ(c->startParticleSize, 16);
  EXPECT_EQ(c->finishParticleSize, -1) << "the finish size follows the start size";
  EXPECT_EQ(c->startColor, (ParticleColor{1, 1, 1, 1}));
  EXPECT_EQ(c->finishColor, c->startColor);
  EXPECT_EQ(c->startColorVariance, (ParticleColor{0, 0, 0, 0}));
  EXPECT_EQ(c->blendFunc, (BlendFunc{770, 771}));
  EXPECT_EQ(c->speed, 0);
  EXPECT_EQ(c->gravity, Vec2(0, 0));
  EXPECT_EQ(c->textureFileName, "");
  EXPECT_FALSE(c->hasTextureImageData);

  // An absent finish colour is the start colour, channel by channel.
  c = readParticleConfig(
      {{"startColorRed", 0.25}, {"startColorAlpha", 0.5}, {"finishColorAlpha", 0.0}}, "fade");
  ASSERT_TRUE(c.has_value());
  // Red is taken from the start colour in the file, green and blue from the start colour's default
  // of 1, and alpha from its own key, even though the start alpha is 0.5.
  EXPECT_EQ(c->finishColor, (ParticleColor{0.25f, 1, 1, 0}));
}

TEST(ParticleConfigTest, EveryKeyReachesItsOwnField) {
  // Each row sets one key alone to a value no default has, so a key read into the wrong
  // field, or not read, shows.
  using Field = std::function<float(const ParticleConfig&)>;
  // The getter turns whatever type the field has into a float, so integers, the emitter type and
  // vector parts can share one comparison.
  struct Row {
    const char* key;
    Value value;
    float expected;
    Field field;
  };
  // Some fields answer to more than one spelling: radialAccelVariance and tangentialAccelVariance
  // are short forms, and FinishParticleSizeVariance differs in its capital. Numbers given as text
  // count too, with spaces around them as in " 12.5 ".
  const std::vector<Row> rows = {
      {"maxParticles", 140, 140, [](auto& c) { return float(c.maxParticles); }},
      {"maxParticles", "33", 33, [](auto& c) { return float(c.maxParticles); }},
      {"duration", 1.2, 1.2f, [](auto& c) { return c.duration; }},
      {"emitterType", 1, 1, [](auto& c) { return float(int(c.emitterType)); }},
      {"particleLifespan", 1.4, 1.4f, [](auto& c) { return c.particleLifespan; }},
      {"particleLifespanVariance", 0.5, 0.5f, [](auto& c) { return c.particleLifespanVariance; }},
      {"angle", 37.0, 37, [](auto& c) { return c.angle; }},
      {"angleVariance", 180.0, 180, [](auto& c) { return c.angleVariance; }},
      {"speed", 260.0, 260, [](auto& c) { return c.speed; }},
      {"speedVariance", 90.0, 90, [](auto& c) { return c.speedVariance; }},
      {"gravityx", 11.0, 11, [](auto& c) { return c.gravity.x; }},
      {"gravityy", -180.0, -180, [](auto& c) { return c.gravity.y; }},
      {"sourcePositionVariancex", 60.0, 60, [](auto& c) { return c.sourcePositionVariance.x; }},
      {"sourcePositionVariancey", 40.0, 40, [](auto& c) { return c.sourcePositionVariance.y; }},
      {"radialAcceleration", -30.0, -30, [](auto& c) { return c.radialAcceleration; }},
      {"radialAccelerationVariance", 10.0, 10,
       [](auto& c) { return c.radialAccelerationVariance; }},
      {"radialAccelVariance", 12.0, 12, [](auto& c) { return c.radialAccelerationVariance; }},
      {"tangentialAcceleration", 5.0, 5, [](auto& c) { return c.tangentialAcceleration; }},
      {"tangentialAccelerationVariance", 40.0, 40,
       [](auto& c) { return c.tangentialAccelerationVariance; }},
      {"tangentialAccelVariance", 41.0, 41,
       [](auto& c) { return c.tangentialAccelerationVariance; }},
      {"startParticleSize", 44.0, 44, [](auto& c) { return c.startParticleSize; }},
      {"startParticleSizeVariance", 18.0, 18, [](auto& c) { return c.startParticleSizeVariance; }},
      {"finishParticleSize", 12.0, 12, [](auto& c) { return c.finishParticleSize; }},
      {"finishParticleSizeVariance", 6.0, 6, [](auto& c) { return c.finishParticleSizeVariance; }},
      {"FinishParticleSizeVariance", 7.0, 7, [](auto& c) { return c.finishParticleSizeVariance; }},
      {"rotationStart", 15.0, 15, [](auto& c) { return c.rotationStart; }},
      {"rotationStartVariance", 180.0, 180, [](auto& c) { return c.rotationStartVariance; }},
      {"rotationEnd", 360.0, 360, [](auto& c) { return c.rotationEnd; }},
      {"rotationEndVariance", 90.0, 90, [](auto& c) { return c.rotationEndVariance; }},
      {"startColorRed", 0.1, 0.1f, [](auto& c) { return c.startColor.r; }},
      {"startColorGreen", 0.2, 0.2f, [](auto& c) { return c.startColor.g; }},
      {"startColorBlue", 0.3, 0.3f, [](auto& c) { return c.startColor.b; }},
      {"startColorAlpha", 0.4, 0.4f, [](auto& c) { return c.startColor.a; }},
      {"startColorVarianceRed", 0.5, 0.5f, [](auto& c) { return c.startColorVariance.r; }},
      {"startColorVarianceGreen", 0.6, 0.6f, [](auto& c) { return c.startColorVariance.g; }},
      {"startColorVarianceBlue", 0.7, 0.7f, [](auto& c) { return c.startColorVariance.b; }},
      {"startColorVarianceAlpha", 0.8, 0.8f, [](auto& c) { return c.startColorVariance.a; }},
      {"finishColorRed", 0.15, 0.15f, [](auto& c) { return c.finishColor.r; }},
      {"finishColorGreen", 0.25, 0.25f, [](auto& c) { return c.finishColor.g; }},
      {"finishColorBlue", 0.35, 0.35f, [](auto& c) { return c.finishColor.b; }},
      {"finishColorAlpha", 0.45, 0.45f, [](auto& c) { return c.finishColor.a; }},
      {"finishColorVarianceRed", 0.55, 0.55f, [](auto& c) { return c.finishColorVariance.r; }},
      {"finishColorVarianceGreen", 0.65, 0.65f, [](auto& c) { return c.finishColorVariance.g; }},
      {"finishColorVarianceBlue", 0.75, 0.75f, [](auto& c) { return c.finishColorVariance.b; }},
      {"finishColorVarianceAlpha", 0.85, 0.85f, [](auto& c) { return c.finishColorVariance.a; }},
      {"blendFuncSource", 1, 1, [](auto& c) { return float(c.blendFunc.source); }},
      {"blendFuncDestination", 1, 1, [](auto& c) { return float(c.blendFunc.destination); }},
      {"maxRadius", 120.0, 120, [](auto& c) { return c.maxRadius; }},
      {"maxRadiusVariance", 8.0, 8, [](auto& c) { return c.maxRadiusVariance; }},
      {"minRadius", 3.0, 3, [](auto& c) { return c.minRadius; }},
      {"minRadiusVariance", 2.0, 2, [](auto& c) { return c.minRadiusVariance; }},
      {"rotatePerSecond", 90.0, 90, [](auto& c) { return c.rotatePerSecond; }},
      {"rotatePerSecondVariance", 9.0, 9, [](auto& c) { return c.rotatePerSecondVariance; }},
      {"speed", " 12.5 ", 12.5f, [](auto& c) { return c.speed; }},
  };
  const ParticleConfig defaults;
  for (const Row& row : rows) {
    std::optional<ParticleConfig> c = readParticleConfig({{row.key, row.value}}, "row");
    ASSERT_TRUE(c.has_value()) << row.key;
    EXPECT_FLOAT_EQ(row.field(*c), row.expected) << row.key;
    // Guards the table itself: a row whose expected value equals the default would pass even if
    // its key were never read.
    EXPECT_NE(row.field(defaults), row.expected) << row.key << ": the row proves nothing";
  }

  std::optional<ParticleConfig> c =
      readParticleConfig({{"textureFileName", "fx/spark.png"}, {"textureImageData", "H4sI"}}, "t");
  ASSERT_TRUE(c.has_value());
  // The reader takes the name as written and notes only that image data is there. Four characters
  // make no picture, yet the config is accepted; decoding is left to the making of the system.
  EXPECT_EQ(c->textureFileName, "fx/spark.png");
  EXPECT_TRUE(c->hasTextureImageData);
}

TEST(ParticleConfigTest, BlendFactorsAreMadePremultiplied) {
  // Pictures are premultiplied, so a source factor of GL_SRC_ALPHA would apply alpha twice: white
  // at alpha 0.5 is stored as 0.5 and would be drawn as 0.25. Source 770 therefore becomes 1 and
  // the destination stays. The last row is the same rule in hex, 0x0302 being 770, with a
  // destination found in neither named pair.
  const std::pair<BlendFunc, BlendFunc> cases[] = {
      {{770, 1}, BlendFunc::additive()},  // GL_SRC_ALPHA, GL_ONE
      {{770, 771}, BlendFunc::normal()},  // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
      {{1, 771}, BlendFunc::normal()},    // already premultiplied
      {{1, 1}, BlendFunc::additive()},
      {{774, 0}, BlendFunc{774, 0}},  // GL_DST_COLOR, GL_ZERO: a multiply stays
      {{0x0302, 0x0304}, BlendFunc{1, 0x0304}},
  };
  for (const auto& [file, drawing] : cases) {
    EXPECT_EQ(drawingBlendFunc(file), drawing) << file.source << " / " << file.destination;
  }
}

TEST(ParticleConfigTest, EmissionRateAndAdditiveBlendingAreRead) {
  struct Row {
    const char* name;
    ValueMap dictionary;
    // Empty means that the file has no rate, so the one worked out from maxParticles and lifespan
    // applies. A rate of 0 is a real value and emits nothing, so the two must not be merged.
    std::optional<float> rate;
    bool additive;
    BlendFunc blend;
  };
  const std::vector<Row> rows = {
      {"neither key", {}, std::nullopt, false, {770, 771}},
      {"a rate", {{"emissionRate", 25.0}}, 25.0f, false, {770, 771}},
      {"a rate as text", {{"emissionRate", "12.5"}}, 12.5f, false, {770, 771}},
      {"a rate of 0", {{"emissionRate", 0}}, 0.0f, false, {770, 771}},
      {"additive true", {{"blendAdditive", true}}, std::nullopt, true, {770, 1}},
      {"additive 1", {{"blendAdditive", 1}}, std::nullopt, true, {770, 1}},
      {"additive YES", {{"blendAdditive", "YES"}}, std::nullopt, true, {770, 1}},
      {"additive over the file's factors",
       {{"blendAdditive", true}, {"blendFuncSource", 1}, {"blendFuncDestination", 771}},
       std::nullopt,
       true,
       {770, 1}},
      {"additive false keeps the factors",
       {{"blendAdditive", false}, {"blendFuncSource", 774}, {"blendFuncDestination", 0}},
       std::nullopt,
       false,
       {774, 0}},
      {"additive 0", {{"blendAdditive", 0}}, std::nullopt, false, {770, 771}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<ParticleConfig> c = readParticleConfig(row.dictionary, row.name);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->emissionRate, row.rate);
    EXPECT_EQ(c->blendAdditive, row.additive);
    // Still in the file's own terms: additive is {770, 1} here, and the change to premultiplied
    // factors is left to drawingBlendFunc. The flag beats factors that are also in the file, while
    // a false flag leaves them alone.
    EXPECT_EQ(c->blendFunc, row.blend);
  }

  // Values that say neither a rate nor yes or no make the file malformed.
  const ValueMap malformed[] = {
      {{"emissionRate", "often"}},
      {{"emissionRate", ValueVector{1}}},
      {{"blendAdditive", "sometimes"}},
      {{"blendAdditive", ValueMap{{"on", true}}}},
  };
  for (const ValueMap& dictionary : malformed) {
    // An unreadable value fails the whole read and is not replaced by a default. The dictionary is
    // printed as a plist to tell the rows apart.
    EXPECT_FALSE(readParticleConfig(dictionary, "bad").has_value()) << writePlist(dictionary);
  }
}

// ---- emission

TEST_F(ParticleTest, EmissionFollowsMaxParticlesOverLifespan) {
  // The rate is maxParticles over lifespan, and only whole particles appear: at 60 / 2 = 30 a
  // second, seven frames make 3.5 and so 3. A duration of 0.1075 s at 600 a second makes 64.5 and
  // so 64; counting the whole seventh frame would give 70. A lifespan of 0 must not lead to a
  // division by zero.
  struct Case {
    const char* name;
    int maxParticles;
    double lifespan;
    double duration;
    int frames;
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {"30 a second, half a second", 60, 2, -1, 30, 15},
      {"30 a second, seven frames", 60, 2, -1, 7, 3},
      {"30 a second, one second", 60, 2, -1, 60, 30},
      {"6 a second, one second", 6, 1, -1, 60, 6},
      {"full: never more than max", 10, 1, -1, 300, 10},
      {"a duration of half a second emits 5 at 10 a second", 100, 10, 0.5, 120, 5},
      {"a duration that ends mid-frame emits for the part before", 600, 1, 0.1075, 12, 64},
      {"a lifespan of 0 emits nothing", 50, 0, -1, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* system = stage({{"maxParticles", c.maxParticles},
                                    {"particleLifespan", c.lifespan},
                                    {"duration", c.duration}});
    ASSERT_NE(system, nullptr);
    std::size_t most = 0;
    for (int f = 0; f < c.frames; ++f) {
      h.frames(1);
      // Looks at each frame and not just the last, since a system that went over its maximum for a
      // moment could be back under it by the end.
      most = std::max(most, system->particleCount());
    }
    EXPECT_EQ(system->particleCount(), c.expected);
    EXPECT_LE(most, static_cast<std::size_t>(c.maxParticles));
    // Takes this row's system off the stage, so that it is not stepped along with the next one.
    system->removeFromParent();
  }
}

TEST_F(ParticleTest, AFileEmissionRateSetsParticlesPerSecond) {
  // Without the key this file emits 100 / 10 = 10 a second.
  struct Case {
    const char* name;
    Value rate;  // null: no emissionRate key
    std::size_t afterOneSecond;
  };
  // No particle dies within the second, because they live for 10, so the count is what was
  // emitted. At 2.5 a second that is 2, with the half kept for the next particle. At 1000 a second
  // the limit of 100 is met after a tenth of a second.
  const std::vector<Case> cases = {
      {"absent: maxParticles over lifespan", Value(), 10},
      {"faster", 30.0, 30},
      {"slower", 4, 4},
      {"fractional rates carry over", 2.5, 2},
      {"more than fits: capped at maxParticles", 1000.0, 100},
      {"zero emits nothing", 0, 0},
      {"negative emits nothing", -5.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueMap effect{{"maxParticles", 100}, {"particleLifespan", 10.0}};
    if (!c.rate.isNull()) effect.set("emissionRate", c.rate);
    // Each row writes the same file name again, so create() has to read the file as it is now, not
    // an effect remembered from the row before.
    ParticleSystem* system = ParticleSystem::create(writeEffect("rate.plist", effect));
    ASSERT_NE(system, nullptr);
    scene_->addChild(system);
    h.wait(1);
    EXPECT_EQ(system->particleCount(), c.afterOneSecond);
    system->removeFromParent();
  }
}

TEST_F(ParticleTest, BlendAdditiveDrawsAdditively) {
  writeFile("dot.png", png({255, 255, 255, 255}));
  const std::pair<Value, BlendFunc> cases[] = {
      {true, BlendFunc::additive()},
      {false, BlendFunc::normal()},
  };
  for (const auto& [additive, expected] : cases) {
    // The factors in the file ask for normal blending in both rows, so a difference in the result
    // can come from the flag alone.
    ValueMap effect = with(steady(), {{"textureFileName", "dot.png"},
                                      {"blendFuncSource", 770},
                                      {"blendFuncDestination", 771},
                                      {"blendAdditive", additive}});
    ParticleSystem* system = ParticleSystem::create(writeEffect("glow.plist", effect));
    ASSERT_NE(system, nullptr);
    scene_->addChild(system);
    h.wait(1);
    DrawList list = drawn(scene_);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].quad.blend, expected) << additive.asBool();
    system->removeFromParent();
  }
}

TEST_F(ParticleTest, AFullSystemRefillsInTheFrameAParticleDies) {
  // 10 a second living 1 s: full after a second, and from then on each death lets the next
  // particle in at once rather than an emission interval later.
  ParticleSystem* system = stage({{"maxParticles", 10}, {"particleLifespan", 1.0}});
  // Three lifespans, so the system is well past its first filling and deaths are steadily under
  // way.
  h.wait(3);
  // The emission interval is a tenth of a second, six frames. If a freed place had to wait for the
  // next interval, some of these frames would show nine particles.
  for (int f = 0; f < 120; ++f) {
    h.frames(1);
    ASSERT_EQ(system->particleCount(), 10u) << "frame " << f;
  }
}

TEST_F(ParticleTest, VariancesSpreadEvenlyAroundTheBase) {
  // 400 particles emitted in one frame, each with its own draws.
  ParticleSystem* system = stage({{"maxParticles", 400},
                                  {"particleLifespan", 5.0},
                                  {"particleLifespanVariance", 2.0},
                                  {"startParticleSize", 30.0},
                                  {"startParticleSizeVariance", 10.0},
                                  {"rotationStart", 45.0},
                                  {"rotationStartVariance", 45.0},
                                  {"rotationEnd", 45.0},
                                  {"startColorRed", 0.5},
                                  {"startColorVarianceRed", 0.3},
                                  {"finishColorRed", 0.5},
                                  {"angle", 90.0},
                                  {"angleVariance", 30.0},
                                  {"speed", 60.0},
                                  {"speedVariance", 20.0},
                                  {"sourcePositionVariancex", 50.0}});
  // 24000 a second is 400 in one frame. Left to itself the file would give 400 / 5 = 80 a second,
  // and the particles would have different ages when they are measured.
  system->setEmissionRate(400 * 60);
  h.frames(1);
  ASSERT_EQ(system->particleCount(), 400u);

  struct Spread {
    const char* name;
    // The tolerance allows for what the first frame may already have changed. Rotation moves by at
    // most 45 degrees over a life of at least 3 s, about 0.25 in a frame, and x by less than 80 /
    // 60. Size gets 0, because the finish size follows the start size and so does not change with
    // age.
    float base, variance, tolerance;
    std::function<float(const Particle&)> value;
  };
  const std::vector<Spread> spreads = {
      {"life", 5, 2, kFrame, [](const Particle& p) { return p.timeToLive; }},
      {"size", 30, 10, 0, [](const Particle& p) { return p.size; }},
      {"rotation", 45, 45, 0.5f, [](const Particle& p) { return p.rotation; }},
      {"red", 0.5f, 0.3f, 0.01f, [](const Particle& p) { return p.color.r; }},
      {"speed", 60, 20, 0.01f, [](const Particle& p) { return p.velocity.length(); }},
      {"angle", 90, 30, 0.01f,
       [](const Particle& p) {
         // Recovers the emission angle in degrees from the velocity. The draws lie between 60 and
         // 120, far from the jump of atan2 at 180, so plain averaging works.
         return std::atan2(p.velocity.y, p.velocity.x) * 180 / std::numbers::pi_v<float>;
       }},
      {"x", 0, 50, 1.5f, [](const Particle& p) { return p.position.x; }},
  };
  for (const Spread& s : spreads) {
    // Both start beyond any real value, so the first particle sets them.
    float low = 1e9f, high = -1e9f;
    double sum = 0;
    for (const Particle& p : system->particles()) {
      float v = s.value(p);
      low = std::min(low, v), high = std::max(high, v);
      sum += v;
    }
    EXPECT_GE(low, s.base - s.variance - s.tolerance) << s.name;
    EXPECT_LE(high, s.base + s.variance + s.tolerance) << s.name;
    // Both ends are reached and the middle is the base: the whole of [-var, +var] is used.
    EXPECT_LT(low, s.base - 0.9f * s.variance) << s.name;
    // Beyond 0.9 of the variance lies the outer 5 percent of the range at each end. Of 400 even
    // draws about 20 fall there, so missing it would mean that the range is too narrow.
    EXPECT_GT(high, s.base + 0.9f * s.variance) << s.name;
    // The mean of 400 even draws strays by about 0.03 of the variance, so 0.1 leaves good room
    // while still catching draws that lean to one side.
    EXPECT_NEAR(sum / 400, s.base, 0.1 * s.variance) << s.name;
  }
}

TEST_F(ParticleTest, SeededRunsEmitTheSameParticles) {
  ValueMap lively{{"maxParticles", 50},
                  {"particleLifespan", 1.0},
                  {"particleLifespanVariance", 0.5},
                  {"angleVariance", 180.0},
                  {"speed", 100.0},
                  {"speedVariance", 50.0},
                  {"gravityy", -50.0},
                  {"sourcePositionVariancex", 20.0},
                  {"tangentialAcceleration", 10.0},
                  {"tangentialAccelerationVariance", 30.0}};
  auto run = [&](std::uint64_t seed) {
    // Seeded before the system is made, so that draws made during its creation are repeated as
    // well.
    seedAllRandom(seed);
    ParticleSystem* system = stage(lively);
    h.frames(40);
    std::vector<Vec2> positions;
    for (std::size_t i = 0; i < system->particleCount(); ++i)
      positions.push_back(system->particlePosition(i));
    // Removed before the next run, or two systems would draw from the random numbers in turn and
    // the sequences would no longer match.
    system->removeFromParent();
    return positions;
  };
  std::vector<Vec2> first = run(1);
  // Two empty lists would be equal and prove nothing. At 50 a second, 40 frames emit about 33
  // particles, and few have died by then.
  EXPECT_GT(first.size(), 20u);
  // Compared exactly: the same seed and the same steps have to give the same floats, with no
  // tolerance.
  EXPECT_EQ(run(1), first);
  // Shows that the seed matters at all; particles that ignored their random numbers would pass the
  // check above.
  EXPECT_NE(run(2), first);
}

// ---- finishing

TEST_F(ParticleTest, AFinishedSystemRemovesItselfOnlyAfterItsLastParticle) {
  // Half a second of emission; lives of at most 0.5 s: finished by 1 s.
  const ValueMap burst{{"maxParticles", 20},
                       {"particleLifespan", 0.4},
                       {"particleLifespanVariance", 0.1},
                       {"duration", 0.5}};
  struct Case {
    const char* name;
    ValueMap effect;
    bool autoRemove;
    double stopAt;  // seconds; -1: never stopped by hand
    bool removed;
  };
  const std::vector<Case> cases = {
      {"a burst with auto-remove", burst, true, -1, true},
      {"a burst without auto-remove stays", burst, false, -1, false},
      {"endless, stopped by hand", with(burst, {{"duration", -1.0}}), true, 0.5, true},
      {"endless, never stopped", with(burst, {{"duration", -1.0}}), true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t before = Object::liveCount();
    ParticleSystem* system = stage(c.effect);
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(c.autoRemove);
    // Keeps the system readable after it has taken itself off the stage, when the scene no longer
    // holds it.
    Retained<ParticleSystem> watch(system);
    bool sawParticles = false;
    // 90 frames are 1.5 s, past the second by which a burst is finished. The loop ends early once
    // the system has left, so the checks in its body run for the frame of removal alone.
    for (int f = 0; f < 90 && watch->getParent(); ++f) {
      // Half a second is frame 30. Stopping ends the emission but leaves the living particles,
      // which must play out before the system goes.
      if (c.stopAt >= 0 && f == static_cast<int>(c.stopAt * 60)) watch->stopSystem();
      h.frames(1);
      sawParticles |= watch->particleCount() > 0;
      if (watch->getParent()) continue;
      // Removed in this frame: only once nothing was left to show.
      EXPECT_EQ(watch->particleCount(), 0u);
      EXPECT_FALSE(watch->isActive());
      // f counts from 0, so f + 1 frames have run. Both rows that are removed emit for half a
      // second, which is 30 frames.
      EXPECT_GE(f + 1, 30) << "removed before the duration passed";
    }
    // A system that never emitted would also be empty when it left, and would pass the checks
    // above for the wrong reason.
    EXPECT_TRUE(sawParticles);
    EXPECT_EQ(watch->getParent() == nullptr, c.removed);
    if (!c.removed) watch->removeFromParent();
    // Gives up the test's own reference, then runs one frame to drain the pool, so the count below
    // sees just what something else still holds.
    watch.reset();
    h.frames(1);
    EXPECT_EQ(Object::liveCount(), before) << "the system leaked or was kept";
  }
}

TEST_F(ParticleTest, SystemsFinishingOnTheSameFrameAllLeave) {
  // Three bursts end together; each removes itself during the same scheduler walk.
  ValueMap burst =
      with(steady(), {{"maxParticles", 5}, {"particleLifespan", 0.2}, {"duration", 0.2}});
  // Equal effects staged in the same frame finish in the same frame. If the walk lost its place
  // when an entry left, a neighbour would be skipped and stay on the stage.
  for (int i = 0; i < 3; ++i) stage(burst)->setAutoRemoveOnFinish(true);
  Node* bystander = Node::create();
  scene_->addChild(bystander);
  // Emission ends at 0.2 s and the last particle is gone by 0.4 s, so half a second leaves a
  // margin. The bystander shows that nothing but the finished systems was taken out.
  h.wait(0.5);
  ASSERT_EQ(scene_->getChildrenCount(), 1u);
  EXPECT_EQ(scene_->getChildren()[0], bystander);
}

TEST_F(ParticleTest, ResetStartsAFinishedSystemAgain) {
  ParticleSystem* system = stage(with(steady(), {{"particleLifespan", 0.5}, {"duration", 0.5}}));
  // Half a second of emission and lives of half a second are over after 1 s. Auto-remove was not
  // asked for, so the system is still on the stage to be started again.
  h.wait(1.2);
  ASSERT_TRUE(system->isFinished());
  system->resetSystem();
  EXPECT_TRUE(system->isActive());
  // 10 particles over 0.5 s is 20 a second, so about 6 should have appeared by now.
  h.wait(0.3);
  EXPECT_GT(system->particleCount(), 0u);
}

// ---- movement

TEST_F(ParticleTest, GravityAndAccelerationsMoveParticles) {
  // One particle that lives long, moved for one second. Positions in the system's space.
  struct Case {
    const char* name;
    ValueMap effect;
    std::function<void(const std::vector<Vec2>& track)> check;
  };
  const ValueMap one{{"maxParticles", 1}, {"particleLifespan", 1000.0}};
  // Turns seconds into an index: track[0] is the position after the first frame, so 1 s is entry
  // 59 and 0.5 s entry 29. Rounding keeps a product just under a whole number from landing a frame
  // early.
  auto at = [](const std::vector<Vec2>& track, float seconds) {
    return track[static_cast<std::size_t>(std::lround(seconds * 60)) - 1];
  };
  const std::vector<Case> cases = {
      {"gravity pulls down, faster and faster", with(one, {{"gravityy", -100.0}}),
       [&](const std::vector<Vec2>& track) {
         for (std::size_t i = 1; i < track.size(); ++i) {
           ASSERT_LT(track[i].y, track[i - 1].y) << "frame " << i;
         }
         // y = -g t^2 / 2, give or take the frame steps.
         EXPECT_NEAR(at(track, 1).y, -50, 2);
         // A quarter of the fall after a full second, as the square of the time demands; motion at
         // constant speed would give half.
         EXPECT_NEAR(at(track, 0.5f).y, -12.5, 1);
         EXPECT_EQ(at(track, 1).x, 0);
       }},
      {"sideways gravity", with(one, {{"gravityx", 40.0}}),
       [&](const std::vector<Vec2>& track) {
         EXPECT_NEAR(at(track, 1).x, 20, 1);
         EXPECT_EQ(at(track, 1).y, 0);
       }},
      {"angle 0 is right", with(one, {{"speed", 100.0}, {"angle", 0.0}}),
       [&](const std::vector<Vec2>& track) {
         EXPECT_NEAR(at(track, 0.5f).x, 50, 0.5);
         EXPECT_NEAR(at(track, 0.5f).y, 0, 0.01);
       }},
      {"angle 90 is up", with(one, {{"speed", 100.0}, {"angle", 90.0}}),
       [&](const std::vector<Vec2>& track) {
         EXPECT_NEAR(at(track, 0.5f).x, 0, 0.01);
         EXPECT_NEAR(at(track, 0.5f).y, 50, 0.5);
       }},
      {"angle 225 is down left", with(one, {{"speed", 100.0}, {"angle", 225.0}}),
       [&](const std::vector<Vec2>& track) {
         EXPECT_NEAR(at(track, 0.5f).x, -35.36, 0.5);
         // 100 a second for half a second covers 50 units, and 50 times the cosine or sine of 225
         // degrees is -35.36.
         EXPECT_NEAR(at(track, 0.5f).y, -35.36, 0.5);
       }},
      {"radial acceleration pushes away from the emitter",
       with(one, {{"speed", 10.0}, {"angle", 0.0}, {"radialAcceleration", 100.0}}),
       [&](const std::vector<Vec2>& track) {
         // The start speed gives 10 and the acceleration 100 / 2 = 50. The speed is needed because
         // a particle exactly on the emitter has no outward direction to be pushed in.
         EXPECT_NEAR(at(track, 1).x, 10 + 50, 2);
         EXPECT_NEAR(at(track, 1).y, 0, 0.01);
       }},
      {"tangential acceleration turns counter-clockwise",
       with(one, {{"speed", 100.0}, {"angle", 0.0}, {"tangentialAcceleration", 100.0}}),
       [&](const std::vector<Vec2>& track) {
         // The push keeps turning with the particle, so there is no simple exact answer. These
         // bounds say that it has curved upwards and is still well to the right.
         EXPECT_GT(at(track, 1).y, 30);
         EXPECT_GT(at(track, 1).x, 50);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* system = stage(c.effect);
    // At one particle per 1000 s the file's own rate would not emit within the test. This one asks
    // for more than 16 in the first frame, and the maximum of 1 holds it to a single particle.
    system->setEmissionRate(1000);  // the particle comes at once
    std::vector<Vec2> track;
    for (int f = 0; f < 60; ++f) {
      h.frames(1);
      ASSERT_EQ(system->particleCount(), 1u);
      track.push_back(system->particlePosition(0));
    }
    c.check(track);
    system->removeFromParent();
  }
}

TEST_F(ParticleTest, RadiusEmittersOrbitTheEmitter) {
  const ValueMap orbit{{"emitterType", 1},   {"maxParticles", 1},  {"particleLifespan", 2.0},
                       {"maxRadius", 100.0}, {"minRadius", 100.0}, {"rotatePerSecond", 90.0},
                       {"angle", 0.0}};
  struct Case {
    const char* name;
    ValueMap effect;
    float seconds;
    Vec2 expected;
  };
  // The place is the radius at the emission angle plus rotatePerSecond times the age: starting at
  // 90, a second at 90 a second gives 180 degrees, so (-100, 0). The half turn is read at 1.98 s,
  // or 119 frames, because the particle lives for 2 s and would be gone. The shrinking radius is
  // halfway from 100 to 0 after one of its two seconds.
  const std::vector<Case> cases = {
      {"a quarter turn counter-clockwise in a second", orbit, 1, {0, 100}},
      {"half a turn in two seconds", orbit, 1.98f, {-99.98f, 3.14f}},
      {"turning back", with(orbit, {{"rotatePerSecond", -90.0}}), 1, {0, -100}},
      {"starting at the emission angle", with(orbit, {{"angle", 90.0}}), 1, {-100, 0}},
      {"the radius shrinks to the minimum over the life",
       with(orbit, {{"minRadius", 0.0}, {"rotatePerSecond", 0.0}}),
       1,
       {50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* system = stage(c.effect);
    system->setPosition(300, 200);  // orbits are about the emitter, wherever it is
    // So high that the particle comes at the very start of the first frame. Its age then matches
    // the frames run, and the angle can be predicted.
    system->setEmissionRate(1e6f);
    int frames = static_cast<int>(std::lround(c.seconds * 60));
    h.frames(frames);
    ASSERT_EQ(system->particleCount(), 1u);
    Vec2 p = system->particlePosition(0);
    EXPECT_NEAR(p.x, c.expected.x, 1) << p.x << ", " << p.y;
    EXPECT_NEAR(p.y, c.expected.y, 1) << p.x << ", " << p.y;
    system->removeFromParent();
  }
}

// Positions are checked on the stage with a holder at x 1000. The particle starts at (1100, 100),
// and then the emitter moves from (100, 100) to (300, 150) within the holder. A free particle
// stays at (1100, 100), while a relative one is carried along to (1300, 150).
TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereEmittedRelativeOnesFollow) {
  for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Relative}) {
    bool free = type == ParticleSystem::PositionType::Free;
    SCOPED_TRACE(free ? "free" : "relative");
    Node* holder = Node::create();
    holder->setPosition(1000, 0);  // the parent's own place must not matter
    scene_->addChild(holder);
    ParticleSystem* system = ParticleSystem::createWithDictionary(steady());
    system->setPositionType(type);
    system->setPosition(100, 100);
    holder->addChild(system);
    h.wait(1);  // one particle at rest at the emitter
    ASSERT_EQ(system->particleCount(), 1u);
    system->setPosition(300, 150);
    h.frames(1);
    DrawList list = drawn(holder);
    ASSERT_EQ(list.commands().size(), 1u);
    Vec2 centre = quadCentre(list.commands()[0].quad);
    Vec2 expected = free ? Vec2(1100, 100) : Vec2(1300, 150);
    EXPECT_NEAR(centre.x, expected.x, 1e-3);
    EXPECT_NEAR(centre.y, expected.y, 1e-3);
    // particlePosition is in the system's own space for both kinds, so a free particle's value
    // changes as the emitter moves away: here it is (-200, -50), against (0, 0) for a relative
    // one.
    EXPECT_EQ(system->convertToWorldSpace(system->particlePosition(0)), expected);

    // Emitted from the new place: both kinds start there.
    h.wait(1);
    ASSERT_EQ(system->particleCount(), 2u);
    // The newer particle comes after the older one. It sits at the origin of the system's space,
    // so it was emitted from the emitter's new place.
    EXPECT_EQ(system->particlePosition(1), Vec2(0, 0));
    holder->removeFromParent();
  }
}

// ---- drawing

TEST_F(ParticleTest, EachParticleIsOneQuadOfItsSizeTurnColourAndBlend) {
  writeFile("dot.png", png({255, 255, 255, 255}));
  // Start and end rotation are equal and the finish colour follows the start colour, so the
  // particle looks the same at any age and the exact frame does not matter.
  const ValueMap effect = with(steady(), {{"startParticleSize", 10.0},
                                          {"rotationStart", 90.0},
                                          {"rotationEnd", 90.0},
                                          {"startColorRed", 1.0},
                                          {"startColorGreen", 0.5},
                                          {"startColorBlue", 0.0},
                                          {"startColorAlpha", 0.5},
                                          {"blendFuncSource", 770},
                                          {"blendFuncDestination", 1},
                                          {"textureFileName", "dot.png"}});
  ParticleSystem* system = stage(effect);
  ASSERT_NE(system, nullptr);
  system->setPosition(200, 100);
  h.wait(1);
  ASSERT_EQ(system->particleCount(), 1u);

  DrawList list = drawn(scene_);
  ASSERT_EQ(list.commands().size(), 1u);
  const DrawQuad& q = list.commands()[0].quad;
  EXPECT_EQ(q.texture, system->texture());
  ASSERT_NE(q.texture, nullptr);
  EXPECT_EQ(q.blend, BlendFunc::additive());
  // (1, 0.5, 0) at alpha 0.5, premultiplied.
  EXPECT_EQ(q.color, (Color4{128, 64, 0, 128}));
  // Turned a quarter clockwise: the picture's bottom-left corner is at the top left, its
  // bottom-right at the bottom left.
  const Vec2 expected[4] = {{195, 105}, {195, 95}, {205, 105}, {205, 95}};
  // The corners run bottom left, bottom right, top left, top right of the picture, and v grows
  // downwards, so the bottom row has v = 1. The texture coordinates stay with their corners when
  // the quad turns; only the positions move.
  const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(q.corners[i].x, expected[i].x, 1e-3) << "corner " << i;
    EXPECT_NEAR(q.corners[i].y, expected[i].y, 1e-3) << "corner " << i;
    EXPECT_EQ(q.corners[i].u, uv[i][0]) << "corner " << i;
    EXPECT_EQ(q.corners[i].v, uv[i][1]) << "corner " << i;
  }

  // The node's own opacity and colour fade and tint its particles.
  system->setOpacity(51);
  system->setColor({255, 0, 255});
  list = drawn(scene_);
  ASSERT_EQ(list.commands().size(), 1u);
  // An opacity of 51 is a fifth, so alpha falls from 0.5 to 0.1, which is 25.5 and rounds to 26.
  // Red is premultiplied by that alpha, and the tint's zero green removes the green.
  EXPECT_EQ(list.commands()[0].quad.color, (Color4{26, 0, 0, 26}));
  system->setOpacity(0);
  // At zero opacity no quad is issued at all, not even a transparent one.
  EXPECT_TRUE(drawn(scene_).commands().empty());
}

TEST_F(ParticleTest, ManyParticlesShareTextureAndBlendInOneRun) {
  writeFile("dot.png", png({255, 255, 255, 255}));
  ParticleSystem* system = stage({{"maxParticles", 200},
                                  {"particleLifespan", 2.0},
                                  {"angleVariance", 180.0},
                                  {"speed", 50.0},
                                  {"startParticleSizeVariance", 8.0},
                                  {"rotationEndVariance", 180.0},
                                  {"textureFileName", "dot.png"}});
  h.wait(1.5);
  DrawList list = drawn(scene_);
  ASSERT_EQ(list.commands().size(), system->particleCount());
  // 200 / 2 = 100 a second for 1.5 s gives about 150 particles, so the check covers a real crowd
  // with different sizes and turns.
  ASSERT_GT(list.commands().size(), 100u);
  for (const DrawCommand& c : list.commands()) {
    // Nothing but quads with one texture and one blend, so no command in between breaks the run.
    ASSERT_EQ(c.kind, DrawCommand::Kind::Quad);
    EXPECT_EQ(c.quad.texture, system->texture());
    EXPECT_EQ(c.quad.blend, BlendFunc::normal());
  }
}

TEST_F(ParticleTest, FadedOutParticlesDrawNothing) {
  // Alpha runs from 1 to 0 over a life of 10 s; one particle a second.
  ParticleSystem* system =
      stage(with(steady(), {{"startColorAlpha", 1.0}, {"finishColorAlpha", 0.0}}));
  h.wait(1);
  ASSERT_EQ(system->particleCount(), 1u);
  EXPECT_EQ(drawn(scene_).commands().size(), 1u);
  // The first particle is a few hundredths of a second from its end: its alpha rounds to 0.
  h.wait(9.98);
  // The faded particle is still alive and takes up one of the ten places; it is left out of the
  // drawing alone, which is why the next line expects nine.
  ASSERT_EQ(system->particleCount(), 10u);
  EXPECT_EQ(drawn(scene_).commands().size(), 9u);
}

// ---- files and pictures

TEST_F(ParticleTest, MissingOrBrokenFilesGiveNullAndOneLineNamingThem) {
  const Bytes notAPicture = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  // Half of a gzip stream: the base64 is valid and the header is right, but the data ends too
  // soon, so the failure shows only while unpacking.
  Bytes cut = compress(png({1, 2, 3, 255}), true);
  cut.resize(cut.size() / 2);
  struct Case {
    // Doubles as the name of the file, which lets the loop look for it in the log line.
    const char* name;
    std::function<void(const std::string& file)> write;  // null: no file at all
  };
  // Builds a writer for a given dictionary. The map is captured by copy, because the writer runs
  // later, when the argument is gone.
  auto effect = [this](ValueMap map) {
    return [this, map](const std::string& file) { writeEffect(file, map); };
  };
  // The rows fail at different stages: no file, text that is no plist, a plist that is no
  // dictionary, values a config cannot hold, and pictures that are missing or cannot be decoded.
  // 1e39 is an ordinary double but lies beyond the largest float, about 3.4e38, so it has to be
  // caught before or during the narrowing.
  const std::vector<Case> cases = {
      {"missing.plist", nullptr},
      {"not-xml.plist",
       [this](const std::string& f) { writeFile(f, std::string("{ speed = 1 }")); }},
      {"cut-short.plist",
       [this](const std::string& f) { writeFile(f, writePlist(steady()).substr(0, 80)); }},
      {"an-array.plist",
       [this](const std::string& f) {
         writeFile(f, writePlist(ValueVector{1, 2}));
       }},
      {"emitter-type-3.plist", effect(with(steady(), {{"emitterType", 3}}))},
      {"speed-fast.plist", effect(with(steady(), {{"speed", "fast"}}))},
      {"gravity-a-dict.plist", effect(with(steady(), {{"gravityy", ValueMap{{"y", 1}}}}))},
      {"blend-negative.plist", effect(with(steady(), {{"blendFuncSource", -770}}))},
      {"no-picture.plist", effect(with(steady(), {{"textureFileName", "gone.png"}}))},
      {"bad-picture.plist",
       [&, this](const std::string& f) {
         writeFile("bad.png", notAPicture);
         writeEffect(f, with(steady(), {{"textureFileName", "bad.png"}}));
       }},
      {"data-not-base64.plist", effect(with(steady(), {{"textureImageData", "*not base64*"}}))},
      {"data-not-a-picture.plist",
       effect(with(steady(), {{"textureImageData", base64(compress(notAPicture, true))}}))},
      {"data-cut-short.plist", effect(with(steady(), {{"textureImageData", base64(cut)}}))},
      {"speed-nan.plist", effect(with(steady(), {{"speed", std::nan("")}}))},
      {"life-infinite.plist", effect(with(steady(), {{"particleLifespan", "inf"}}))},
      {"size-past-a-float.plist", effect(with(steady(), {{"startParticleSize", 1e39}}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.write) c.write(c.name);
    h.clearLog();
    EXPECT_EQ(ParticleSystem::create(c.name), nullptr);
    // Exactly one line, even when the fault lies deeper, as with a missing picture: the layers
    // below must not add lines of their own, and the line must name the effect file the caller
    // asked for.
    ASSERT_EQ(h.logLines().size(), 1u) << (h.logLines().empty() ? "" : h.logLines()[0]);
    EXPECT_NE(h.logLines()[0].find(c.name), std::string::npos) << h.logLines()[0];
  }
}

TEST_F(ParticleTest, PicturesComeFromTheFileFolderTheRootOrTheEmbeddedData) {
  const Color4 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  const Color4 halfWhite{255, 255, 255, 128};
  // Each place gets its own colour, so the pixel read back tells which source was used.
  writeFile("fx/near.png", png(red));
  writeFile("root.png", png(green));
  writeFile("fx/both.png", png(blue));
  struct Case {
    const char* name;
    ValueMap effect;
    Color4 expected;  // premultiplied
  };
  // gz.png and zl.png exist nowhere on disk, so those rows must fall back on the embedded data.
  // both.png does exist, in blue, while its embedded picture is red.
  const std::vector<Case> cases = {
      {"next to the file", {{"textureFileName", "near.png"}}, red},
      {"at the resource root", {{"textureFileName", "root.png"}}, green},
      {"embedded gzip",
       {{"textureFileName", "gz.png"},
        {"textureImageData", base64(compress(png(halfWhite), true))}},
       {128, 128, 128, 128}},
      {"embedded zlib",
       {{"textureFileName", "zl.png"}, {"textureImageData", base64(compress(png(blue), false))}},
       blue},
      {"embedded, not compressed", {{"textureImageData", base64(png(red))}}, red},
      {"embedded as plist data",
       {{"textureImageData", ValueBytes(compress(png(green), true))}},
       green},
      {"a file on disk wins over embedded data",
       {{"textureFileName", "both.png"}, {"textureImageData", base64(compress(png(red), true))}},
       blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The effects are written into fx/, which makes near.png a neighbour of the file and leaves
    // root.png to be found from the resource root. The row's name gives each effect a file of its
    // own.
    std::string file = writeEffect(std::string("fx/") + c.name + ".plist", c.effect);
    ParticleSystem* system = ParticleSystem::create(file);
    ASSERT_NE(system, nullptr) << (h.logLines().empty() ? "" : h.logLines().back());
    EXPECT_EQ(system->fileName(), file);
    ASSERT_NE(system->texture(), nullptr);
    EXPECT_EQ(system->texture()->width(), 2);
    // The picture is a single colour, so one pixel stands for the whole.
    EXPECT_EQ(system->texture()->pixelAt(1, 1), c.expected);
    // Made again, the effect finds its decoded picture in the texture cache.
    ParticleSystem* again = ParticleSystem::create(file);
    ASSERT_NE(again, nullptr);
    // The two embedded rows without a texture name are left out: for them the test asks only that
    // the effect can be made again.
    if (c.effect.contains("textureFileName")) {
      EXPECT_EQ(again->texture(), system->texture());
    }
  }
  // Trying one place after another is normal work, so a lookup that ends well must leave no line
  // behind. The message is evaluated only on failure, when there is a first line to print.
  EXPECT_TRUE(h.logLines().empty()) << h.logLines()[0];
}

TEST_F(ParticleTest, AnEffectWithNoPictureDrawsPlainSquares) {
  std::string file = writeEffect("plain.plist", steady());
  ParticleSystem* system = ParticleSystem::create(file);
  ASSERT_NE(system, nullptr);
  // No picture is a valid effect and not an error, unlike a named picture that cannot be found,
  // which makes create() return null.
  EXPECT_EQ(system->texture(), nullptr);
  EXPECT_STREQ(system->className(), "ParticleSystem");
  scene_->addChild(system);
  h.wait(1);
  DrawList list = drawn(scene_);
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].quad.texture, nullptr);
  // The default start colour is opaque white, so with no texture the square comes out plain white.
  EXPECT_EQ(list.commands()[0].quad.color, (Color4{255, 255, 255, 255}));
}

}  // namespace
