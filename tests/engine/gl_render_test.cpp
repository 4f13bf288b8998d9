// The GL ES 2.0 back end, drawn off-screen on whatever EGL offers (Mesa's software
// rasterizer on a machine with no GPU).
//
// The demo-scene test compares a screenshot with tests/engine/reference/gl_demo_scene.png.
// After a deliberate change to the demo scene (or to how things draw), run it once with
// FW_UPDATE_REFERENCE=1 to write a new reference, look at the picture, and commit it. Every
// run leaves its own screenshot in the build folder (test-output/) for a look.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Value.h"
#include "particle/ParticleSystem.h"
#include "render/DrawList.h"
#include "render/GlRenderTarget.h"
#include "render/GlRenderer.h"
#include "render/Image.h"
#include "render/OffscreenContext.h"
#include "render/RenderTarget.h"
#include "render/Screenshot.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "runner/Runtime.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "sprite/ClippingNode.h"
#include "sprite/Sprite.h"
#include "support/PaintedTexture.h"

namespace kiln {
namespace {

using testsupport::makeTexture;

Scene* runningScene() {
  return Engine::instance().runningScene();
}
FrameView frameView() {
  return Engine::instance().frameView();
}

// ---- pictures made by the tests (premultiplied RGBA, row 0 at the top)

// Four coloured quarters (red top left, green top right, blue bottom left, yellow bottom
// right) in a dark frame, with a white notch at the top of the red quarter: any wrong flip,
// turn or row order shows.
Texture* quartersTexture(int size = 64) {
  return makeTexture(size, size, [size](int x, int y) -> Color4 {
    int border = size / 16;
    if (x < border || y < border || x >= size - border || y >= size - border)
      return {30, 30, 40, 255};
    if (y < size / 4 && x > size / 8 && x < size / 4) return {255, 255, 255, 255};
    bool right = x >= size / 2, bottom = y >= size / 2;
    if (!right && !bottom) return {230, 40, 40, 255};
    if (right && !bottom) return {40, 200, 60, 255};
    if (!right && bottom) return {40, 80, 230, 255};
    return {240, 220, 40, 255};
  });
}

// A soft white disc that fades to transparent at its rim.
Texture* discTexture(int size = 64) {
  return makeTexture(size, size, [size](int x, int y) -> Color4 {
    float r = size / 2.0f;
    float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
    float a = std::clamp(1.0f - d, 0.0f, 1.0f);
    return {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))};
  });
}

Texture* gradientTexture() {
  return makeTexture(16, 16, [](int x, int y) -> Color4 {
    return {static_cast<std::uint8_t>(40 + x * 6), static_cast<std::uint8_t>(70 + y * 8),
            static_cast<std::uint8_t>(150 + x * 3), 255};
  });
}

Texture* solidTexture(Color4 color, int w = 4, int h = 4) {
  return makeTexture(w, h, [color](int, int) { return color; });
}

// ---- drawing helpers

DrawQuad rectQuad(Rect r, const Texture* texture, Color4 color = {255, 255, 255, 255},
                  BlendFunc blend = BlendFunc::normal()) {
  DrawQuad q;
  q.texture = texture;
  q.corners[0] = {r.minX(), r.minY(), 0, 1};
  q.corners[1] = {r.maxX(), r.minY(), 1, 1};
  q.corners[2] = {r.minX(), r.maxY(), 0, 0};
  q.corners[3] = {r.maxX(), r.maxY(), 1, 0};
  q.color = color;
  q.blend = blend;
  return q;
}

Sprite* spriteAt(Node* parent, Texture* texture, Vec2 position, int z = 0) {
  Sprite* sprite = Sprite::createWithTexture(texture);
  sprite->setPosition(position);
  parent->addChild(sprite, z);
  return sprite;
}

