/*
 * Emits, moves and draws the particles of a node. Loading reads the plist into config_, finds a
 * texture and works out the blend and emission rate; update() then ages and moves the living
 * particles and emits new ones from a running debt. emit() fixes a particle's random values and
 * its rates of change per second, which advance() applies, both for a frame and for a new
 * particle's catch-up. draw() turns visible particles into quads. Positions are in the node's own
 * space but the emission origin is in the parent's, so particles can stay behind when the node
 * moves.
 */
#include "particle/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Log.h"
#include "base/Random.h"
#include "particle/TextureImageData.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"

namespace kiln {

namespace {

// Evenly in [-1, 1]: the factor a variance is multiplied with.
float spread() {
  // A draw of 0 gives -1 and the largest, 4294967295, gives exactly 1. The arithmetic is in double
  // since a float can't hold every 32-bit integer.
  return static_cast<float>(static_cast<double>(random32()) / 4294967295.0 * 2.0 - 1.0);
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

Vec2 polar(float degrees, float radius) {
  float r = degrees * kRadiansPerDegree;
  return {std::cos(r) * radius, std::sin(r) * radius};
}

// Four numbers are drawn, red to alpha, even when a variance is 0, so changing a variance doesn't
// shift the later draws. The result is kept in 0..1.
ParticleColor varied(const ParticleColor& base, const ParticleColor& variance) {
  ParticleColor c;
  c.r = clamp01(base.r + variance.r * spread());
  c.g = clamp01(base.g + variance.g * spread());
  c.b = clamp01(base.b + variance.b * spread());
  c.a = clamp01(base.a + variance.a * spread());
  return c;
}

Texture* textureFromFile(const std::vector<std::uint8_t>& bytes, const std::string& cacheName,
                         std::string* error) {
  // Premultiplied pixels go with drawingBlendFunc(), which replaces the source-alpha factor.
  std::optional<Image> image = decodeImage(bytes, AlphaKind::Premultiplied, error);
  if (!image) return nullptr;
  return Texture::createFromPixels(image->width, image->height, std::move(image->pixels),
                                   cacheName);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plist) {
  return createAutoreleasedWith<ParticleSystem>(&ParticleSystem::initWithFile, plist);
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dictionary,
                                                     const std::string& folder,
                                                     const std::string& nameForLog) {
  return createAutoreleasedWith<ParticleSystem>(&ParticleSystem::initWithDictionary, dictionary,
                                                folder, nameForLog);
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plist) {
  Value root = readDataPlist(plist);
  if (root.isNull()) return false;  // the reader has logged the file's name
  if (!root.isMap()) {
    log("kiln: malformed particle file \"%s\": not a dictionary", plist.c_str());
    return false;
  }
  std::size_t slash = plist.rfind('/');
  // "fx/fire.plist" gives "fx/", with the slash kept so that a picture name can be appended; a
  // bare "fire.plist" gives an empty folder.
  std::string folder = slash == std::string::npos ? "" : plist.substr(0, slash + 1);
  if (!initWithDictionary(root.asMap(), folder, plist)) return false;
  fileName_ = plist;
  return true;
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& folder,
                                        const std::string& nameForLog) {
  std::optional<ParticleConfig> config = readParticleConfig(dictionary, nameForLog);
  if (!config) return false;
  config_ = std::move(*config);
  if (!loadTexture(dictionary, folder, nameForLog)) return false;
  blend_ = drawingBlendFunc(config_.blendFunc);
  // Without a rate in the file, 100 particles living 2 seconds give 50 a second, which keeps the
  // system about full. A lifespan of 0 or less gives a rate of 0 instead of a division by zero.
  if (config_.emissionRate)
    setEmissionRate(*config_.emissionRate);
  else
    emissionRate_ = config_.particleLifespan > 0
                        ? static_cast<float>(config_.maxParticles) / config_.particleLifespan
                        : 0;
  particles_.reserve(static_cast<std::size_t>(std::min(config_.maxParticles, 1024)));
  return true;
}

bool ParticleSystem::loadTexture(const ValueMap& dictionary, const std::string& folder,
                                 const std::string& nameForLog) {
  const std::string& file = config_.textureFileName;
  TextureCache& cache = TextureCache::instance();
  // For folder "fx/" and picture "dot.png" the names tried are "fx/dot.png", then "dot.png". A
  // name with a leading slash skips the folder.
  std::vector<std::string> candidates;
  if (!file.empty()) {
    if (!folder.empty() && file.front() != '/') candidates.push_back(folder + file);
    candidates.push_back(file);
  }
  for (const std::string& name : candidates) {
    if (Texture* cached = cache.find(name)) {
      texture_ = cached;
      return true;
    }
  }
  // Decoded here rather than by the cache, so that a bad picture gives one line that names
  // the particle file too.
  for (const std::string& name : candidates) {
    if (!FileSystem::instance().exists(name)) continue;
    std::string why = "cannot be read";
    Texture* texture = nullptr;
    if (auto bytes = FileSystem::instance().tryReadFile(name)) {
      texture = textureFromFile(*bytes, name, &why);
    }
    // The first existing file decides: if it can't be read or decoded, neither the next name nor
    // the embedded picture is tried.
    if (!texture) {
      log("kiln: particle file \"%s\": cannot load picture \"%s\": %s", nameForLog.c_str(),
          name.c_str(), why.c_str());
      return false;
    }
    cache.addTexture(name, texture);
    texture_ = texture;
    return true;
  }
  // The embedded picture stands in for a file that is not there, as designers expect.
  if (config_.hasTextureImageData) {
    std::string why;
    Texture* texture = nullptr;
    if (auto bytes = unpackTextureImageData(*dictionary.find("textureImageData"), &why)) {
      texture = textureFromFile(*bytes, candidates.empty() ? "" : candidates.front(), &why);
    }
    if (!texture) {
      log("kiln: particle file \"%s\": cannot load its embedded picture: %s", nameForLog.c_str(),
          why.c_str());
      return false;
    }
    // Effects are made again and again (a sparkle per butterfly); decode once. A picture with
    // no name cannot be found again, so it is not cached.
    if (!candidates.empty()) cache.addTexture(candidates.front(), texture);
    texture_ = texture;
    return true;
  }
  if (!file.empty()) {
    log("kiln: particle file \"%s\": picture \"%s\" not found", nameForLog.c_str(), file.c_str());
    return false;
  }
  return true;  // no picture at all: plain squares
}

// ---- emission

void ParticleSystem::stopSystem() {
  active_ = false;
  emitDebt_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitDebt_ = 0;
  particles_.clear();
}

// The node's own (0, 0) maps to the translation part of its transform, which is the emission point
// in the parent's space.
Vec2 ParticleSystem::originInParent() const {
  Transform t = nodeToParentTransform();
  return {t.tx, t.ty};
}

// Builds one particle that came due `age` seconds before the end of the frame. Its finish values
// are turned into rates over its whole life: size 16 to 4 over 2 seconds gives a deltaSize of -6.
void ParticleSystem::emit(float age) {
  const ParticleConfig& c = config_;
  // One random draw per statement: the order of draws is part of what a seed reproduces.
  float life = c.particleLifespan + c.particleLifespanVariance * spread();
  // Keeps the divisions by life below from meeting zero. The particle is dropped, though its turn
  // has been spent.
  if (life <= 0) return;
  Particle p;
  p.timeToLive = life;
  p.origin = originInParent();

  float startSize = std::max(0.0f, c.startParticleSize + c.startParticleSizeVariance * spread());
  float endSize = startSize;
  if (c.finishParticleSize != -1) {
    endSize = std::max(0.0f, c.finishParticleSize + c.finishParticleSizeVariance * spread());
  }
  p.size = startSize;
  p.deltaSize = (endSize - startSize) / life;

  ParticleColor start = varied(c.startColor, c.startColorVariance);
  ParticleColor end = varied(c.finishColor, c.finishColorVariance);
  p.color = start;
  p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                  (end.a - start.a) / life};

  float startRotation = c.rotationStart + c.rotationStartVariance * spread();
  float endRotation = c.rotationEnd + c.rotationEndVariance * spread();
  p.rotation = startRotation;
  p.deltaRotation = (endRotation - startRotation) / life;

  float angle = c.angle + c.angleVariance * spread();
  if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
    float x = c.sourcePositionVariance.x * spread();
    float y = c.sourcePositionVariance.y * spread();
    p.position = {x, y};
    float speed = c.speed + c.speedVariance * spread();
    p.velocity = polar(angle, speed);
    p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * spread();
    p.tangentialAcceleration =
        c.tangentialAcceleration + c.tangentialAccelerationVariance * spread();
  } else {
    float startRadius = c.maxRadius + c.maxRadiusVariance * spread();
    float endRadius = c.minRadius + c.minRadiusVariance * spread();
    p.angle = angle;
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / life;
    p.degreesPerSecond = c.rotatePerSecond + c.rotatePerSecondVariance * spread();
    p.position = polar(angle, startRadius);
  }

