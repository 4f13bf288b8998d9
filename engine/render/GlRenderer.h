#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "base/Geometry.h"
#include "render/DrawList.h"
#include "render/FrameRenderer.h"

namespace kiln {

class Node;
class Texture;

// The framebuffer a draw list goes to: its size in pixels and the design area stretched
// exactly over it (x and y independently), origin bottom left.
struct GlViewport {
  int pixelWidth = 0;
  int pixelHeight = 0;
  Size design;
};

// The GL ES 2.0 back end of the renderer. It draws draw lists (and so scenes and nodes) into
// whatever framebuffer is bound in the current GL context: the window's, an off-screen
// context's, a render target's.
//
// Creating a renderer touches no GL at all. Its shader and buffers are made on the first
// draw, in the context current then; that context must be current for every later call and
// when the renderer is destroyed.
//
// Textures upload on first use, tagged with the render-context generation (Texture.h).
// Starting in a context begins a new generation, since the textures have never been in it.
// A lost context: the platform makes a new one and calls `TextureCache::reloadAll()` (or
// `contextLost()` here); at its next draw the renderer forgets its old GL objects (without
// deleting them), makes new ones, and textures upload again as they are drawn. The process
// has one GL renderer drawing at a time; two would still draw right, but each would
// upload the textures again whenever the other had drawn.
//
// One draw call covers a run of consecutive quads that share texture, blend and clip. Solid
// quads (no texture) use a one-pixel white texture so that they batch with each other.
// Textures are sampled with linear filtering, clamped to the edge; the CPU one-pixel read of
// render targets evaluates exactly this.
class GlRenderer : public FrameRenderer {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Visits the scene (identity parent transform) and draws it over the view's pixels, on
  // opaque black.
  void renderFrame(Scene* scene, const FrameView& view) override;

  // Draws `node` as if its parent sat at the origin of the design area.
  void renderNode(Node* node, const GlViewport& viewport, std::optional<Color4> clear);

  // Draws a recorded list. With `clear`, the framebuffer is first cleared to that colour
  // (premultiplied, 0..255).
  void draw(const DrawList& list, const GlViewport& viewport, std::optional<Color4> clear);

  void contextLost();

  // The render-context generation the renderer's textures are tagged with; 0 until the
  // first draw.
  std::uint64_t contextGeneration() const { return generation_; }

  // What the last draw did; tests and benchmarks check the batching with it.
  struct Stats {
    int quads = 0;
    int drawCalls = 0;
    int textureUploads = 0;
  };
  const Stats& lastStats() const { return stats_; }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  struct ScissorBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScissorBox&) const = default;
  };
  struct Batch {
    int firstQuad = 0;
    int quadCount = 0;
    std::uint32_t texture = 0;
    BlendFunc blend;
    std::optional<ScissorBox> scissor;
  };

  bool ensureReady();
  void createGlObjects();
  void forgetGlObjects();
  void releaseGlObjects();
  std::uint32_t textureName(const Texture* texture);
  void deleteReleasedTextures();
  void buildBatches(const DrawList& list, const GlViewport& viewport);
  void submitBatches(const GlViewport& viewport);

  std::uint64_t generation_ = 0;
  bool failed_ = false;  // the shader did not build in this context: draw nothing, log once
  std::uint32_t program_ = 0;
  std::uint32_t vertexBuffer_ = 0;
  std::uint32_t indexBuffer_ = 0;
  std::uint32_t whiteTexture_ = 0;
  int scaleUniform_ = -1;
  int maxTextureSize_ = 0;
  std::unordered_set<std::uint32_t> ownTextures_;  // names uploaded in this context, alive
  std::vector<std::uint32_t> releasedTextures_;    // to delete at the next draw

  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  DrawList frameList_;
  Stats stats_;
};

}  // namespace kiln
