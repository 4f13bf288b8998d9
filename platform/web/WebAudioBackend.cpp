/*
 * Forwards each audio request to a JavaScript function on Module.fwAudio and keeps no playback
 * state in C++. Paths cross as C strings that UTF8ToString copies into JavaScript strings, and
 * flags cross as ints that !! turns back into booleans. Yes-or-no answers return as 1 or 0, which
 * the methods compare with zero.
 */
#include "WebAudioBackend.h"

#include <emscripten/emscripten.h>

// The JavaScript half lives in page.js (Module.fwAudio); these are its entry points.
// clang-format off
EM_JS(int, fw_audio_play_music, (const char* path, int loop),
      { return Module.fwAudio.playMusic(UTF8ToString(path), !!loop) ? 1 : 0; });
// Serves both preloadMusic and preloadEffect, so the JavaScript side is not told which kind of
// sound the file is for.
EM_JS(int, fw_audio_preload, (const char* path),
      { return Module.fwAudio.preload(UTF8ToString(path)) ? 1 : 0; });
EM_JS(void, fw_audio_stop_music, (int release), { Module.fwAudio.stopMusic(!!release); });
EM_JS(void, fw_audio_pause_music, (), { Module.fwAudio.pauseMusic(); });
EM_JS(void, fw_audio_resume_music, (), { Module.fwAudio.resumeMusic(); });
EM_JS(int, fw_audio_music_playing, (), { return Module.fwAudio.isMusicPlaying() ? 1 : 0; });
// The caller chooses the id; stopping the effect or asking whether it plays must use the same one.
EM_JS(int, fw_audio_play_effect, (unsigned id, const char* path, int loop),
      { return Module.fwAudio.playEffect(id, UTF8ToString(path), !!loop) ? 1 : 0; });
EM_JS(void, fw_audio_stop_effect, (unsigned id), { Module.fwAudio.stopEffect(id); });
EM_JS(void, fw_audio_stop_all_effects, (), { Module.fwAudio.stopAllEffects(); });
EM_JS(int, fw_audio_effect_playing, (unsigned id),
      { return Module.fwAudio.isEffectPlaying(id) ? 1 : 0; });
EM_JS(void, fw_audio_unload, (const char* path), { Module.fwAudio.unload(UTF8ToString(path)); });
EM_JS(void, fw_audio_music_volume, (float volume), { Module.fwAudio.setMusicVolume(volume); });
EM_JS(void, fw_audio_effects_volume, (float volume), { Module.fwAudio.setEffectsVolume(volume); });
// clang-format on

WebAudioBackend::WebAudioBackend() = default;

// The JavaScript side outlives this object, so sounds are stopped explicitly; the 1 asks for the
// music's data to be released too.
WebAudioBackend::~WebAudioBackend() {
  fw_audio_stop_all_effects();
  fw_audio_stop_music(1);
}

bool WebAudioBackend::playMusic(const std::string& path, bool loop) {
  // The pointer is needed only during the call, since the JavaScript side keeps its own copy of
  // the path.
  return fw_audio_play_music(path.c_str(), loop) != 0;
}

bool WebAudioBackend::preloadMusic(const std::string& path) {
  return fw_audio_preload(path.c_str()) != 0;
}

// With releaseData false the music is stopped without asking for its data to be released.
void WebAudioBackend::stopMusic(bool releaseData) {
  fw_audio_stop_music(releaseData);
}

void WebAudioBackend::pauseMusic() {
  fw_audio_pause_music();
}

void WebAudioBackend::resumeMusic() {
  fw_audio_resume_music();
}

bool WebAudioBackend::isMusicPlaying() const {
  return fw_audio_music_playing() != 0;
}

bool WebAudioBackend::playEffect(unsigned id, const std::string& path, bool loop) {
  return fw_audio_play_effect(id, path.c_str(), loop) != 0;
}

void WebAudioBackend::stopEffect(unsigned id) {
  fw_audio_stop_effect(id);
}

void WebAudioBackend::stopAllEffects() {
  fw_audio_stop_all_effects();
}

bool WebAudioBackend::isEffectPlaying(unsigned id) const {
  return fw_audio_effect_playing(id) != 0;
}

bool WebAudioBackend::preloadEffect(const std::string& path) {
  return fw_audio_preload(path.c_str()) != 0;
}

// Works by path, not by effect id, because it concerns the file's data and not one playing sound.
void WebAudioBackend::unloadEffect(const std::string& path) {
  fw_audio_unload(path.c_str());
}

void WebAudioBackend::setMusicVolume(float volume) {
  fw_audio_music_volume(volume);
}

void WebAudioBackend::setEffectsVolume(float volume) {
  fw_audio_effects_volume(volume);
}