bool near(Color4 a, Color4 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

Color4 pixelOf(const Image& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::string describe(Color4 c) {
  return format("(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
}

// A fresh engine and an off-screen GL context for each test; skipped where EGL has no
// display at all.
class GlRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OffscreenContext::available()) {
      GTEST_SKIP() << "no EGL display can be opened on this machine: GL drawing is not tested";
    }
    setLogToStandardError(false);
    Runtime::restart();
    context_ = OffscreenContext::create(256, 256);
    ASSERT_NE(context_, nullptr);
    renderer_ = std::make_unique<GlRenderer>();
  }

  void TearDown() override {
    if (context_) context_->makeCurrent();
    renderer_.reset();
    target_.reset();
    context_.reset();
    Runtime::restart();
    AutoreleasePool::current().drain();
    setLogToStandardError(true);
  }

  // Draws a list into a transparent target of w x h pixels over a design area of the same
  // size (or `design`), and reads it back.
  Image drawList(const DrawList& list, int w, int h, Size design = {}) {
    if (design.width == 0) design = Size(static_cast<float>(w), static_cast<float>(h));
    target_ = GlRenderTarget::create(w, h);
    EXPECT_NE(target_, nullptr);
    if (!target_) return {};
    target_->bind();
    renderer_->draw(list, {w, h, design}, Color4{0, 0, 0, 0});
    return target_->readPixels();
  }

  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<GlRenderTarget> target_;
};

// ---- the demo scene, against its reference picture

Scene* buildDemoScene() {
  Scene* scene = Scene::create();

  Sprite* background = Sprite::createWithTexture(gradientTexture());
  background->setAnchorPoint({0, 0});
  background->setScale(1280.0f / 16, 768.0f / 16);
  scene->addChild(background, -10);
  scene->addChild(ColorLayer::create({255, 255, 255, 70}, 1280, 110));

  // Top row: one picture shown plain, turned, stretched, mirrored each way.
  Texture* quarters = quartersTexture();
  spriteAt(scene, quarters, {140, 620})->setScale(2);
  spriteAt(scene, quarters, {360, 620})->setRotation(30);
  scene->getChildren().back()->setScale(2);
  spriteAt(scene, quarters, {600, 620})->setScale(2.6f, 1.2f);
  Sprite* mirroredX = spriteAt(scene, quarters, {840, 620});
  mirroredX->setScale(2);
  mirroredX->setFlippedX(true);
  Sprite* mirroredY = spriteAt(scene, quarters, {1080, 620});
  mirroredY->setScale(2);
  mirroredY->setFlippedY(true);

  // Middle row: tint, half transparency over another picture, both together with a turn,
  // and a turned parent whose child inherits its transform.
  Sprite* tinted = spriteAt(scene, quarters, {140, 390});
  tinted->setScale(2);
  tinted->setColor({255, 150, 150});
  spriteAt(scene, quarters, {330, 410})->setScale(1.6f);
  Sprite* faded = spriteAt(scene, quarters, {400, 370});
  faded->setScale(1.6f);
  faded->setOpacity(128);
  Sprite* both = spriteAt(scene, quarters, {600, 390});
  both->setScale(1.8f);
  both->setRotation(-45);
  both->setColor({120, 200, 255});
  both->setOpacity(180);
  Node* turned = Node::create();
  turned->setPosition(820, 390);
  turned->setRotation(-20);
  turned->setScale(1.5f);
  scene->addChild(turned);
  spriteAt(turned, quarters, {0, 0});
  Sprite* child = spriteAt(turned, quarters, {60, 20});
  child->setScale(0.5f);
  child->setRotation(90);

  // A clipped subtree: pictures running past a window of 300 x 200, and a narrower clip
  // inside it (clips intersect).
  ClippingNode* clip = ClippingNode::create({0, 0, 300, 200});
  clip->setPosition(930, 180);
  scene->addChild(clip);
  spriteAt(clip, quarters, {20, 40})->setScale(2.5f);
  Sprite* clippedTurned = spriteAt(clip, quarters, {230, 170});
  clippedTurned->setScale(2.2f);
  clippedTurned->setRotation(20);
  ClippingNode* inner = ClippingNode::create({0, 0, 120, 400});
  inner->setPosition(150, -100);
  clip->addChild(inner);
  spriteAt(inner, discTexture(), {60, 180})->setScale(3);

  // Additive light: three overlapping discs, the colours adding up where they meet.
  Texture* disc = discTexture();
  const Color3 lights[3] = {{255, 60, 60}, {60, 255, 60}, {60, 60, 255}};
  const Vec2 places[3] = {{230, 180}, {300, 180}, {265, 240}};
  for (int i = 0; i < 3; ++i) {
    Sprite* light = spriteAt(scene, disc, places[i]);
    light->setScale(2.5f);
    light->setColor(lights[i]);
    light->setBlendFunc(BlendFunc::additive());
  }
  // A picture half off the edge of the screen.
  spriteAt(scene, quarters, {1270, 60})->setScale(1.5f);

  // A fountain of additive sparks (the particle files' 770 / 1), warm and fading as they
  // fall, a second and a half after it started; seeded, so every run shows the same sparks.
  seedAllRandom(7);
  const ValueMap fountain{{"maxParticles", 90},
                          {"particleLifespan", 1.4},
                          {"particleLifespanVariance", 0.4},
                          {"angle", 90.0},
                          {"angleVariance", 30.0},
                          {"speed", 240.0},
                          {"speedVariance", 50.0},
                          {"gravityy", -260.0},
                          {"sourcePositionVariancex", 12.0},
                          {"startParticleSize", 30.0},
                          {"startParticleSizeVariance", 8.0},
                          {"finishParticleSize", 8.0},
                          {"startColorRed", 1.0},
                          {"startColorGreen", 0.5},
                          {"startColorBlue", 0.1},
                          {"startColorAlpha", 0.7},
                          {"startColorVarianceGreen", 0.2},
                          {"startColorVarianceBlue", 0.1},
                          {"finishColorRed", 0.9},
                          {"finishColorGreen", 0.1},
                          {"finishColorBlue", 0.7},
                          {"finishColorAlpha", 0.2},
                          {"blendFuncSource", 770},
                          {"blendFuncDestination", 1}};
  ParticleSystem* sparks = ParticleSystem::createWithDictionary(fountain);
  sparks->setTexture(discTexture(32));
  sparks->setPosition(720, 150);
  scene->addChild(sparks);
  for (int frame = 0; frame < 90; ++frame) sparks->update(1.0f / 60);
  return scene;
}

