// The audio engine's part that opens the machine's sound device through SDL_mixer. It lives
// apart from the rest of the engine so that builds without SDL_mixer (the browser, which
// supplies its own back end) leave it out.
#include "audio/AudioEngine.h"
#include "audio/MixerAudioBackend.h"
#include "audio/SilentAudioBackend.h"
#include "base/Log.h"

namespace kiln {

bool AudioEngine::openDevice() {
  backend_ = std::make_unique<SilentAudioBackend>();
  std::string error;
  auto mixer = MixerAudioBackend::open(error);
  if (!mixer) {
    log("kiln: no audio device (%s), sound is off", error.c_str());
    return false;
  }
  backend_ = std::move(mixer);
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
  return true;
}

}  // namespace kiln
