/*
 * Counts units opened and finished and colours picked, and adds up the play time of the current
 * day, all held in one shared object. The JSON file is read at the first access that needs it, and
 * changes stay in memory, marked by dirty_, until save() writes them. Whatever concerns the day
 * passes through rollDay() first, which starts it anew when the local date has changed; the unit
 * and colour counts run on across days.
 */
#include "corner/PlayRecord.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "base/Clock.h"
#include "base/Log.h"
#include "coloring/ColorCatalogue.h"
#include "resource/FileSystem.h"
#include "resource/Json.h"

namespace {

constexpr const char* kFile = "playRecord.json";
// The record is a few hundred bytes; anything much larger is not ours.
constexpr std::size_t kMostBytes = 64 * 1024;
// Far enough below the largest int that adding 1 before the clamp cannot overflow.
constexpr int kMostCount = 1000000000;
// A day has 86400 s; more than that for one day is a broken clock or file.
constexpr double kMostSeconds = 86400;

// Only these layers are counted: load() skips other names in the file, and unitOpened() and
// unitFinished() ignore them.
constexpr std::array<PlayRecord::Unit, 11> kUnits{{
    {"DrawcloudLayer", "unit14"},
    {"MQButterflyLayer", "unit15"},
    {"HairstyleLayer", "unit16"},
    {"DinosaurLayer", "unit17"},
    {"MQFWPlayAllLayer", "unit18"},
    {"MQFWWuffleLayer", "unit19"},
    {"DrinksLayer", "unit20"},
    {"ColorLollipopLayer", "unit21"},
    {"GrowFlowersLayer", "unit22"},
    {"ColorEggLayer", "unit23"},
    {"MQChristmasTreeLayer", "unit24"},
}};
constexpr std::array<int, 11> kColourTags{
    ColorCatalogue::kBlue,   ColorCatalogue::kBrown, ColorCatalogue::kGreen,
    ColorCatalogue::kOrange, ColorCatalogue::kPink,  ColorCatalogue::kYellow,
    ColorCatalogue::kPurple, ColorCatalogue::kRed,   ColorCatalogue::kGray,
    ColorCatalogue::kBlack,  ColorCatalogue::kWhite};

bool knownUnit(const std::string& layer) {
  return std::any_of(kUnits.begin(), kUnits.end(),
                     [&](const PlayRecord::Unit& u) { return layer == u.layer; });
}

bool knownColour(int tag) {
  return std::find(kColourTags.begin(), kColourTags.end(), tag) != kColourTags.end();
}

// The date is in local time, so the day turns at the device's midnight. As text it is compared
// only for equality.
std::string today() {
  std::time_t now = static_cast<std::time_t>(kiln::deviceClockSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &local);
  return day;
}

// A missing or non-integer value counts as 0, and the rest is clamped: -5 gives 0, 2000000000
// gives 1000000000, while 3000000000 does not fit an int and gives 0.
int count(const rapidjson::Value& object, const char* key) {
  auto found = object.FindMember(key);
  if (found == object.MemberEnd() || !found->value.IsInt()) return 0;
  return std::clamp(found->value.GetInt(), 0, kMostCount);
}

}  // namespace

const std::array<PlayRecord::Unit, 11>& PlayRecord::units() {
  return kUnits;
}

const std::array<int, 11>& PlayRecord::colourTags() {
  return kColourTags;
}

PlayRecord& PlayRecord::instance() {
  static PlayRecord record;
  return record;
}

std::string PlayRecord::path() {
  return kiln::FileSystem::instance().writableFolder() + kFile;
}

// Drops the record in memory, unsaved changes included; the next access reads the file again.
void PlayRecord::reload() {
  loaded_ = false;
  dirty_ = false;
  units_.clear();
  colours_.clear();
  day_.clear();
  today_ = 0;
  released_ = false;
}

