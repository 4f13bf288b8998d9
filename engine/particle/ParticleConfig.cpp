/*
 * Turns a particle file's dictionary into a ParticleConfig, or into nothing plus one log line. A
 * Reader wraps the dictionary and answers each lookup with the value or a fallback, keeping the
 * first problem it meets, so the reading code runs straight through and checks for an error once
 * at the end. A separate step adapts the file's blend factors to premultiplied drawing.
 */
#include "particle/ParticleConfig.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "base/Log.h"

namespace kiln {

namespace {

// More than any effect needs; a file asking for more is capped so it cannot exhaust memory.
constexpr int kMaxParticlesCap = 100000;

// Reads numbers from the dictionary, remembering the first key whose value is unusable.
// Some keys have two spellings in the files designers export; the first present wins.
class Reader {
 public:
  explicit Reader(const ValueMap& map) : map_(map) {}

  // Tries the spellings in order and stops at the first key present, even if its value is bad: a
  // broken "radialAccelerationVariance" is an error, not a reason to try "radialAccelVariance".
  float number(std::initializer_list<const char*> keys, float fallback) {
    for (const char* key : keys) {
      const Value* value = map_.find(key);
      if (!value) continue;
      std::optional<double> read;
      if (value->isNumber())
        read = value->asDouble();
      else if (value->isString())
        read = parseReal(value->asString());
      // The bound sits just under the largest float (about 3.4e38), so the cast below can't
      // overflow to infinity.
      if (!read || !std::isfinite(*read) || std::fabs(*read) > 3.0e38) {
        fail(key, "is not a number");
        return fallback;
      }
      return static_cast<float>(*read);
    }
    return fallback;
  }
  float number(const char* key, float fallback) { return number({key}, fallback); }

  // Keeps an absent key apart from one that says 0: without emissionRate the rate is derived
  // later, while a written 0 stays 0.
  std::optional<float> optionalNumber(const char* key) {
    if (!map_.find(key)) return std::nullopt;
    return number(key, 0);
  }

  // <true/>, <false/>, a number (non-zero is true) or its text, or true / false / yes / no.
  bool flag(const char* key, bool fallback) {
    const Value* value = map_.find(key);
    if (!value) return fallback;
    bool readable = value->type() == Value::Type::Bool || value->isNumber() || value->isString();
    // A value the reader cannot tell answers with the fallback it is given.
    if (!readable || value->asBool(false) != value->asBool(true)) {
      fail(key, "is not a truth value");
      return fallback;
    }
    return value->asBool();
  }

  std::string text(const char* key) {
    const Value* value = map_.find(key);
    if (!value) return {};
    if (!value->isString()) {
      fail(key, "is not a string");
      return {};
    }
    return value->asString();
  }

  // An empty string or empty data counts as absent, so a blank key isn't taken for an embedded
  // picture.
  bool present(const char* key) const {
    const Value* value = map_.find(key);
    if (!value) return false;
    if (value->isString()) return !value->asString().empty();
    return !value->asData().empty();
  }

  // Builds four keys from the prefix, such as "startColorRed". Each channel falls back by itself,
  // so a file may give just some of them.
  ParticleColor color(const char* prefix, const ParticleColor& fallback) {
    const std::string p = prefix;
    ParticleColor c;
    c.r = number((p + "Red").c_str(), fallback.r);
    c.g = number((p + "Green").c_str(), fallback.g);
    c.b = number((p + "Blue").c_str(), fallback.b);
    c.a = number((p + "Alpha").c_str(), fallback.a);
    return c;
  }

  void fail(const std::string& key, const char* problem) {
    if (error_.empty()) error_ = "\"" + key + "\" " + problem;
  }
  const std::string& error() const { return error_; }

