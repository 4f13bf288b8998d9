// Particle files: a property list of emitter settings. Whatever the file says, the system
// must emit, age and draw its particles without fault and never hold more than its maximum.
#include <algorithm>

#include "DrawProbe.h"
#include "FuzzScratch.h"
#include "base/Value.h"
#include "particle/ParticleSystem.h"
#include "render/TextureCache.h"
#include "resource/Plist.h"

namespace {
constexpr const char* kFolder = "particles/";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzScratch::instance().writeResource(std::string(kFolder) + "spark.png", testPicturePng(8, 8));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzScratch::instance();
  kiln::Value file = kiln::parsePlist(asText(data, size), "input");
  if (!file.isMap()) return 0;
  kiln::ValueMap dictionary = file.asMap();
  // Files from the game name pictures the scratch folder lacks; an embedded picture is
  // kept, so its decoding is fuzzed too.
  if (!dictionary.contains("textureImageData")) dictionary.set("textureFileName", "spark.png");
  kiln::ParticleSystem* system =
      kiln::ParticleSystem::createWithDictionary(dictionary, kFolder, "input");
  if (system) {
    system->setPosition(32, 32);
    const float steps[] = {1.0f / 60, 1.0f / 60, 0.5f, 0, 1.0f / 60, 2.0f, 1.0f / 60};
    for (float dt : steps) {
      system->update(dt);
      FUZZ_CHECK(system->particleCount() <=
                 static_cast<std::size_t>(std::max(0, system->config().maxParticles)));
      for (std::size_t i = 0; i < system->particleCount(); i += 7) system->particlePosition(i);
      drawAndProbe(system);
    }
    system->stopSystem();
    system->update(1);
    system->resetSystem();
    system->update(1.0f / 60);
  }
  kiln::TextureCache::instance().removeAll();
  FuzzScratch::drainPool();
  return 0;
}