TEST_F(GlRenderTest, DemoSceneMatchesItsReferencePicture) {
  // The window is 800 x 600: the 1280 x 768 design area is stretched to it, x and y apart.
  Engine& engine = Engine::instance();
  engine.setFrameSize({800, 600});
  engine.runWithScene(buildDemoScene());
  // Off-screen screenshots make their own context; this one is not needed.
  renderer_.reset();
  context_.reset();

  OffscreenScreenshots shots;
  EXPECT_EQ(shots.renderer(), nullptr) << "no GL before the first screenshot";
  std::optional<Image> shot = shots.capture(runningScene(), frameView());
  ASSERT_TRUE(shot.has_value());
  ASSERT_EQ(shot->width, 800);
  ASSERT_EQ(shot->height, 600);

  std::string out = std::string(FW_BINARY_DIR) + "/test-output";
  std::filesystem::create_directories(out);
  ASSERT_TRUE(shots.save(out + "/gl_demo_scene.png", runningScene(), frameView()));

  std::string reference = std::string(FW_SOURCE_DIR) + "/tests/engine/reference/gl_demo_scene.png";
  if (const char* update = std::getenv("FW_UPDATE_REFERENCE"); update && *update == '1') {
    ASSERT_TRUE(writePng(reference, shot->width, shot->height, shot->pixels.data(),
                         AlphaKind::Premultiplied));
    GTEST_SKIP() << "wrote a new reference picture: " << reference;
  }
  auto bytes = FileSystem::instance().readFile(reference);
  ASSERT_TRUE(bytes.has_value()) << reference;
  std::optional<Image> expected = decodeImage(*bytes, AlphaKind::Premultiplied);
  ASSERT_TRUE(expected.has_value());
  ASSERT_EQ(expected->width, shot->width);
  ASSERT_EQ(expected->height, shot->height);

  // Another rasterizer may round edges differently: a few units on most pixels, more on a
  // sliver of edge pixels.
  int off = 0, worst = 0;
  for (std::size_t i = 0; i < shot->pixels.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 4; ++c)
      d = std::max(d, std::abs(shot->pixels[i + c] - expected->pixels[i + c]));
    worst = std::max(worst, d);
    if (d > 3) ++off;
  }
  int pixels = shot->width * shot->height;
  EXPECT_LE(off, pixels / 500) << "pixels off by more than 3: " << off << " (worst " << worst
                               << "); this run's picture: " << out << "/gl_demo_scene.png";
}