void PlayRecord::load() {
  if (loaded_) return;
  // Set before reading, so a missing or broken file is tried once and not at every access.
  loaded_ = true;
  auto bytes = kiln::FileSystem::readPath(path());
  if (!bytes) return;
  // Empties everything, because units may already be filled in when colours turns out to be
  // malformed.
  auto broken = [&](const char* why) {
    kiln::log("corner: the play record \"%s\" is broken (%s); it starts empty", path().c_str(),
              why);
    units_.clear();
    colours_.clear();
    day_.clear();
    today_ = 0;
    released_ = false;
  };
  if (bytes->size() > kMostBytes) return broken("too large");
  rapidjson::Document doc;
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!kiln::parseJson(text, doc) || !doc.IsObject()) return broken("not a JSON object");
  if (auto units = doc.FindMember("units"); units != doc.MemberEnd()) {
    if (!units->value.IsObject()) return broken("units is not an object");
    for (auto& u : units->value.GetObject()) {
      std::string layer(u.name.GetString(), u.name.GetStringLength());
      // A single bad entry is skipped, while a wrong container rejects the whole file.
      if (!knownUnit(layer) || !u.value.IsObject()) continue;
      units_[layer] = {count(u.value, "opened"), count(u.value, "finished")};
    }
  }
  if (auto colours = doc.FindMember("colours"); colours != doc.MemberEnd()) {
    if (!colours->value.IsObject()) return broken("colours is not an object");
    for (auto& c : colours->value.GetObject()) {
      std::string key(c.name.GetString(), c.name.GetStringLength());
      int tag = std::atoi(key.c_str());
      // std::atoi also reads "3x" or "03" as 3; comparing with the number written back admits just
      // the plain form, so two keys cannot stand for one tag.
      if (!knownColour(tag) || key != std::to_string(tag) || !c.value.IsInt()) continue;
      colours_[tag] = std::clamp(c.value.GetInt(), 0, kMostCount);
    }
  }
  // Without a stored day, day_ stays empty, and the next rollDay() resets the seconds and the
  // release read below.
  if (auto day = doc.FindMember("day"); day != doc.MemberEnd() && day->value.IsString())
    day_ = day->value.GetString();
  if (auto seconds = doc.FindMember("secondsToday");
      seconds != doc.MemberEnd() && seconds->value.IsNumber()) {
    double s = seconds->value.GetDouble();
    // Infinite or NaN values must be caught before the clamp, which does not stop NaN.
    today_ = std::isfinite(s) ? std::clamp(s, 0.0, kMostSeconds) : 0;
  }
  if (auto released = doc.FindMember("releasedToday");
      released != doc.MemberEnd() && released->value.IsBool())
    released_ = released->value.GetBool();
}

void PlayRecord::rollDay() {
  // The stored day has to be in place before the comparison; otherwise a second start on the same
  // day would lose its play time.
  load();
  std::string now = today();
  // Any different date starts a new day, also an earlier one after the clock was set back.
  if (now == day_) return;
  day_ = now;
  today_ = 0;
  released_ = false;
  dirty_ = true;
}

PlayRecord::Counts PlayRecord::unit(const std::string& layer) {
  load();
  // A lookup with find() leaves the map alone, so asking about a unit adds no entry to the saved
  // file.
  auto found = units_.find(layer);
  return found == units_.end() ? Counts{} : found->second;
}

int PlayRecord::colourPicks(int tag) {
  load();
  auto found = colours_.find(tag);
  return found == colours_.end() ? 0 : found->second;
}

double PlayRecord::secondsToday() {
  // Even this query can reset the day and leave the record to be saved.
  rollDay();
  return today_;
}

bool PlayRecord::releasedToday() {
  rollDay();
  return released_;
}

void PlayRecord::unitOpened(const std::string& layer) {
  if (!knownUnit(layer)) return;
  load();
  Counts& c = units_[layer];
  c.opened = std::min(c.opened + 1, kMostCount);
  dirty_ = true;
}

void PlayRecord::unitFinished(const std::string& layer) {
  if (!knownUnit(layer)) return;
  load();
  Counts& c = units_[layer];
  c.finished = std::min(c.finished + 1, kMostCount);
  dirty_ = true;
}

void PlayRecord::colourPicked(int tag) {
  if (!knownColour(tag)) return;
  load();
  colours_[tag] = std::min(colours_[tag] + 1, kMostCount);
  dirty_ = true;
}

void PlayRecord::addPlayTime(double seconds) {
  // Written as a negation so that NaN is refused along with zero and negative times.
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  // Rolls before adding, so a stretch that ran over midnight counts wholly for the new day.
  rollDay();
  today_ = std::min(today_ + seconds, kMostSeconds);
  dirty_ = true;
}

void PlayRecord::releaseToday() {
  // With yesterday's date still in day_, a release set first would be wiped by the next roll.
  rollDay();
  released_ = true;
  dirty_ = true;
}

bool PlayRecord::save() {
  // Each change that sets dirty_ has loaded the file first, so a record that was not read yet is
  // never written over it.
  if (!dirty_) return true;
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  w.StartObject();
  w.Key("day");
  w.String(day_.c_str());
  w.Key("secondsToday");
  // Rounded to milliseconds in the file only: 12.34567 is written as 12.346, while today_ keeps
  // its full value.
  w.Double(std::round(today_ * 1000) / 1000);
  w.Key("releasedToday");
  w.Bool(released_);
  w.Key("units");
  w.StartObject();
  for (const auto& [layer, c] : units_) {
    w.Key(layer.c_str());
    w.StartObject();
    w.Key("opened");
    w.Int(c.opened);
    w.Key("finished");
    w.Int(c.finished);
    w.EndObject();
  }
  w.EndObject();
  w.Key("colours");
  w.StartObject();
  for (const auto& [tag, n] : colours_) {
    w.Key(std::to_string(tag).c_str());
    w.Int(n);
  }
  w.EndObject();
  w.EndObject();
  std::string text = buffer.GetString();
  if (!kiln::FileSystem::writeFileAtomically(path(),
                                             std::vector<std::uint8_t>(text.begin(), text.end())))
    return false;
  // Cleared only after a successful write, so a failed save is tried again at the next call.
  dirty_ = false;
  return true;
}

void PlayRecord::clear() {
  reload();
  // Marks the empty record as loaded, so later calls count from zero without reading the file
  // again.
  loaded_ = true;
  std::remove(path().c_str());
}
