#pragma once
// How a replay starts, the same in every target: the recording is held to the format through to
// its end before anything runs, then its header is read from the start, and the world is made as
// the recorded one was made.
#include <functional>
#include <map>
#include <string>

#include "platform/world.h"
#include "session/line_source.h"
#include "session/recording_reader.h"
#include "session/session_header.h"

namespace escape {

// Checks the whole recording (whole: one pass of its lines), then reads header through reader
// (a fresh pass from its first line): empty, or what is wrong with the recording.
std::string readCheckedHeader(LineSource& whole, RecordingReader& reader, SessionHeader& header);

// The world the recording started: its screen and seed, the game's build settings with the
// recorded ones over them, the game's data in assetsDir.
WorldConfig recordedWorldConfig(const SessionHeader& header,
                                const std::map<std::string, std::string, std::less<>>& gameSettings,
                                std::string assetsDir);

}  // namespace escape