// ---- what one draw does to pixels

TEST_F(GlRenderTest, PremultipliedColourAndBlending) {
  Texture* white = solidTexture({255, 255, 255, 255});
  Texture* halfRed = solidTexture({255, 0, 0, 128});
  struct Case {
    const char* name;
    std::vector<DrawQuad> quads;
    Color4 expected;
  };
  const Rect all{0, 0, 8, 8};
  const std::vector<Case> cases = {
      // White at opacity 10 reads as 10, 10, 10, 10.
      {"white at opacity 10", {rectQuad(all, white, {10, 10, 10, 10})}, {10, 10, 10, 10}},
      {"solid colour, no texture", {rectQuad(all, nullptr, {0, 100, 0, 200})}, {0, 100, 0, 200}},
      {"half-transparent texture", {rectQuad(all, halfRed)}, {128, 0, 0, 128}},
      {"tint multiplies", {rectQuad(all, white, {128, 64, 255, 255})}, {128, 64, 255, 255}},
      {"normal over normal",
       {rectQuad(all, nullptr, {0, 0, 200, 200}), rectQuad(all, halfRed)},
       // src + dst * (1 - 128/255)
       {128, 0, 100, 228}},
      {"additive adds",
       {rectQuad(all, nullptr, {100, 50, 0, 100}),
        rectQuad(all, nullptr, {100, 50, 30, 100}, BlendFunc::additive())},
       {200, 100, 30, 200}},
      {"additive saturates",
       {rectQuad(all, white), rectQuad(all, white, {255, 255, 255, 255}, BlendFunc::additive())},
       {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    DrawList list;
    for (const DrawQuad& q : c.quads) list.addQuad(q);
    Image image = drawList(list, 8, 8);
    ASSERT_FALSE(image.pixels.empty());
    Color4 got = pixelOf(image, 4, 4);
    EXPECT_TRUE(near(got, c.expected, 1))
        << c.name << ": got " << describe(got) << ", expected " << describe(c.expected);
  }
}

TEST_F(GlRenderTest, PictureRowsAndDesignAreaAreTheRightWayUp) {
  // A 2 x 2 picture drawn over 4 x 4 pixels: the top-left texel lands in the top-left
  // corner of the read-back image (row 0 at the top), and design y grows upwards.
  Texture* picture = makeTexture(2, 2, [](int x, int y) -> Color4 {
    const Color4 colours[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                  {{0, 0, 255, 255}, {255, 255, 255, 255}}};
    return colours[y][x];
  });
  DrawList list;
  list.addQuad(rectQuad({0, 0, 4, 4}, picture));
  Image image = drawList(list, 4, 4);
  EXPECT_EQ(pixelOf(image, 0, 0), (Color4{255, 0, 0, 255}));
  EXPECT_EQ(pixelOf(image, 3, 0), (Color4{0, 255, 0, 255}));
  EXPECT_EQ(pixelOf(image, 0, 3), (Color4{0, 0, 255, 255}));
  EXPECT_EQ(pixelOf(image, 3, 3), (Color4{255, 255, 255, 255}));

  // A quad in the lower half of the design area fills the lower rows of the image.
  DrawList lower;
  lower.addQuad(rectQuad({0, 0, 4, 2}, nullptr));
  image = drawList(lower, 4, 4);
  EXPECT_EQ(pixelOf(image, 1, 3).a, 255);
  EXPECT_EQ(pixelOf(image, 1, 0).a, 0);
}

TEST_F(GlRenderTest, LinearFilteringClampsAtTheEdges) {
  // Two texels, black and white, stretched over 8 pixels: pixel centres sample between the
  // texel centres, and the outer quarters clamp to the edge texels.
  Texture* ramp = makeTexture(2, 1, [](int x, int) -> Color4 {
    return x == 0 ? Color4{0, 0, 0, 255} : Color4{255, 255, 255, 255};
  });
  DrawList list;
  list.addQuad(rectQuad({0, 0, 8, 1}, ramp));
  Image image = drawList(list, 8, 1);
  // u at pixel centre i: (i + 0.5) / 8; texel coordinate u * 2 - 0.5.
  for (int i = 0; i < 8; ++i) {
    float t = std::clamp((i + 0.5f) / 8 * 2 - 0.5f, 0.0f, 1.0f);
    int expected = static_cast<int>(std::lround(t * 255));
    EXPECT_NEAR(pixelOf(image, i, 0).r, expected, 2) << "pixel " << i;
  }
}

TEST_F(GlRenderTest, ExactFitStretchesXAndYApart) {
  // A frame of 640 x 192 pixels shows the 1280 x 768 design area: half as wide, a quarter as
  // high.
  Engine& engine = Engine::instance();
  engine.setFrameSize({640, 192});
  Scene* scene = Scene::create();
  scene->addChild(ColorLayer::create({255, 0, 0, 255}, 640, 384));  // the lower-left quarter
  engine.runWithScene(scene);
  ASSERT_TRUE(context_->resize(640, 192));
  Image frame = captureFrame(*renderer_, scene, Engine::instance().frameView());
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 192);
  EXPECT_EQ(pixelOf(frame, 319, 191), (Color4{255, 0, 0, 255}));
  EXPECT_EQ(pixelOf(frame, 320, 191), (Color4{0, 0, 0, 255})) << "the frame is opaque black";
  EXPECT_EQ(pixelOf(frame, 0, 96), (Color4{255, 0, 0, 255}));
  EXPECT_EQ(pixelOf(frame, 0, 95), (Color4{0, 0, 0, 255}));
}

TEST_F(GlRenderTest, ClipsCoverThePixelsWhoseCentresTheyContainAndNestByIntersection) {
  // Design units are half pixels here (a 32 x 32 design area on 16 x 16 pixels).
  DrawList list;
  list.pushClip({4.6f, 2, 10, 30});  // pixels x 2..7 (centres 2.5..7.5 lie in 2.3..7.3)
  list.pushClip({0, 8, 32, 8.6f});   // and rows 4..7 from the bottom (centres in 4..8.3)
  list.addQuad(rectQuad({0, 0, 32, 32}, nullptr, {255, 0, 0, 255}));
  list.popClip();
  list.popClip();
  list.pushClip({30, 30, -5, -5});  // an empty clip draws nothing
  list.addQuad(rectQuad({0, 0, 32, 32}, nullptr, {0, 0, 255, 255}));
  list.popClip();
  Image image = drawList(list, 16, 16, {32, 32});
  int covered = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int row = 15 - y;  // from the bottom
      bool inside = x >= 2 && x <= 6 && row >= 4 && row <= 7;
      Color4 c = pixelOf(image, x, y);
      EXPECT_EQ(c.a, inside ? 255 : 0) << "pixel " << x << ", row " << row << " from the bottom";
      EXPECT_EQ(c.b, 0) << "the empty clip let something through";
      covered += c.a == 255;
    }
  }
  EXPECT_EQ(covered, 5 * 4);
}

