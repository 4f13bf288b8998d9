#pragma once

#include <string>

// The grown-ups' corner's watch over the game: the play record (units opened, finales,
// colours picked), today's play time and its daily limit (the rest screen at the next scene
// change once it is reached), the finished pictures, and the stored sound settings.
namespace CornerServices {

constexpr const char* kLimitKey = "parents.dailyLimit";
// The limits a grown-up can choose, in minutes (0: none).
constexpr int kLimits[] = {0, 15, 30, 60};

// Starts watching the running engine; restores the sound settings. Called at launch.
void start();
// Stops watching (the engine is going away).
void stop();

// The daily limit in minutes, one of kLimits.
int dailyLimitMinutes();
void setDailyLimitMinutes(int minutes);
// Whether today's play time has reached the limit and no grown-up released it.
bool restIsDue();

// A coloring scene's picture is finished (its finale begins): a picture of the running scene
// is kept for the picture show.
void pictureFinished(const std::string& layer);
// A coloring scene reached the end of its finale: counted in the play record.
void finaleReached(const std::string& layer);
// A paint pot was picked.
void colourPicked(int tag);

}  // namespace CornerServices
