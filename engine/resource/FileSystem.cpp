#include "resource/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Log.h"
#include "base/Service.h"

namespace kiln {

FileSystem& FileSystem::instance() {
  return Service<FileSystem>::get("FileSystem");
}

void FileSystem::setResourceRoot(const std::string& folder) {
  resourceRoot_ = folder;
  localeOverlay_.clear();  // another root has maps of its own
}

namespace {

// A relative folder would later be taken as a resource name, relative to the resource root,
// by every reader; it is made absolute against the current folder once, when it is set.
std::string absoluteFolder(const std::string& folder) {
  if (folder.empty() || folder.front() == '/') return folder;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  return error ? folder : absolute.lexically_normal().string();
}

}  // namespace

void FileSystem::setWritableFolder(const std::string& folder) {
  writableFolder_ = absoluteFolder(folder);
}

std::string FileSystem::writableFolder() const {
  std::string folder = writableFolder_;
  if (folder.empty()) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && *data) {
      folder = std::string(data) + "/" + dataFolderName_;
    } else if (home && *home) {
      folder = std::string(home) + "/.local/share/" + dataFolderName_;
    } else {
      folder = dataFolderName_ + "-data";
    }
    folder = absoluteFolder(folder);
  }
  if (folder.back() != '/') folder += '/';
  createFolder(folder);
  return folder;
}

std::string FileSystem::fullPath(const std::string& name) const {
  if (!name.empty() && name.front() == '/') return name;
  if (resourceRoot_.empty()) return name;
  return resourceRoot_ + "/" + name;
}

bool FileSystem::exists(const std::string& name) const {
  struct stat st;
  return !name.empty() && ::stat(fullPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<std::uint8_t>> FileSystem::tryReadFile(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  return readPath(fullPath(name));
}

std::optional<std::vector<std::uint8_t>> FileSystem::readPath(const std::string& path) {
  // Streams throw when asked to read a folder: only regular files are read.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> data;
  try {
    // One read of the size the file had, then whatever it has grown by since.
    data.resize(static_cast<std::size_t>(st.st_size));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    if (in) data.insert(data.end(), std::istreambuf_iterator<char>(in), {});
  } catch (const std::bad_alloc&) {
    // A file larger than the memory left is unreadable like any other.
    return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<std::vector<std::uint8_t>> FileSystem::readFile(const std::string& name) const {
  auto data = tryReadFile(name);
  if (!data) log("kiln: cannot read file \"%s\"", name.c_str());
  return data;
}

std::optional<std::string> FileSystem::readText(const std::string& name) const {
  auto data = readFile(name);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

namespace {

constexpr const char* kTemporarySuffix = ".tmp";

// Syncs the folder that holds `path`, where a rename is recorded.
void syncFolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Some file systems cannot sync a folder (EINVAL): there is nothing more to do there.
  if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL)) {
    log("kiln: cannot sync the folder of \"%s\": %s", path.c_str(), std::strerror(errno));
  }
  if (fd >= 0) ::close(fd);
}

}  // namespace

bool FileSystem::isTemporaryName(const std::string& name) {
  const std::size_t at = name.rfind(kTemporarySuffix);
  if (at == std::string::npos || at == 0) return false;
  const std::size_t digits = at + std::strlen(kTemporarySuffix);
  return digits < name.size() && name.find_first_not_of("0123456789", digits) == std::string::npos;
}

int FileSystem::removeLeftoversOf(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string prefix = file.filename().string() + kTemporarySuffix;
  std::string folder = file.parent_path().string();
  if (folder.empty()) folder = ".";
  std::vector<std::string> leftovers;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(prefix) && isTemporaryName(name)) leftovers.push_back(it->path());
  }
  int removed = 0;
  for (const std::string& leftover : leftovers) {
    int result = ::unlink(leftover.c_str());
    log("kiln: leftover \"%s\" of a killed write removed (%d)", leftover.c_str(), result);
    if (result == 0) ++removed;
  }
  return removed;
}

bool FileSystem::writeFileAtomically(const std::string& path,
                                     const std::vector<std::uint8_t>& data) {
  std::string temporary = path + kTemporarySuffix + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("kiln: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
    return false;
  }
  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  bool ok = written == data.size() && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    log("kiln: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  // The new file is in place whatever happens here; a failure to sync is only logged.
  syncFolderOf(path);
  return true;
}

bool FileSystem::createFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return isFolder(path);
}

bool FileSystem::isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace kiln
