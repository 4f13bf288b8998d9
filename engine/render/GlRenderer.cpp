/*
 * Turns a recorded draw list into batched GL draw calls. A draw first makes sure its GL objects
 * belong to the current context, then deletes textures that have died, sets the fixed state,
 * builds vertices and batches on the CPU and submits them. Texture uploads happen while batches
 * are built, so submission only binds names that exist. Textures and renderer are tied by a
 * generation number: it tells whether a texture's name may be used here, and leads a dying
 * texture's name to its renderer's release list.
 */
#include "render/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

#include "base/Log.h"
#include "render/Texture.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace kiln {

namespace {

// Indices are 16 bits, so one draw call covers at most this many quads (4 vertices each).
constexpr int kMaxQuadsPerCall = 16384;

// Fixed attribute slots, bound by linkProgram and used again by submitBatches, so neither has to
// ask GL for locations.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;
constexpr GLuint kColorAttribute = 2;

// u_scale is 2 over the design size. In a design 800 wide, x = 400 becomes 400 * 2/800 - 1 = 0,
// the middle of GL's -1 to 1 range.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
  v_texCoord = a_texCoord;
  v_color = a_color;
}
)";

// GL ES gives fragment shaders no default float precision, so one must be declared before the
// varyings.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Where a texture's GL name goes when the texture dies: the list of the live renderer that
// uploaded it, by render-context generation. A texture can die while another context is
// current, or none, so the name is deleted by its renderer at its next draw, never here.
std::unordered_map<std::uint64_t, std::vector<GLuint>*>& releaseLists() {
  static std::unordered_map<std::uint64_t, std::vector<GLuint>*> lists;
  return lists;
}

void onTextureReleased(std::uint32_t name, std::uint64_t generation) {
  if (name == 0) return;
  // A generation without a list belongs to a renderer that is gone or has forgotten its objects,
  // so the name is dropped.
  auto found = releaseLists().find(generation);
  if (found != releaseLists().end()) found->second->push_back(name);
}

void forgetReleaseLists(const std::vector<GLuint>* list) {
  // Searches by list and not by generation, because one renderer can be registered under several
  // generations after ensureReady tags it anew.
  std::erase_if(releaseLists(), [list](const auto& entry) { return entry.second == list; });
}

