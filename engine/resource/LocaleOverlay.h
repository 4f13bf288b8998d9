#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kiln {

class FileSystem;

// Serves a request for a language-dependent resource from another language's files.
//
// A locale map is a JSON object among the resources: request name -> the resource name of the
// file that stands for it in that language, or null where the language has no file of its
// own. The selector names the maps in force at each request (resource names, in order; none:
// every name is served as asked); the first that lists a name decides. A name no map lists
// is served as asked, silently; a name listed as null, or whose file is missing, is served as
// asked with one log line (once per map and name). A map that cannot be read, is larger than
// kMaxMapBytes or is not such an object counts as empty, with one log line. Main thread only.
class LocaleOverlay {
 public:
  using Selector = std::function<std::vector<std::string>()>;
  static constexpr std::size_t kMaxMapBytes = 1 << 20;
  static constexpr std::size_t kMaxMapEntries = 20000;

  void setSelector(Selector selector) { selector_ = std::move(selector); }
  // The maps in force now.
  std::vector<std::string> currentMaps() const {
    return selector_ ? selector_() : std::vector<std::string>();
  }
  // The resource name that serves `name` now.
  std::string resolve(const FileSystem& files, const std::string& name);
  // Forgets the loaded maps and the names already reported (the selector stays).
  void clear();

 private:
  using Map = std::unordered_map<std::string, std::optional<std::string>>;
  const Map& mapNamed(const FileSystem& files, const std::string& mapName);
  void reportOnce(const std::string& mapName, const std::string& name, const char* why,
                  const std::string& file);

  Selector selector_;
  std::unordered_map<std::string, Map> maps_;
  std::set<std::pair<std::string, std::string>> reported_;
};

}  // namespace kiln
