#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "particle/ParticleConfig.h"
#include "render/DrawList.h"
#include "render/Texture.h"
#include "scene/Node.h"

namespace kiln {

// One live particle. Positions are in the system's own space, relative to where the
// system's origin was when the particle was emitted.
struct Particle {
  Vec2 position;
  // The system's origin in its parent's space at emission (see PositionType::Free).
  Vec2 origin;
  float timeToLive = 0;  // seconds left

  // Gravity emitters.
  Vec2 velocity;
  float radialAcceleration = 0;
  float tangentialAcceleration = 0;
  // Radius emitters: polar position about the emission point (degrees, counter-clockwise).
  float angle = 0;
  float degreesPerSecond = 0;
  float radius = 0;
  float deltaRadius = 0;

  float size = 0, deltaSize = 0;
  float rotation = 0, deltaRotation = 0;  // degrees, clockwise
  ParticleColor color, deltaColor;        // straight alpha; deltas per second
};

// A node that emits and draws particles as a particle file describes them (ParticleConfig).
//
// While the system is on the stage it advances every frame: live particles age and move,
// and an active system emits its emission rate (the file's emissionRate, or else
// maxParticles / particleLifespan) particles a second, never holding more than maxParticles. A
// system with a duration stops emitting when it has passed; it is finished once the last particle
// has died, and with auto-remove it then removes itself from its parent.
//
// Movement is free by default: the particles fly in the parent's space from where they were
// emitted, so moving the system leaves a trail rather than dragging its particles along.
// Turning or scaling the system turns or scales all of its particles about its origin.
//
// Each particle draws as one square quad of its size, turned by its rotation and
// multiplied by its colour (and the node's colour and opacity), premultiplied, with the
// file's blend factors made premultiplied (drawingBlendFunc). All quads of a system share
// one texture and blend, so the GL back end draws them with one call.
//
// Random draws go through random32(), so seeded runs emit the same particles.
class ParticleSystem : public Node {
 public:
  enum class PositionType {
    Free,      // particles stay where they were emitted when the system moves
    Relative,  // particles move with the system
  };

  // A particle file (resource name). Null when the file is missing or malformed, or its
  // picture cannot be found or decoded, with one log line naming the file.
  static ParticleSystem* create(const std::string& plist);
  // The dictionary of a particle file; `folder` is where its picture is looked for first
  // ("" or ending with '/'), `nameForLog` names it in log lines.
  static ParticleSystem* createWithDictionary(const ValueMap& dictionary,
                                              const std::string& folder = "",
                                              const std::string& nameForLog = "particles");

  bool initWithFile(const std::string& plist);
  bool initWithDictionary(const ValueMap& dictionary, const std::string& folder,
                          const std::string& nameForLog);

  const char* className() const override { return "ParticleSystem"; }
  // The particle file it was made from ("" when made from a dictionary).
  const std::string& fileName() const { return fileName_; }
  const ParticleConfig& config() const { return config_; }

  // ---- emission
  // Stops emitting; live particles live out their lives.
  void stopSystem();
  // Starts again from the beginning of the duration, with no particles.
  void resetSystem();
  // True while emitting: from creation (or reset) until the duration has passed or
  // stopSystem().
  bool isActive() const { return active_; }
  std::size_t particleCount() const { return particles_.size(); }
  bool isFull() const {
    return particles_.size() >= static_cast<std::size_t>(config_.maxParticles);
  }
  // Not emitting and no particle left.
  bool isFinished() const { return !active_ && particles_.empty(); }
  void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  // Particles a second: the file's emissionRate, else maxParticles / particleLifespan (0 for a
  // lifespan of 0), unless set.
  float emissionRate() const { return emissionRate_; }
  void setEmissionRate(float perSecond) { emissionRate_ = perSecond > 0 ? perSecond : 0; }
  // Seconds; -1 emits until stopped. Counted from creation or the last reset.
  void setDuration(float seconds) { config_.duration = seconds; }
  float elapsed() const { return static_cast<float>(elapsed_); }

  void setPositionType(PositionType type) { positionType_ = type; }
  PositionType positionType() const { return positionType_; }

  // ---- looks
  Texture* texture() const { return texture_.get(); }
  // Null draws plain squares.
  void setTexture(Texture* texture) { texture_ = texture; }
  // The factors used for drawing (premultiplied).
  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }

  // ---- particles, for inspection
  const std::vector<Particle>& particles() const { return particles_; }
  // Where particle `index` is drawn, in the system's own space.
  Vec2 particlePosition(std::size_t index) const;

  // ---- node
  void onEnter() override;
  void onExit() override;
  // One step of dt seconds; the stage calls it every frame.
  void update(float dt) override;
  void draw(DrawList& list, const Transform& nodeToWorld) override;

 protected:
  ~ParticleSystem() override;

 private:
  bool loadTexture(const ValueMap& dictionary, const std::string& folder,
                   const std::string& nameForLog);
  Vec2 originInParent() const;
  void emit(float age);
  void advance(Particle& p, float dt) const;

  ParticleConfig config_;
  std::string fileName_;
  Retained<Texture> texture_;
  BlendFunc blend_;
  PositionType positionType_ = PositionType::Free;
  float emissionRate_ = 0;

  std::vector<Particle> particles_;
  bool active_ = true;
  bool autoRemove_ = false;
  double elapsed_ = 0;
  double emitDebt_ = 0;  // particles due but not yet emitted (fractions carry over)
};

}  // namespace kiln
