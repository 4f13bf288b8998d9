#pragma once

#include <optional>
#include <string>

#include "base/Geometry.h"
#include "base/Value.h"
#include "render/DrawList.h"

namespace kiln {

// A colour of floating-point channels, 0..1, not premultiplied (as particle files write it).
struct ParticleColor {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const ParticleColor&) const = default;
};

// What a particle file describes, with the names of its keys. Every key is optional; an
// absent key takes the default written here. A value "v" with a variance "var" means a value
// drawn evenly from [v - var, v + var] for each particle.
//
// Angles are degrees: emission angles count counter-clockwise from the right (90 is up),
// particle rotations clockwise like a node's. Lengths are units of the system's own space.
struct ParticleConfig {
  enum class EmitterType { Gravity = 0, Radius = 1 };

  int maxParticles = 100;  // at most this many alive at once
  float duration = -1;     // seconds of emission; -1 emits until stopped
  // Particles emitted a second; absent, maxParticles / particleLifespan (a full system's
  // worth over one life). Negative rates emit nothing.
  std::optional<float> emissionRate;
  EmitterType emitterType = EmitterType::Gravity;
  float particleLifespan = 1, particleLifespanVariance = 0;
  float angle = 0, angleVariance = 0;
  // Where particles start: up to this far from the emitter in x and in y.
  Vec2 sourcePositionVariance;

  // Gravity emitters: particles fly off at `speed` along `angle` and accelerate by `gravity`,
  // away from the emission point (radial) and counter-clockwise around it (tangential).
  float speed = 0, speedVariance = 0;
  Vec2 gravity;
  float radialAcceleration = 0, radialAccelerationVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

  // Radius emitters: particles orbit the emission point, starting at `angle` at
  // `maxRadius`, turning counter-clockwise by `rotatePerSecond` degrees a second and
  // reaching `minRadius` as they die.
  float maxRadius = 0, maxRadiusVariance = 0;
  float minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;

  // Side of a particle's square. A finish size of -1 keeps the start size.
  float startParticleSize = 16, startParticleSizeVariance = 0;
  float finishParticleSize = -1, finishParticleSizeVariance = 0;
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;

  // Colours change evenly from start to finish over a particle's life. An absent finish
  // colour is the start colour.
  ParticleColor startColor;
  ParticleColor startColorVariance{0, 0, 0, 0};
  ParticleColor finishColor;
  ParticleColor finishColorVariance{0, 0, 0, 0};

  // GL blend factors meant for pictures with straight alpha (770 / 771 normal, 770 / 1
  // additive), as written in the file, except that blendAdditive true makes them 770 / 1
  // whatever the file's factors say. See drawingBlendFunc.
  BlendFunc blendFunc{770, 771};
  bool blendAdditive = false;

  // The picture of one particle: a resource name, relative to the file's folder or to the
  // resource root; and whether the file embeds the picture (textureImageData).
  std::string textureFileName;
  bool hasTextureImageData = false;
};

// Reads a particle file's dictionary. A key whose value is not a number (or a number's
// text), a truth key that is neither a boolean nor a number nor "true" / "false" / "yes" /
// "no", or an emitter type other than 0 and 1, makes it malformed: nothing, and one log
// line naming `nameForLog` and the key.
std::optional<ParticleConfig> readParticleConfig(const ValueMap& dictionary,
                                                 const std::string& nameForLog);

// The blend factors for drawing with the engine's premultiplied colours and pictures: a
// source factor of GL_SRC_ALPHA becomes GL_ONE, since the colour is already multiplied by
// its alpha. Others stay as they are.
BlendFunc drawingBlendFunc(BlendFunc fileBlend);

}  // namespace kiln