// ---- the CPU one-pixel read against a full GL render of the same target

// A picture with detail in every texel (colour and alpha), so that filtering, orientation
// and blending all show in the comparison.
Texture* detailedTexture() {
  return makeTexture(13, 9, [](int x, int y) -> Color4 {
    return {static_cast<std::uint8_t>((x * 53 + y * 17) % 256),
            static_cast<std::uint8_t>((x * 11 + y * 71) % 256),
            static_cast<std::uint8_t>((x * y * 29 + 40) % 256),
            static_cast<std::uint8_t>(x == 0 || y == 8 ? 255 : (x * 37 + y * 23 + 60) % 256)};
  });
}

TEST_F(GlRenderTest, CpuPixelReadEqualsTheFullGlRenderOfTheTarget) {
  constexpr int kSize = 64;
  Texture* picture = detailedTexture();
  struct Case {
    const char* name;
    std::function<Node*()> make;
  };
  auto sprite = [picture](Vec2 at, float rotation, float sx, float sy) {
    Sprite* s = Sprite::createWithTexture(picture);
    s->setPosition(at);
    s->setRotation(rotation);
    s->setScale(sx, sy);
    return s;
  };
  const std::vector<Case> cases = {
      {"plain, whole pixels",
       [&] {
         return sprite({32, 32}, 0, 1, 1);
       }},
      {"magnified off the pixel grid",
       [&] {
         return sprite({31.3f, 29.8f}, 0, 3.7f, 4.1f);
       }},
      {"minified",
       [&] {
         return sprite({20.5f, 40.25f}, 0, 0.6f, 0.45f);
       }},
      {"turned 30 degrees",
       [&] {
         return sprite({32, 32}, 30, 3, 3);
       }},
      {"turned a quarter, stretched",
       [&] {
         return sprite({30, 33}, 90, 4, 2.5f);
       }},
      {"turned back, squashed",
       [&] {
         return sprite({33.5f, 30.5f}, -60, 5, 0.9f);
       }},
      {"mirrored both ways",
       [&] {
         Sprite* s = sprite({32, 32}, 15, 3.3f, 3.3f);
         s->setFlippedX(true);
         s->setFlippedY(true);
         return s;
       }},
      {"tinted and half transparent",
       [&] {
         Sprite* s = sprite({32, 32}, 10, 4, 4);
         s->setColor({255, 100, 50});
         s->setOpacity(128);
         return s;
       }},
      {"white at opacity 10",
       [&] {
         Sprite* s = Sprite::createWithTexture(solidTexture({255, 255, 255, 255}, 8, 8));
         s->setPosition(32, 32);
         s->setScale(5);
         s->setOpacity(10);
         return s;
       }},
      {"additive over normal",
       [&] {
         Sprite* base = sprite({32, 32}, 0, 4, 5);
         Sprite* light = sprite({6, 4}, 45, 0.8f, 0.8f);
         light->setBlendFunc(BlendFunc::additive());
         light->setColor({90, 200, 255});
         base->addChild(light);
         return base;
       }},
      {"a child under a turned parent",
       [&] {
         Node* parent = Node::create();
         parent->setPosition(30, 34);
         parent->setRotation(-25);
         parent->setScale(1.5f);
         Sprite* child = sprite({4, -3}, 70, 2, 1.5f);
         child->setOpacity(200);
         parent->addChild(child);
         return parent;
       }},
      {"a clipped subtree",
       [&] {
         ClippingNode* clip = ClippingNode::create({0, 0, 21.3f, 17.6f});
         clip->setPosition(12.4f, 20.7f);
         clip->addChild(sprite({10, 8}, 20, 4, 4));
         return clip;
       }},
  };
  target_ = GlRenderTarget::create(kSize, kSize);
  ASSERT_NE(target_, nullptr);
  for (const Case& c : cases) {
    Retained<Node> node(c.make());
    Retained<RenderTarget> cpu(RenderTarget::create(kSize, kSize));
    cpu->begin();
    cpu->drawNode(node.get());
    cpu->end();
    Image gl = target_->render(*renderer_, node.get());
    ASSERT_EQ(gl.width, kSize);
    int worst = 0, covered = 0;
    std::string first;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        Color4 one = cpu->readPixel(x, y);  // y from the bottom row
        Color4 full = pixelOf(gl, x, kSize - 1 - y);
        int d = std::max({std::abs(one.r - full.r), std::abs(one.g - full.g),
                          std::abs(one.b - full.b), std::abs(one.a - full.a)});
        if (d > 3 && first.empty()) {
          first = format("at (%d, %d): CPU %s, GL %s", x, y, describe(one).c_str(),
                         describe(full).c_str());
        }
        worst = std::max(worst, d);
        covered += full.a != 0;
      }
    }
    // Rounding of 8-bit steps (filter, tint, each blend) may differ by a unit here and there;
    // layers add them up.
    EXPECT_LE(worst, 3) << c.name << ": worst " << worst << ", first difference " << first;
    EXPECT_GT(covered, 20) << c.name << ": the case draws almost nothing";
  }
}

