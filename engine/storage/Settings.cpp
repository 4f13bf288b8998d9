#include "storage/Settings.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "base/Log.h"
#include "base/Service.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"

namespace kiln {

Settings& Settings::instance() {
  return Service<Settings>::get("Settings");
}

std::string Settings::filePath() const {
  return FileSystem::instance().writableFolder() + "settings.plist";
}

void Settings::load() {
  loaded_ = true;
  values_.clear();
  std::string path = filePath();
  // A flush cut short by a kill leaves its temporary file; the store itself is whole.
  FileSystem::removeLeftoversOf(path);
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return;
  // Only a regular file is read: reading a folder through a stream throws.
  std::optional<std::vector<std::uint8_t>> bytes;
  if (S_ISREG(status.st_mode)) bytes = FileSystem::instance().tryReadFile(path);
  if (!bytes) {
    log("kiln: cannot read settings \"%s\"; starting with none", path.c_str());
    return;
  }
  // parsePlist logs its own line for a corrupt file.
  Value root = parsePlist(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
  if (root.isNull()) return;
  if (!root.isMap()) {
    log("kiln: settings \"%s\" hold a %s, not a dictionary; starting with none", path.c_str(),
        typeName(root.type()));
    return;
  }
  values_ = std::move(*root.mutableMap());
}

const Value* Settings::stored(const std::string& key) {
  if (!loaded_) load();
  return values_.find(key);
}

void Settings::write(const std::string& key, Value value) {
  if (!loaded_) load();
  values_.set(key, value);
  SettingsEvent event;
  event.kind = SettingsEvent::Kind::Write;
  event.key = key;
  event.value = std::move(value);
  notify(event);
}

int Settings::getInteger(const std::string& key, int defaultValue) {
  const Value* value = stored(key);
  return value ? value->asInt(defaultValue) : defaultValue;
}

void Settings::setInteger(const std::string& key, int value) {
  write(key, Value(value));
}

bool Settings::getBool(const std::string& key, bool defaultValue) {
  const Value* value = stored(key);
  return value ? value->asBool(defaultValue) : defaultValue;
}

void Settings::setBool(const std::string& key, bool value) {
  write(key, Value(value));
}

float Settings::getFloat(const std::string& key, float defaultValue) {
  const Value* value = stored(key);
  if (!value) return defaultValue;
  // A hand-edited or foreign file may hold nan or a number past a float's range.
  double number = value->asDouble(defaultValue);
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
    return defaultValue;
  return static_cast<float>(number);
}

void Settings::setFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    log("kiln: setting \"%s\" refused: %g is not a finite number", key.c_str(),
        static_cast<double>(value));
    return;
  }
  write(key, Value(value));
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) {
  const Value* value = stored(key);
  return value ? value->asString(defaultValue) : defaultValue;
}

void Settings::setString(const std::string& key, const std::string& value) {
  write(key, Value(value));
}

bool Settings::flush() {
  // Without this a flush before the first read would replace the file with an empty store.
  if (!loaded_) load();
  std::string text = writePlist(Value(values_));
  // writeFileAtomically logs the failure itself.
  bool written = FileSystem::writeFileAtomically(
      filePath(), std::vector<std::uint8_t>(text.begin(), text.end()));
  SettingsEvent event;
  event.kind = SettingsEvent::Kind::Flush;
  event.succeeded = written;
  notify(event);
  return written;
}

void Settings::clearAll() {
  loaded_ = true;
  values_.clear();
}

void Settings::reload() {
  loaded_ = false;
  values_.clear();
}

int Settings::addListener(Listener listener) {
  return listeners_.add(std::move(listener));
}

void Settings::removeListener(int id) {
  listeners_.remove(id);
}

void Settings::notify(const SettingsEvent& event) {
  listeners_.notify(event);
}

}  // namespace kiln