  // It came due `age` seconds before the end of the frame: let it catch up.
  if (age > 0) {
    // The rates were divided by the full life, so they stay as they are; a particle whose life is
    // no longer than its age is not added at all.
    p.timeToLive -= age;
    if (p.timeToLive <= 0) return;
    advance(p, age);
  }
  particles_.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) const {
  if (config_.emitterType == ParticleConfig::EmitterType::Gravity) {
    Vec2 radial;
    float distance = p.position.length();
    // At (3, 4) the outward direction is (0.6, 0.8) and the tangential one (-0.8, 0.6), a quarter
    // turn counter-clockwise. At distance 0 the division is skipped.
    if (distance > 0) radial = p.position / distance;
    Vec2 tangential{-radial.y, radial.x};
    Vec2 acceleration =
        config_.gravity + radial * p.radialAcceleration + tangential * p.tangentialAcceleration;
    // Velocity changes first and the position then uses the new one; swapping these two lines
    // would alter the paths of accelerating particles.
    p.velocity += acceleration * dt;
    p.position += p.velocity * dt;
  } else {
    p.angle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    p.position = polar(p.angle, p.radius);
  }
  p.size = std::max(0.0f, p.size + p.deltaSize * dt);
  p.rotation += p.deltaRotation * dt;
  p.color.r += p.deltaColor.r * dt;
  p.color.g += p.deltaColor.g * dt;
  p.color.b += p.deltaColor.b * dt;
  p.color.a += p.deltaColor.a * dt;
}

// ---- node

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void ParticleSystem::update(float dt) {
  if (!(dt > 0)) return;
  // Age and move; the survivors keep their order, so older particles stay drawn below newer.
  std::size_t kept = 0;
  // Dead particles leave before the emission below, so their places can be filled in the same
  // frame. Survivors slide down over the gaps: with the second of three dead, the third moves to
  // index 1 and kept ends at 2.
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) continue;
    advance(p, dt);
    if (kept != i) particles_[kept] = p;
    ++kept;
  }
  particles_.resize(kept);

  if (active_) {
    // Only the part of the frame before the end of the duration emits.
    double emitting = dt;
    // With duration 1, elapsed_ 0.9 and dt 0.25, only 0.1 seconds emit. A negative duration has no
    // end.
    if (config_.duration >= 0) emitting = std::clamp(config_.duration - elapsed_, 0.0, emitting);
    elapsed_ += dt;
    if (emissionRate_ > 0) {
      emitDebt_ += emitting * emissionRate_;
      // Float sums of frame times fall a hair short of whole particles; do not wait a frame.
      while (emitDebt_ >= 1 - 1e-6 && !isFull()) {
        emitDebt_ -= 1;
        // Time since this particle was due, plus the part of the frame after the duration ended.
        // At 60 a second with a debt of 2.5, the first particle leaves 1.5 owed and has an age of
        // 0.025 s, the second leaves 0.5 and has about 0.0083 s. The max() covers a debt that the
        // tolerance has taken just below 0.
        double age = std::max(0.0, emitDebt_) / emissionRate_ + (dt - emitting);
        emit(static_cast<float>(age));
      }
      // A full system emits as soon as a particle dies, not a burst of all it missed.
      if (isFull()) emitDebt_ = std::min(emitDebt_, 1.0);
    }
    if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
  }

  if (autoRemove_ && isFinished() && getParent()) {
    // The scheduler is still calling this update: stay alive until it returns.
    Retained<ParticleSystem> keep(this);
    removeFromParent();
  }
}

