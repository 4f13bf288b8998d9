#pragma once

// The grown-ups' sound settings: music volume, voice-and-effects volume (0 to 100 %) and one
// mute switch, kept in the settings store under keys of their own and applied to the audio
// engine at once.
namespace CornerSound {

constexpr const char* kMusicKey = "parents.musicVolume";
constexpr const char* kEffectsKey = "parents.effectsVolume";
constexpr const char* kMuteKey = "parents.mute";

int musicPercent();
int effectsPercent();
bool isMuted();

// Store (unflushed) and apply; values are clamped to 0..100.
void setMusicPercent(int percent);
void setEffectsPercent(int percent);
void setMuted(bool muted);
// Flips the mute switch and flushes (the desktop's M key).
void toggleMute();

// Applies the stored values to the audio engine at start. Nothing is applied (and nothing
// reaches the trace) while they are the defaults: full volume, not muted.
void restore();
// Applies the stored values whatever they are.
void apply();

}  // namespace CornerSound
