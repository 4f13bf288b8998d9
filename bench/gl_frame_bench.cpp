// Whole frames and render-target read-backs through the GL ES 2 back end, off-screen (on
// Mesa's software rasterizer where there is no GPU). Each iteration ends with glFinish, so the
// time is the GL work done, not just queued.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "render/GlRenderTarget.h"
#include "render/GlRenderer.h"
#include "render/OffscreenContext.h"
#include "render/Texture.h"
#include "runner/Engine.h"
#include "runner/Runtime.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"

namespace {

using namespace kiln;

Texture* patternTexture(int w, int h, std::uint8_t alpha) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      auto c = [alpha](int v) { return static_cast<std::uint8_t>((v & 255) * alpha / 255); };
      p[0] = c(x * 255 / w), p[1] = c(y * 255 / h), p[2] = c((x ^ y) * 4), p[3] = alpha;
    }
  }
  return Texture::createFromPixels(w, h, std::move(pixels));
}

struct GlBench {
  std::unique_ptr<OffscreenContext> context;
  std::unique_ptr<GlRenderer> renderer;

  explicit GlBench(benchmark::State& state, int width, int height) {
    // The frame benchmark reaches the engine, which needs a runtime running.
    Runtime::restart();
    setLogToStandardError(false);
    context = OffscreenContext::create(width, height);
    if (!context) {
      state.SkipWithError("no off-screen GL context (no EGL display)");
      return;
    }
    renderer = std::make_unique<GlRenderer>();
  }
  ~GlBench() {
    if (context) context->makeCurrent();
    renderer.reset();
    context.reset();
    Runtime::restart();
    AutoreleasePool::current().drain();
    setLogToStandardError(true);
  }
};

// A frame of the size of the default window: a full-screen background picture and 200
// sprites of 150 x 150, turned and half-transparent here and there.
void BM_GlFrame200Sprites(benchmark::State& state) {
  GlBench bench(state, 1280, 768);
  if (!bench.context) return;
  Engine& engine = Engine::instance();
  engine.setFrameSize({1280, 768});
  Scene* scene = Scene::create();
  Sprite* background = Sprite::createWithTexture(patternTexture(1280, 768, 255));
  background->setAnchorPoint({0, 0});
  scene->addChild(background);
  Texture* picture = patternTexture(150, 150, 200);
  for (int i = 0; i < 200; ++i) {
    Sprite* sprite = Sprite::createWithTexture(picture);
    sprite->setPosition(static_cast<float>((i * 97) % 1280), static_cast<float>((i * 61) % 768));
    sprite->setRotation(static_cast<float>((i * 37) % 360));
    if (i % 3 == 0) sprite->setOpacity(128);
    scene->addChild(sprite);
  }
  engine.runWithScene(scene);
  bench.renderer->renderFrame(scene, kiln::Engine::instance().frameView());  // uploads the textures
  glFinish();
  for (auto _ : state) {
    bench.renderer->renderFrame(scene, kiln::Engine::instance().frameView());
    glFinish();
  }
  state.counters["draw_calls"] = bench.renderer->lastStats().drawCalls;
}
// The rasterizer works on threads of its own: wall-clock time is what a frame costs.
BENCHMARK(BM_GlFrame200Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The full-render counterpart of the CPU one-pixel read: a turned, scaled, tinted sprite
// drawn into a transparent target, and every pixel read back.
void BM_GlRenderTargetReadBack(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  GlBench bench(state, 16, 16);
  if (!bench.context) return;
  std::unique_ptr<GlRenderTarget> target = GlRenderTarget::create(width, height);
  if (!target) {
    state.SkipWithError("the GL render target was refused");
    return;
  }
  Retained<Sprite> sprite(Sprite::createWithTexture(patternTexture(512, 512, 255)));
  sprite->setPosition(static_cast<float>(width) / 2, static_cast<float>(height) / 2);
  sprite->setRotation(20);
  sprite->setScale(static_cast<float>(height) / 600);
  sprite->setColor({200, 220, 255});
  sprite->setOpacity(230);
  target->render(*bench.renderer, sprite.get());  // uploads the texture
  for (auto _ : state) {
    Image pixels = target->render(*bench.renderer, sprite.get());
    benchmark::DoNotOptimize(pixels.pixels.data());
  }
  target.reset();
}
BENCHMARK(BM_GlRenderTargetReadBack)
    ->Args({1280, 768})
    ->Args({2048, 2048})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
