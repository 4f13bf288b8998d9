#pragma once

#include <functional>
#include <map>
#include <string>

#include "base/Listeners.h"
#include "base/Value.h"

namespace kiln {

// What a listener of the settings store hears: a write (the key and its new value) or a flush.
// The event is transient: do not keep a reference to it.
struct SettingsEvent {
  enum class Kind { Write, Flush };
  Kind kind = Kind::Write;
  std::string key;        // Write only.
  Value value;            // Write only: the value just set.
  bool succeeded = true;  // Flush only: whether the file was written.
};

// The key-value settings store. Values live in memory; flush() writes them all to
// "settings.plist" in FileSystem's writable folder through a temporary file and a rename, so
// a crash never leaves the file half written. The file is read on first access.
//
// A missing file is an empty store. A corrupt or unreadable one is an empty store too, with
// one log line. Reading a key stored with another type converts where that makes sense (an
// integer stored as a string is read from its text) and otherwise gives the default.
//
// For the main thread only.
class Settings {
 public:
  // The running engine's settings (the runtime makes them; other instances are independent).
  static Settings& instance();
  Settings() = default;

  int getInteger(const std::string& key, int defaultValue = 0);
  void setInteger(const std::string& key, int value);
  bool getBool(const std::string& key, bool defaultValue = false);
  void setBool(const std::string& key, bool value);
  float getFloat(const std::string& key, float defaultValue = 0);
  void setFloat(const std::string& key, float value);
  std::string getString(const std::string& key, const std::string& defaultValue = {});
  void setString(const std::string& key, const std::string& value);

  // Writes every value to the file. Returns false (with a log line) when it cannot.
  bool flush();
  // Forgets every value (the next flush writes an empty store).
  void clearAll();
  // Drops the values in memory, unflushed writes included; the next access reads the file
  // again, from the writable folder of that moment.
  void reload();
  // Where flush() writes.
  std::string filePath() const;

  using Listener = std::function<void(const SettingsEvent&)>;
  // Returns an id for removeListener. A listener may remove itself, or others, while it runs.
  int addListener(Listener listener);
  void removeListener(int id);

 private:
  const Value* stored(const std::string& key);
  void write(const std::string& key, Value value);
  void load();
  void notify(const SettingsEvent& event);

  ValueMap values_;
  bool loaded_ = false;
  Listeners<const SettingsEvent&> listeners_;
};

}  // namespace kiln