Vec2 ParticleSystem::particlePosition(std::size_t index) const {
  const Particle& p = particles_.at(index);
  if (positionType_ == PositionType::Relative) return p.position;
  // The translation is removed because an offset, not a point, is converted. For a particle
  // emitted at x 10 with the node now at 30 and scaled by 2, the offset of -20 becomes -10 in the
  // node's units.
  Transform toNode = nodeToParentTransform().inverse();
  toNode.tx = toNode.ty = 0;
  return p.position + toNode.apply(p.origin - originInParent());
}

void ParticleSystem::draw(DrawList& list, const Transform& nodeToWorld) {
  if (particles_.empty() || getOpacity() == 0) return;
  // Free movement: a particle emitted while the origin was elsewhere in the parent is shifted
  // by that distance, measured in the system's own space.
  const bool free = positionType_ == PositionType::Free;
  const Vec2 here = originInParent();
  Transform toNode = nodeToParentTransform().inverse();
  toNode.tx = toNode.ty = 0;
  // Used for the half sides, which are directions and mustn't pick up the node's position.
  Transform linear = nodeToWorld;
  linear.tx = linear.ty = 0;

  const float opacity = static_cast<float>(getOpacity()) / 255.0f;
  const Color3 tint = getColor();
  const float tintR = tint.r / 255.0f, tintG = tint.g / 255.0f, tintB = tint.b / 255.0f;

  DrawQuad quad;
  quad.texture = texture_.get();
  quad.blend = blend_;
  // Corners run (-x, -y), (+x, -y), (-x, +y), (+x, +y), matching the array filled below; v is 1 on
  // the -y side.
  quad.corners[0].u = 0, quad.corners[0].v = 1;
  quad.corners[1].u = 1, quad.corners[1].v = 1;
  quad.corners[2].u = 0, quad.corners[2].v = 0;
  quad.corners[3].u = 1, quad.corners[3].v = 0;
  for (const Particle& p : particles_) {
    const float alpha = clamp01(p.color.a) * opacity;
    const auto alpha8 = static_cast<std::uint8_t>(std::lround(alpha * 255));
    if (alpha8 == 0 || p.size <= 0) continue;
    // Premultiplies the colour: full red, untinted, with alpha 0.5 gives lround(127.5) = 128. The
    // clamp is needed because the step-by-step changes can carry a channel slightly outside 0..1.
    auto channel = [alpha](float c, float t) {
      return static_cast<std::uint8_t>(std::lround(clamp01(c) * t * alpha * 255));
    };
    quad.color = {channel(p.color.r, tintR), channel(p.color.g, tintG), channel(p.color.b, tintB),
                  alpha8};

    Vec2 centre = p.position;
    if (free) centre += toNode.apply(p.origin - here);
    const float half = p.size / 2;
    // The half sides along the particle's own x and y, turned clockwise, then into the world.
    Vec2 ex{half, 0}, ey{0, half};
    if (p.rotation != 0) {
      const float r = p.rotation * kRadiansPerDegree;
      const float cs = std::cos(r), sn = std::sin(r);
      // At 90 degrees ex becomes (0, -half) and ey (half, 0), which is clockwise with y up.
      ex = {half * cs, -half * sn};
      ey = {half * sn, half * cs};
    }
    const Vec2 c = nodeToWorld.apply(centre);
    ex = linear.apply(ex);
    ey = linear.apply(ey);
    const Vec2 corners[4] = {c - ex - ey, c + ex - ey, c - ex + ey, c + ex + ey};
    for (int i = 0; i < 4; ++i) {
      quad.corners[i].x = corners[i].x;
      quad.corners[i].y = corners[i].y;
    }
    list.addQuad(quad);
  }
}

}  // namespace kiln