// ---- batching

TEST_F(GlRenderTest, ConsecutiveQuadsOfOneTextureBlendAndClipShareADrawCall) {
  Texture* a = solidTexture({255, 0, 0, 255});
  Texture* b = solidTexture({0, 255, 0, 255});
  const Rect r{0, 0, 4, 4};
  struct Case {
    const char* name;
    std::function<void(DrawList&)> record;
    int drawCalls;
  };
  const std::vector<Case> cases = {
      {"one texture",
       [&](DrawList& l) {
         for (int i = 0; i < 5; ++i) l.addQuad(rectQuad(r, a));
       },
       1},
      {"solid quads together",
       [&](DrawList& l) {
         for (int i = 0; i < 3; ++i) l.addQuad(rectQuad(r, nullptr));
       },
       1},
      {"textures alternate",
       [&](DrawList& l) {
         for (int i = 0; i < 4; ++i) l.addQuad(rectQuad(r, i % 2 ? a : b));
       },
       4},
      {"runs of textures",
       [&](DrawList& l) {
         for (Texture* t : {a, a, b, b, b, a}) l.addQuad(rectQuad(r, t));
       },
       3},
      {"blend change splits",
       [&](DrawList& l) {
         l.addQuad(rectQuad(r, a));
         l.addQuad(rectQuad(r, a, {255, 255, 255, 255}, BlendFunc::additive()));
         l.addQuad(rectQuad(r, a));
       },
       3},
      {"clip splits",
       [&](DrawList& l) {
         l.addQuad(rectQuad(r, a));
         l.pushClip({0, 0, 2, 2});
         l.addQuad(rectQuad(r, a));
         l.addQuad(rectQuad(r, a));
         l.popClip();
         l.addQuad(rectQuad(r, a));
       },
       3},
      {"quads clipped away entirely draw nothing",
       [&](DrawList& l) {
         l.pushClip({1, 1, 0, 0});
         l.addQuad(rectQuad(r, a));
         l.popClip();
       },
       0},
      {"more quads than 16-bit indices reach in one call",
       [&](DrawList& l) {
         for (int i = 0; i < 20000; ++i) l.addQuad(rectQuad(r, a));
       },
       2},
  };
  for (const Case& c : cases) {
    DrawList list;
    c.record(list);
    Image image = drawList(list, 4, 4);
    EXPECT_EQ(renderer_->lastStats().drawCalls, c.drawCalls) << c.name;
  }
}

