#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resource/LocaleOverlay.h"

namespace kiln {

// File access for the engine and the game.
//
// Resource names are relative to the resource root and may contain folders
// ("usercenter/image/jiazhang.png"); absolute paths are used as they are. The writable folder
// holds what the app stores (settings, caches); it is created on first use.
class FileSystem {
 public:
  // The running engine's file system (the runtime makes it from its configuration).
  static FileSystem& instance();

  void setResourceRoot(const std::string& folder);
  const std::string& resourceRoot() const { return resourceRoot_; }
  // A relative folder is made absolute against the current folder of this moment.
  void setWritableFolder(const std::string& folder);
  // With no writable folder set, the app's data lives in a folder of this name under the
  // user's data folder ($XDG_DATA_HOME, else ~/.local/share), else in "<name>-data".
  void setDataFolderName(const std::string& name) { dataFolderName_ = name; }
  // Always absolute, and always ends with '/'.
  std::string writableFolder() const;
  // The folder as set; empty when none was (the data folder then).
  const std::string& writableFolderSetting() const { return writableFolder_; }

  // The path of a resource name on disk (the name itself when absolute).
  std::string fullPath(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The whole file, or nothing (with one log line naming the file) when it cannot be read.
  std::optional<std::vector<std::uint8_t>> readFile(const std::string& name) const;
  std::optional<std::string> readText(const std::string& name) const;
  // Same, without the log line: for callers that test for an optional file.
  std::optional<std::vector<std::uint8_t>> tryReadFile(const std::string& name) const;

  // Which file serves a language-dependent name at this moment (see LocaleOverlay). The
  // audio engine and the sprite-frame cache ask it; the calls above take names as they are.
  LocaleOverlay& localeOverlay() { return localeOverlay_; }
  std::string localised(const std::string& name) { return localeOverlay_.resolve(*this, name); }

  // Writes through a temporary file and a rename, so a crash never leaves the file half
  // written. Returns false (with a log line) on failure.
  // Reads a file-system path as it is (not a resource name); nothing for a folder, an
  // unreadable file or one larger than the memory left.
  static std::optional<std::vector<std::uint8_t>> readPath(const std::string& path);

  // The folder is synced after the rename, so that a power cut cannot undo it.
  static bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& data);
  // Whether a file name is one writeFileAtomically gives its temporary file ("x.tmp1234"):
  // found in a folder, it is a leftover of a process that was killed while writing.
  static bool isTemporaryName(const std::string& name);
  // Deletes the temporary files that writes of `path` left behind when their process was
  // killed ("path.tmp1234"), with one log line each. Returns how many went.
  static int removeLeftoversOf(const std::string& path);
  static bool createFolder(const std::string& path);
  static bool isFolder(const std::string& path);

 private:
  std::string resourceRoot_ = "Resources";
  std::string writableFolder_;
  LocaleOverlay localeOverlay_;
  std::string dataFolderName_ = "kiln";
};

}  // namespace kiln
