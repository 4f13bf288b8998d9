#pragma once

#include <optional>
#include <string>

#include "render/Image.h"

// The command line of the desktop executable.
struct RunnerOptions {
  bool headless = false;
  std::string script;
  std::string trace;
  std::string resources;  // empty: Resources next to the executable
  std::string writable;   // empty: the per-user data folder
  std::string output;     // folder for relative screenshot and dump paths; empty: current folder
  std::optional<unsigned long long> seed;
  std::optional<double> clock;
  std::optional<int> language;  // 1 English, 0 Chinese
  // The languages of the flag's two sides (--languages FIRST,SECOND), stored before start-up.
  std::optional<std::string> firstLanguage, secondLanguage;
  int width = 1280;
  int height = 768;
  bool holdIntro = false;
  bool network = false;
  std::string recommendUrl;
  bool log = false;  // headless: echo the engine's log to standard error too
  std::string moreAppsUrl;
  bool exitDialog = false;  // headless: the game's own close-app question instead of the script
  // How the script's screenshots are compressed (--png-compression small|fast).
  kiln::PngCompression pngCompression = kiln::PngCompression::Small;
  bool help = false;
  bool version = false;
};

// Parses argv. On a bad flag returns nothing and sets `error` to one line naming it.
std::optional<RunnerOptions> parseOptions(int argc, char** argv, std::string& error);
// The one-line synopsis (printed after a bad flag).
const char* usageText();
// The synopsis, what the program is and every flag explained (--help; the man page is made
// from it).
const char* helpText();
// "fennerwick VERSION" (--version).
const char* versionText();
