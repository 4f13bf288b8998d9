#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Watches the calls that make a file's writing durable. The test binary defines fsync and
// rename itself, passing every call on to the C library; while a recorder lives, the calls
// from any code in the binary are also noted, in order, as "fsync PATH" (the path the
// descriptor is open on) and "rename FROM TO". One recorder at a time.
class FileSyncRecorder {
 public:
  FileSyncRecorder();
  ~FileSyncRecorder();
  FileSyncRecorder(const FileSyncRecorder&) = delete;
  FileSyncRecorder& operator=(const FileSyncRecorder&) = delete;

  std::vector<std::string> calls() const;
};

}  // namespace testsupport