TEST_F(GlRenderTest, AParticleSystemDrawsInOneCall) {
  seedAllRandom(3);
  const ValueMap swarm{{"maxParticles", 300},          {"particleLifespan", 1.0},
                       {"angleVariance", 180.0},       {"speed", 20.0},
                       {"rotationEndVariance", 180.0}, {"startColorVarianceRed", 0.5},
                       {"blendFuncSource", 770},       {"blendFuncDestination", 1}};
  ParticleSystem* system = ParticleSystem::createWithDictionary(swarm);
  ASSERT_NE(system, nullptr);
  system->setTexture(discTexture(16));
  system->setPosition(32, 32);
  for (int frame = 0; frame < 45; ++frame) system->update(1.0f / 60);
  ASSERT_GT(system->particleCount(), 100u);
  DrawList list;
  system->visit(list, Transform::identity());
  Image image = drawList(list, 64, 64);
  EXPECT_EQ(renderer_->lastStats().quads, static_cast<int>(system->particleCount()));
  EXPECT_EQ(renderer_->lastStats().drawCalls, 1);
  EXPECT_GT(pixelOf(image, 32, 32).a, 0);
}

// ---- textures in the life of a context

TEST_F(GlRenderTest, TexturesUploadOnceAndAgainAfterALostContext) {
  Retained<Texture> red(solidTexture({255, 0, 0, 255}));
  DrawList list;
  list.addQuad(rectQuad({0, 0, 4, 4}, red.get()));
  drawList(list, 4, 4);
  EXPECT_EQ(renderer_->lastStats().textureUploads, 1);
  drawList(list, 4, 4);
  EXPECT_EQ(renderer_->lastStats().textureUploads, 0) << "uploaded again with no reason";

  // The platform lost its context and made a new one.
  target_.reset();
  context_.reset();
  context_ = OffscreenContext::create(16, 16);
  ASSERT_NE(context_, nullptr);
  TextureCache::instance().reloadAll();
  Image image = drawList(list, 4, 4);
  EXPECT_EQ(renderer_->lastStats().textureUploads, 1);
  EXPECT_EQ(pixelOf(image, 2, 2), (Color4{255, 0, 0, 255}));

  // The same through the renderer's own call.
  target_.reset();
  context_.reset();
  context_ = OffscreenContext::create(16, 16);
  ASSERT_NE(context_, nullptr);
  renderer_->contextLost();
  image = drawList(list, 4, 4);
  EXPECT_EQ(renderer_->lastStats().textureUploads, 1);
  EXPECT_EQ(pixelOf(image, 2, 2), (Color4{255, 0, 0, 255}));
}

