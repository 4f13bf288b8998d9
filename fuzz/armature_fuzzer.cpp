// Armature files (JSON): bones and key-framed animations. Whatever the file says, a loaded
// armature must build, play every animation, pose and draw without fault.
#include <rapidjson/document.h>

#include <string>

#include "DrawProbe.h"
#include "FuzzScratch.h"
#include "armature/Armature.h"

namespace {

constexpr const char* kAtlas = "armature/parts.plist";
constexpr const char* kFile = "armature/input.ExportJson";
constexpr std::size_t kAnimationsPlayed = 8;

// The atlas every input's bones may show: two frames of one sheet.
constexpr const char* kAtlasText = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>picture</key><string>parts.png</string>
<key>frames</key><dict>
<key>head.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
<key>w</key><integer>20</integer><key>h</key><integer>16</integer></dict>
<key>arm.png</key><dict><key>x</key><integer>20</integer><key>y</key><integer>0</integer>
<key>w</key><integer>8</integer><key>h</key><integer>24</integer><key>rotated</key><true/>
<key>offsetX</key><real>1.5</real><key>originalWidth</key><integer>30</integer></dict>
</dict></dict></plist>
)";

// The armature's name as the file gives it (parsed without recursion, so this harness's own
// reading survives any nesting).
std::string nameOf(std::string_view json) {
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (doc.HasParseError() || !doc.IsObject()) return {};
  auto name = doc.FindMember("name");
  if (name == doc.MemberEnd() || !name->value.IsString()) return {};
  return {name->value.GetString(), name->value.GetStringLength()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzScratch& scratch = FuzzScratch::instance();
  scratch.writeResource("armature/parts.png", testPicturePng(48, 32));
  scratch.writeResource(kAtlas, kAtlasText);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzScratch::instance().writeResource(kFile, asText(data, size));
  kiln::ArmatureDataManager& manager = kiln::ArmatureDataManager::instance();
  if (!manager.addArmatureFile("armature/parts.png", kAtlas, kFile)) {
    FuzzScratch::drainPool();
    return 0;
  }
  std::string name = nameOf(asText(data, size));
  const kiln::ArmatureData* loaded = manager.find(name);
  FUZZ_CHECK(loaded != nullptr);
  std::vector<std::string> animations;
  for (const kiln::ArmatureAnimationData& a : loaded->animations) {
    if (animations.size() == kAnimationsPlayed) break;
    animations.push_back(a.name);
  }
  if (kiln::Armature* armature = kiln::Armature::create(name)) {
    armature->setPosition(32, 32);
    drawAndProbe(armature);
    for (const std::string& animation : animations) {
      FUZZ_CHECK(armature->play(animation));
      const float steps[] = {0, 1.0f / 60, 0.25f, 1.0f / 60, 3.0f, 1.0f / 60};
      for (float dt : steps) {
        armature->update(dt);
        drawAndProbe(armature);
      }
      armature->pause();
      armature->resume();
    }
  }
  manager.removeArmature(name);
  FuzzScratch::drainPool();
  return 0;
}
