#pragma once

#include <string>

// Writes the running scene's node tree as JSON. False (with `error`) when no scene runs or
// the file cannot be written.
bool dumpRunningScene(const std::string& path, std::string& error);