GLuint compileShader(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char message[512] = {};
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    log("kiln: GL shader does not compile: %s", message);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint linkProgram() {
  GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
  GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
  // Both shaders are compiled before this test, so one run logs the errors of both.
  if (!vertex || !fragment) {
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Locations take effect only at link time, so they must be bound before glLinkProgram.
  glBindAttribLocation(program, kPositionAttribute, "a_position");
  glBindAttribLocation(program, kTexCoordAttribute, "a_texCoord");
  glBindAttribLocation(program, kColorAttribute, "a_color");
  glLinkProgram(program);
  // The program keeps the compiled code; the shader objects are no longer needed.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char message[512] = {};
    glGetProgramInfoLog(program, sizeof message, nullptr, message);
    log("kiln: GL shader program does not link: %s", message);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

GLuint makeTexture(int width, int height, const std::uint8_t* pixels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // GL ES 2.0 samples a texture whose sides are not powers of two only with edge clamping and a
  // filter without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row 0 of the picture is its top and goes first, so texture coordinate v = 0 is the top,
  // as the draw list has it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return name;
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  releaseGlObjects();
}

void GlRenderer::contextLost() {
  forgetGlObjects();
}

void GlRenderer::forgetGlObjects() {
  // The old context took its objects with it: forget the names without deleting them.
  forgetReleaseLists(&releasedTextures_);
  releasedTextures_.clear();
  // Zero makes the next ensureReady start afresh, and clearing failed_ lets the shader be tried
  // again there.
  generation_ = 0;
  failed_ = false;
  program_ = vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
  ownTextures_.clear();
}

void GlRenderer::releaseGlObjects() {
  // With no generation there are no GL objects, so destroying a renderer that never drew, or whose
  // context was lost, makes no GL call.
  if (!generation_) return;
  // Runs first because it also takes the dead names out of ownTextures_, so the loop below does
  // not delete them again.
  deleteReleasedTextures();
  for (GLuint name : ownTextures_) glDeleteTextures(1, &name);
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (program_) glDeleteProgram(program_);
  // Also unregisters releasedTextures_; otherwise a texture dying after this renderer would push
  // its name into a destroyed vector.
  forgetGlObjects();
}

bool GlRenderer::ensureReady() {
  std::uint64_t current = renderContextGeneration();
  // A failed build keeps its generation, so later draws in the same context stop here without
  // compiling or logging again.
  if (generation_ && generation_ == current) return !failed_;
  if (generation_ && releaseLists().count(current)) {
    // Another live renderer began a generation in its own context; this context is still
    // whole. Tag textures anew so that none takes a name from the other context.
    generation_ = beginRenderContextGeneration();
    releaseLists()[generation_] = &releasedTextures_;
    return !failed_;
  }
  // A null version string means no context is current. Nothing has been changed yet, so a later
  // draw can try again.
  if (!glGetString(GL_VERSION)) {
    log("kiln: GL renderer: no GL context is current; nothing drawn");
    return false;
  }
  if (generation_) {
    // The generation moved on without a renderer: the context was lost and this is a new one.
    forgetGlObjects();
    generation_ = current;
  } else {
    generation_ = beginRenderContextGeneration();
  }
  setTextureReleaseHook(&onTextureReleased);
  // Registered before any upload, so a texture tagged with this generation has a list to return
  // its name to.
  releaseLists()[generation_] = &releasedTextures_;
  createGlObjects();
  return !failed_;
}

void GlRenderer::createGlObjects() {
  program_ = linkProgram();
  if (!program_) {
    failed_ = true;
    return;
  }
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
  scaleUniform_ = glGetUniformLocation(program_, "u_scale");
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

  // The index pattern is the same for every quad, so one static buffer serves every batch:
  // a batch starts its vertex attributes at its own first quad.
  std::vector<GLushort> indices(static_cast<std::size_t>(kMaxQuadsPerCall) * 6);
  for (int q = 0; q < kMaxQuadsPerCall; ++q) {
    // The last quad starts at 16383 * 4 = 65532 and its corners reach 65535, the largest 16-bit
    // index.
    auto base = static_cast<GLushort>(q * 4);
    GLushort* i = &indices[static_cast<std::size_t>(q) * 6];
    // Corners: bottom left, bottom right, top left, top right.
    i[0] = base, i[1] = static_cast<GLushort>(base + 1), i[2] = static_cast<GLushort>(base + 2);
    // The second triangle shares the edge between corners 1 and 2, so the quad's indices are 0, 1,
    // 2, 2, 1, 3.
    i[3] = static_cast<GLushort>(base + 2), i[4] = static_cast<GLushort>(base + 1),
    i[5] = static_cast<GLushort>(base + 3);
  }
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &vertexBuffer_);

  // Multiplying by white leaves the vertex colour as it is, so solid quads need no shader of their
  // own.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture_ = makeTexture(1, 1, white);
}

void GlRenderer::deleteReleasedTextures() {
  for (GLuint name : releasedTextures_) {
    // Only a name still in ownTextures_ is deleted, so a repeated or foreign name cannot remove
    // another texture.
    if (ownTextures_.erase(name)) glDeleteTextures(1, &name);
  }
  releasedTextures_.clear();
}

std::uint32_t GlRenderer::textureName(const Texture* texture) {
  if (!texture) return whiteTexture_;
  // A name from another generation may mean a different texture in this context, so both fields
  // must match before it is reused.
  if (texture->glName && texture->glGeneration == generation_) return texture->glName;
  int width = texture->width(), height = texture->height();
  const auto& pixels = texture->pixels();
  // GL would read past the end of a pixel buffer shorter than width * height * 4. The returned 0
  // makes buildBatches skip the quad.
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return 0;
  }
  if (width > maxTextureSize_ || height > maxTextureSize_) {
    if (texture->glGeneration != generation_) {
      log("kiln: texture %s is %dx%d, larger than this GL's limit of %d; not drawn",
          texture->name().c_str(), width, height, maxTextureSize_);
    }
    // Name 0 with the current generation marks the texture as already reported, so the message
    // above appears once per generation.
    texture->glName = 0;
    texture->glGeneration = generation_;
    return 0;
  }
  GLuint name = makeTexture(width, height, pixels.data());
  texture->glName = name;
  texture->glGeneration = generation_;
  ownTextures_.insert(name);
  ++stats_.textureUploads;
  return name;
}

void GlRenderer::renderFrame(Scene* scene, const FrameView& view) {
  GlViewport viewport{static_cast<int>(std::lround(view.pixels.width)),
                      static_cast<int>(std::lround(view.pixels.height)), view.design};
  frameList_.clear();
  if (scene) scene->visit(frameList_, Transform::identity());
  draw(frameList_, viewport, Color4{0, 0, 0, 255});
}

void GlRenderer::renderNode(Node* node, const GlViewport& viewport, std::optional<Color4> clear) {
  frameList_.clear();
  if (node) node->visit(frameList_, Transform::identity());
  draw(frameList_, viewport, clear);
}

void GlRenderer::draw(const DrawList& list, const GlViewport& viewport,
                      std::optional<Color4> clear) {
  // Reset before the early returns, so a draw that does nothing reports zeros. Uploads made in
  // buildBatches count towards this draw.
  stats_ = {};
  // buildBatches and submitBatches divide by the design size, so a zero side must not get past
  // here.
  if (viewport.pixelWidth <= 0 || viewport.pixelHeight <= 0 || viewport.design.width <= 0 ||
      viewport.design.height <= 0) {
    return;
  }
  if (!ensureReady()) return;
  deleteReleasedTextures();

  glViewport(0, 0, viewport.pixelWidth, viewport.pixelHeight);
  // Other code may have left these tests on. The scissor test matters before the clear too, since
  // glClear is limited by it.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  if (clear) {
    glClearColor(clear->r / 255.0f, clear->g / 255.0f, clear->b / 255.0f, clear->a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  buildBatches(list, viewport);
  submitBatches(viewport);
}

void GlRenderer::buildBatches(const DrawList& list, const GlViewport& viewport) {
  vertices_.clear();
  batches_.clear();
  // Pixels per design unit: 1600 pixels over a design width of 800 give 2.
  float sx = static_cast<float>(viewport.pixelWidth) / viewport.design.width;
  float sy = static_cast<float>(viewport.pixelHeight) / viewport.design.height;
  // The scissor box holds the pixels whose centres lie inside the clip rectangle, as the CPU
  // pixel read counts them; nested clips intersect. Rounding is monotonic, so intersecting
  // the rounded boxes is the same as rounding the intersection.
  std::vector<ScissorBox> clips;
  int quads = 0;
  for (const DrawCommand& command : list.commands()) {
    switch (command.kind) {
      case DrawCommand::Kind::PushClip: {
        PixelBox box = clipPixels(command.clip, sx, sy);
        int x0 = std::clamp(box.x0, 0, viewport.pixelWidth);
        int x1 = std::clamp(box.x1, 0, viewport.pixelWidth);
        int y0 = std::clamp(box.y0, 0, viewport.pixelHeight);
        int y1 = std::clamp(box.y1, 0, viewport.pixelHeight);
        // Only the innermost box is needed, as it already includes the clips around it. Outer 10
        // to 30 with inner 25 to 50 gives x = 25, width 5.
        if (!clips.empty()) {
          const ScissorBox& outer = clips.back();
          x0 = std::max(x0, outer.x), y0 = std::max(y0, outer.y);
          x1 = std::min(x1, outer.x + outer.width), y1 = std::min(y1, outer.y + outer.height);
        }
        // Disjoint clips would give a negative size, which glScissor rejects, so it becomes 0. The
        // empty box is still pushed, so that its PopClip removes it and not the outer one.
        clips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
        break;
      }
      case DrawCommand::Kind::PopClip:
        if (!clips.empty()) clips.pop_back();
        break;
      case DrawCommand::Kind::Quad: {
        const DrawQuad& quad = command.quad;
        // The lookup comes before the clip test, so a texture is uploaded even when its quad turns
        // out to be clipped away.
        GLuint texture = textureName(quad.texture);
        if (!texture) break;
        std::optional<ScissorBox> scissor;
        if (!clips.empty()) {
          scissor = clips.back();
          // Leaves before vertices are added or `quads` grows; quad number n must stay at vertex 4
          // * n for the offsets in submitBatches.
          if (scissor->width == 0 || scissor->height == 0) break;  // clipped away entirely
        }
        // The corners must come in the order the index pattern in createGlObjects expects.
        for (const DrawVertex& c : quad.corners) {
          vertices_.push_back(
              {c.x, c.y, c.u, c.v, quad.color.r, quad.color.g, quad.color.b, quad.color.a});
        }
        // Only the last batch may grow, which keeps the drawing order: textures A, A, B, A make
        // three batches. A run of 20000 like quads splits into 16384 and 3616.
        Batch* last = batches_.empty() ? nullptr : &batches_.back();
        if (last && last->texture == texture && last->blend == quad.blend &&
            last->scissor == scissor && last->quadCount < kMaxQuadsPerCall) {
          ++last->quadCount;
        } else {
          batches_.push_back({quads, 1, texture, quad.blend, scissor});
        }
        ++quads;
        break;
      }
    }
  }
  stats_.quads = quads;
}

void GlRenderer::submitBatches(const GlViewport& viewport) {
  if (batches_.empty()) return;
  glUseProgram(program_);
  glUniform2f(scaleUniform_, 2.0f / viewport.design.width, 2.0f / viewport.design.height);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(kPositionAttribute);
  glEnableVertexAttribArray(kTexCoordAttribute);
  glEnableVertexAttribArray(kColorAttribute);

  // Batch names are never 0, and the optional below starts empty, so the first batch sets its
  // texture and blend whatever GL had before.
  GLuint boundTexture = 0;
  std::optional<BlendFunc> blend;
  std::optional<ScissorBox> scissor;
  bool scissorOn = false;
  for (const Batch& batch : batches_) {
    if (batch.texture != boundTexture) {
      glBindTexture(GL_TEXTURE_2D, batch.texture);
      boundTexture = batch.texture;
    }
    if (blend != batch.blend) {
      glBlendFunc(batch.blend.source, batch.blend.destination);
      blend = batch.blend;
    }
    if (batch.scissor.has_value() != scissorOn) {
      scissorOn = batch.scissor.has_value();
      if (scissorOn) {
        glEnable(GL_SCISSOR_TEST);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
    }
    // GL keeps the box while the test is off, so going back to the same clip after an unclipped
    // batch needs no new glScissor.
    if (batch.scissor && batch.scissor != scissor) {
      glScissor(batch.scissor->x, batch.scissor->y, batch.scissor->width, batch.scissor->height);
      scissor = batch.scissor;
    }
    // A vertex takes 20 bytes, so a batch whose first quad is 10 starts at byte 10 * 4 * 20 = 800.
    auto offset = static_cast<std::size_t>(batch.firstQuad) * 4 * sizeof(Vertex);
    auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          at(offsetof(Vertex, x)));
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          at(offsetof(Vertex, u)));
    // Normalized, so that bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          at(offsetof(Vertex, r)));
    // The null pointer is offset 0 in the bound index buffer. Each batch reads the pattern from
    // its start, because the attribute pointers carry its position.
    glDrawElements(GL_TRIANGLES, batch.quadCount * 6, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
  }
  // Left off so that a later clear or draw by other code is not cut to the last clip.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace kiln