TEST_F(GlRenderTest, ARendererInANewContextUploadsTexturesAgain) {
  // Two contexts one after the other, each with its own renderer: the texture's name from
  // the first context means nothing in the second.
  Retained<Texture> green(solidTexture({0, 255, 0, 255}));
  DrawList list;
  list.addQuad(rectQuad({0, 0, 4, 4}, green.get()));
  drawList(list, 4, 4);
  target_.reset();
  renderer_.reset();
  context_.reset();

  context_ = OffscreenContext::create(16, 16);
  ASSERT_NE(context_, nullptr);
  renderer_ = std::make_unique<GlRenderer>();
  // Fill the new context with textures of its own, so a stale name would show another one.
  DrawList others;
  Retained<Texture> blue(solidTexture({0, 0, 255, 255}));
  others.addQuad(rectQuad({0, 0, 4, 4}, blue.get()));
  drawList(others, 4, 4);
  Image image = drawList(list, 4, 4);
  EXPECT_EQ(pixelOf(image, 2, 2), (Color4{0, 255, 0, 255}));
}

TEST_F(GlRenderTest, ADeadTextureGivesItsGlNameBack) {
  Texture* doomed = solidTexture({255, 0, 0, 255});
  doomed->retain();
  DrawList list;
  list.addQuad(rectQuad({0, 0, 4, 4}, doomed));
  drawList(list, 4, 4);
  GLuint name = doomed->glName;
  ASSERT_NE(name, 0u);
  EXPECT_TRUE(glIsTexture(name));
  AutoreleasePool::current().drain();
  doomed->release();
  // Deleted at the renderer's next draw, in its own context.
  drawList(DrawList(), 4, 4);
  EXPECT_FALSE(glIsTexture(name));
}

// ---- screenshots

TEST_F(GlRenderTest, OffscreenScreenshotIsAPngOfTheFrameSize) {
  Engine& engine = Engine::instance();
  engine.setFrameSize({320, 200});
  Scene* scene = Scene::create();
  scene->addChild(ColorLayer::create({0, 128, 255, 255}, 1280, 768));
  engine.runWithScene(scene);
  renderer_.reset();
  context_.reset();

  OffscreenScreenshots shots;
  std::string path = std::string(FW_BINARY_DIR) + "/test-output/offscreen_shot.png";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(shots.save(path, runningScene(), frameView()));
  auto bytes = FileSystem::instance().readFile(path);
  ASSERT_TRUE(bytes.has_value());
  std::optional<Image> image = decodeImage(*bytes, AlphaKind::Straight);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 200);
  EXPECT_EQ(pixelOf(*image, 160, 100), (Color4{0, 128, 255, 255}));

  // The window changed size: the next shot follows it.
  engine.setFrameSize({100, 60});
  std::optional<Image> smaller = shots.capture(runningScene(), frameView());
  ASSERT_TRUE(smaller.has_value());
  EXPECT_EQ(smaller->width, 100);
  EXPECT_EQ(smaller->height, 60);
  EXPECT_EQ(pixelOf(*smaller, 50, 30), (Color4{0, 128, 255, 255}));
}

TEST_F(GlRenderTest, ScreenshotWithNoSceneFailsWithALogLine) {
  std::vector<std::string> lines;
  int listener = addLogListener([&](const std::string& line) { lines.push_back(line); });
  OffscreenScreenshots shots;
  EXPECT_FALSE(shots.capture(runningScene(), frameView()).has_value());
  EXPECT_FALSE(shots.save(std::string(FW_BINARY_DIR) + "/test-output/never.png", runningScene(),
                          frameView()));
  removeLogListener(listener);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(shots.renderer(), nullptr) << "no GL context was needed to find that out";
}

}  // namespace
}  // namespace kiln