 private:
  const ValueMap& map_;
  std::string error_;
};

std::uint32_t blendFactor(Reader& reader, const char* key, std::uint32_t fallback) {
  float value = reader.number(key, static_cast<float>(fallback));
  // A value number() couldn't read has already become the fallback, which passes this test. 770.5
  // would lose its fraction in the cast and -1 has no unsigned value, so both are refused.
  if (value < 0 || value > 65535 || value != std::floor(value)) {
    reader.fail(key, "is not a GL blend factor");
    return fallback;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<ParticleConfig> readParticleConfig(const ValueMap& dictionary,
                                                 const std::string& nameForLog) {
  Reader in(dictionary);
  ParticleConfig c;

  float maxParticles = in.number("maxParticles", static_cast<float>(c.maxParticles));
  // Clamped as a float before the cast, because a huge float doesn't fit an int: 250000 becomes
  // 100000, -5 becomes 0 and 12.7 becomes 12.
  c.maxParticles =
      static_cast<int>(std::clamp(maxParticles, 0.0f, static_cast<float>(kMaxParticlesCap)));
  c.duration = in.number("duration", c.duration);
  c.emissionRate = in.optionalNumber("emissionRate");
  float type = in.number("emitterType", 0);
  if (type == 0)
    c.emitterType = ParticleConfig::EmitterType::Gravity;
  else if (type == 1)
    c.emitterType = ParticleConfig::EmitterType::Radius;
  else
    in.fail("emitterType", "is neither 0 (gravity) nor 1 (radius)");

  c.particleLifespan = in.number("particleLifespan", c.particleLifespan);
  c.particleLifespanVariance = in.number("particleLifespanVariance", 0);
  c.angle = in.number("angle", c.angle);
  c.angleVariance = in.number("angleVariance", 0);
  c.sourcePositionVariance.x = in.number("sourcePositionVariancex", 0);
  c.sourcePositionVariance.y = in.number("sourcePositionVariancey", 0);

  // The gravity and radius keys are both read whatever the emitter type, so a bad value in the
  // unused group still refuses the file.
  c.speed = in.number("speed", 0);
  c.speedVariance = in.number("speedVariance", 0);
  c.gravity.x = in.number("gravityx", 0);
  c.gravity.y = in.number("gravityy", 0);
  c.radialAcceleration = in.number("radialAcceleration", 0);
  c.radialAccelerationVariance =
      in.number({"radialAccelerationVariance", "radialAccelVariance"}, 0);
  c.tangentialAcceleration = in.number("tangentialAcceleration", 0);
  c.tangentialAccelerationVariance =
      in.number({"tangentialAccelerationVariance", "tangentialAccelVariance"}, 0);

  c.maxRadius = in.number("maxRadius", 0);
  c.maxRadiusVariance = in.number("maxRadiusVariance", 0);
  c.minRadius = in.number("minRadius", 0);
  c.minRadiusVariance = in.number("minRadiusVariance", 0);
  c.rotatePerSecond = in.number("rotatePerSecond", 0);
  c.rotatePerSecondVariance = in.number("rotatePerSecondVariance", 0);

  c.startParticleSize = in.number("startParticleSize", c.startParticleSize);
  c.startParticleSizeVariance = in.number("startParticleSizeVariance", 0);
  c.finishParticleSize = in.number("finishParticleSize", c.finishParticleSize);
  c.finishParticleSizeVariance =
      in.number({"finishParticleSizeVariance", "FinishParticleSizeVariance"}, 0);
  c.rotationStart = in.number("rotationStart", 0);
  c.rotationStartVariance = in.number("rotationStartVariance", 0);
  c.rotationEnd = in.number("rotationEnd", 0);
  c.rotationEndVariance = in.number("rotationEndVariance", 0);

  c.startColor = in.color("startColor", c.startColor);
  c.startColorVariance = in.color("startColorVariance", c.startColorVariance);
  // Falls back to the start colour just read, channel by channel, so startColor has to be read
  // first.
  c.finishColor = in.color("finishColor", c.startColor);
  c.finishColorVariance = in.color("finishColorVariance", c.finishColorVariance);

  c.blendFunc.source = blendFactor(in, "blendFuncSource", c.blendFunc.source);
  c.blendFunc.destination = blendFactor(in, "blendFuncDestination", c.blendFunc.destination);
  c.blendAdditive = in.flag("blendAdditive", false);
  // Comes after the two factors are read, so it replaces them; they are still checked.
  if (c.blendAdditive) c.blendFunc = {770, 1};  // GL_SRC_ALPHA, GL_ONE

  c.textureFileName = in.text("textureFileName");
  c.hasTextureImageData = in.present("textureImageData");

  if (!in.error().empty()) {
    log("kiln: malformed particle file \"%s\": %s", nameForLog.c_str(), in.error().c_str());
    return std::nullopt;
  }
  return c;
}

BlendFunc drawingBlendFunc(BlendFunc fileBlend) {
  constexpr std::uint32_t kSrcAlpha = 770, kOne = 1;
  // With alpha 0.5, a red of 0.8 is already stored as 0.4; multiplying by the source alpha again
  // would give 0.2, too dark. So 770 / 771 becomes 1 / 771.
  if (fileBlend.source == kSrcAlpha) fileBlend.source = kOne;
  return fileBlend;
}

}  // namespace kiln
