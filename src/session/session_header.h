#pragma once
// What a recording knows of a session before its first frame: everything the world was started
// with from outside (the screen, the seed, the clock, the build settings, the progress record).
#include <cstdint>
#include <map>
#include <string>

#include "platform/date_time.h"
#include "platform/memory_store.h"
#include "session/recording_format.h"

namespace escape {

struct SessionHeader {
  int formatVersion = kRecordingFormatVersion;
  std::string build;   // the game's build version (build_version.h)
  std::string target;  // "headless", "desktop" or "browser"
  int screenWidth = 720, screenHeight = 1280;  // pixels
  std::uint64_t seed = 1;
  LocalDateTime clock;  // the local date and time at the start
  std::map<std::string, std::string, std::less<>> settings;  // the world's build settings
  MemoryStore::Values store;  // the progress record at the start
};

}  // namespace escape
