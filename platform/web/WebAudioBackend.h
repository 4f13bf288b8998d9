#pragma once

#include "audio/AudioBackend.h"

// Plays the game's sounds through the browser's Web Audio: the browser decodes the files
// (mp3, ogg) from the page's file system, one AudioContext mixes them. Browsers start the
// context suspended until the person first touches the page; the page resumes it then
// (page.js), and what was asked to play before starts at that moment.
//
// Decoding is asynchronous: a play asked for before its file is decoded starts as soon as it
// is, unless it was stopped first. What the engine asks about (is the music playing, is an
// effect playing) page.js answers from its own bookkeeping at once, never waiting for the
// browser. A file that cannot be decoded logs one line when the browser says so; the call
// that played it has returned by then.
class WebAudioBackend : public kiln::AudioBackend {
 public:
  WebAudioBackend();
  ~WebAudioBackend() override;

  const char* name() const override { return "webaudio"; }

  bool playMusic(const std::string& path, bool loop) override;
  bool preloadMusic(const std::string& path) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;

  bool playEffect(unsigned id, const std::string& path, bool loop) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  bool isEffectPlaying(unsigned id) const override;
  bool preloadEffect(const std::string& path) override;
  void unloadEffect(const std::string& path) override;
  void setMusicVolume(float volume) override;
  void setEffectsVolume(float volume) override;
};
