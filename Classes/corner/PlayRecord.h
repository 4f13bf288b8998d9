#pragma once

#include <array>
#include <map>
#include <string>

// What the child played, kept on the device: per unit the times it was opened and the
// finales reached, per colour how often it was picked, and today's play time. One file,
// "playRecord.json" in the writable folder, written through a temporary file and a rename;
// a missing file is an empty record, a broken one too (with one log line).
class PlayRecord {
 public:
  struct Unit {
    const char* layer;  // the unit's layer class, as the trace names scenes
    const char* words;  // its name's text key
  };
  // The eleven coloring units in the order the chart shows them.
  static const std::array<Unit, 11>& units();
  // The colour tags 411..421 in the palette's order.
  static const std::array<int, 11>& colourTags();

  struct Counts {
    int opened = 0;
    int finished = 0;
  };

  static PlayRecord& instance();

  Counts unit(const std::string& layer);
  int colourPicks(int tag);
  // Seconds played on the device clock's current day.
  double secondsToday();
  // Whether a grown-up let the child play on past today's limit.
  bool releasedToday();

  // Unknown layers and tags are ignored.
  void unitOpened(const std::string& layer);
  void unitFinished(const std::string& layer);
  void colourPicked(int tag);
  void addPlayTime(double seconds);
  void releaseToday();

  // Writes the record if it changed. False (with a log line) when it cannot be written.
  bool save();
  // Forgets everything and deletes the file.
  void clear();
  // Drops what is in memory; the next access reads the file again (a new writable folder).
  void reload();
  static std::string path();

 private:
  PlayRecord() = default;
  void load();
  void rollDay();

  bool loaded_ = false;
  bool dirty_ = false;
  std::string day_;
  double today_ = 0;
  bool released_ = false;
  std::map<std::string, Counts> units_;
  std::map<int, int> colours_;
};
