/*
 * Appends one line per message to a local text file, closing it each time so that no line waits in
 * a buffer between calls.
 */
#include "bridge/AnalyticsLog.h"

#include <cstdio>

#include "resource/FileSystem.h"
#include "runner/Engine.h"

void appendAnalyticsLine(const std::string& name, int kind) {
  std::string path = kiln::FileSystem::instance().writableFolder() + "analytics.log";
  if (std::FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%.3f\t%d\t%s\n", kiln::Engine::instance().totalTime(), kind, name.c_str());
    std::fclose(f);
  }
}
