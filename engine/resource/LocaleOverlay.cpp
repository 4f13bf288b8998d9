/*
 * Finds the file that stands for a resource name in the language in force. resolve asks the
 * selector for the map names on each call and walks them in order; mapNamed loads a map at its
 * first use and keeps it, good or bad. Loaded maps and reported names last until clear(), so a
 * changed map file has no effect before that.
 */
#include "resource/LocaleOverlay.h"

#include <rapidjson/document.h>

#include "base/Log.h"
#include "resource/FileSystem.h"
#include "resource/Json.h"

namespace kiln {

namespace {

// A target must stay a resource name: relative, without a step out of the resource root.
bool isResourceName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  // The bound includes name.size() so that a trailing slash is caught: for "a/" the second round
  // starts at 2 and finds an empty step.
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::string step = name.substr(start, slash == std::string::npos ? slash : slash - start);
    if (step.empty() || step == "." || step == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

void LocaleOverlay::clear() {
  maps_.clear();
  reported_.clear();
}

void LocaleOverlay::reportOnce(const std::string& mapName, const std::string& name, const char* why,
                               const std::string& file) {
  if (!reported_.emplace(mapName, name).second) return;
  if (file.empty()) {
    log("kiln: \"%s\" %s in \"%s\"; it is served as asked", name.c_str(), why, mapName.c_str());
  } else {
    log("kiln: \"%s\" %s \"%s\" (\"%s\"); it is served as asked", name.c_str(), why, file.c_str(),
        mapName.c_str());
  }
}

const LocaleOverlay::Map& LocaleOverlay::mapNamed(const FileSystem& files,
                                                  const std::string& mapName) {
  auto found = maps_.find(mapName);
  if (found != maps_.end()) return found->second;
  // The entry is made before the file is read, so a bad map stays as an empty one and is neither
  // read nor logged again. The reference holds because unordered_map does not move its elements
  // when it grows.
  Map& map = maps_[mapName];
  auto bad = [&](const std::string& why) {
    log("kiln: locale map \"%s\" %s; every name is served as asked", mapName.c_str(), why.c_str());
    // Entries accepted before the fault go too: a map counts whole or not at all.
    map.clear();
    return std::ref(map);
  };
  auto data = files.tryReadFile(mapName);
  if (!data) return bad("cannot be read");
  if (data->size() > kMaxMapBytes) return bad("is larger than 1 MiB");
  rapidjson::Document document;
  std::string error;
  if (!parseJson(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()),
                 document, &error)) {
    return bad("is malformed (" + error + ")");
  }
  if (!document.IsObject()) return bad("is not an object");
  if (document.MemberCount() > kMaxMapEntries) return bad("has too many names");
  for (const auto& member : document.GetObject()) {
    std::string name(member.name.GetString(), member.name.GetStringLength());
    if (member.value.IsNull()) {
      map[name] = std::nullopt;
    } else if (member.value.IsString()) {
      std::string target(member.value.GetString(), member.value.GetStringLength());
      if (!isResourceName(target)) return bad("names \"" + target + "\", not a resource");
      map[name] = target;
    } else {
      return bad("maps \"" + name + "\" to neither a file nor null");
    }
  }
  return map;
}

std::string LocaleOverlay::resolve(const FileSystem& files, const std::string& name) {
  if (!selector_ || name.empty()) return name;
  for (const std::string& mapName : selector_()) {
    const Map& map = mapNamed(files, mapName);
    auto entry = map.find(name);
    // Only a name this map does not list goes on to the next map; a null entry or a missing file
    // ends the search.
    if (entry == map.end()) continue;
    if (!entry->second) {
      reportOnce(mapName, name, "has no file of its own", {});
      return name;
    }
    if (!files.exists(*entry->second)) {
      reportOnce(mapName, name, "is missing its file", *entry->second);
      return name;
    }
    return *entry->second;
  }
  return name;
}

}  // namespace kiln
