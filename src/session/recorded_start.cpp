/*
 * Checks a recording in one pass, reads its header in a second, and turns that header into the
 * configuration of a world.
 */
#include "session/recorded_start.h"

#include <utility>

namespace escape {

std::string readCheckedHeader(LineSource& whole, RecordingReader& reader, SessionHeader& header) {
  if (std::string e = checkRecording(whole); !e.empty()) return e;
  return reader.readHeader(header);
}

WorldConfig recordedWorldConfig(const SessionHeader& header,
                                const std::map<std::string, std::string, std::less<>>& gameSettings,
                                std::string assetsDir) {
  WorldConfig config;
  config.assetsDir = std::move(assetsDir);
  config.screenWidth = header.screenWidth;
  config.screenHeight = header.screenHeight;
  config.seed = header.seed;
  config.settings = gameSettings;
  // Assigning after the copy lets a recorded value replace the game's for the same key.
  for (const auto& [key, value] : header.settings) config.settings[key] = value;
  return config;
}

}  // namespace escape
