#pragma once
// The text of a recording, shared by its writer and its reader: a session of the game (what came
// into each frame from outside the world) and checkpoints of what the world made of it.
//
// UTF-8 text, one record a line ('\n'), a keyword and its fields separated by single spaces.
// STRING is in double quotes with the escapes \\ \" \n \r \t and \xHH, so any bytes can be
// written. The header, in this order:
//   escape-recording 1            the format and its version (always the first line)
//   build STRING                  the game's build version
//   target STRING                 where it was recorded: headless, desktop or browser
//   screen W H                    the screen in pixels
//   seed N                        the seed of the random numbers
//   clock Y M D h m s             the local date and time at the start
//   setting KEY VALUE             a build setting the world was given (STRINGs; any number)
//   store KEY i N | store KEY f X the progress record at the start, one value a line (any number)
//   start                         the header ends
// Then, for each frame, what came into it and then the frame:
//   p X Y | m X Y | r X Y         the finger pressed, moved, released at X Y
//   c                             the finger's gesture was broken off
//   pause | resume                the application's pause notice
//   size W H                      the screen's new size in pixels
//   close                         the player closed the interstitial
//   get N URL                     the game's request N (0, 1, ... in order) started
//   progress N P                  request N's progress is P (0 to 1)
//   done N STATUS ERROR BODY      request N finished: HTTP status, error text, body (STRINGs)
//   file N PATH                   the game's file load N started
//   loaded N ERROR                file load N finished (ERROR "": the file was read)
//   STEP                          one frame of STEP seconds: microseconds (16667), /D for 1/D s
//                                 (/60), or x and the bits of the float in 8 hex digits
//   f [N]                         N frames (1 when absent) of the last step; what came before
//                                 the line came into the first of them
//   check F MAIN SUB STORE DRAW   after frame F (the first frame is 1): main_state, sub_state,
//                                 and hashes of the progress record and of the draw list (16 hex
//                                 digits each); at least once a second of the session's time,
//                                 and after each frame the finger went down or up in
//   end                           the session ended (absent when it was cut short)
// A finger's point is in screen pixels from the top left, in quarters of a pixel.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace escape {

inline constexpr int kRecordingFormatVersion = 1;
inline constexpr std::string_view kRecordingMagic = "escape-recording";

// Limits a reader holds every recording to, so a damaged or hostile file costs bounded memory
// and time. A line is at most this long (a data document of 1 MiB fits, every byte escaped).
inline constexpr std::size_t kMaxRecordingLine = std::size_t{5} << 20;
// Settings and stored values in the header, together.
inline constexpr std::size_t kMaxHeaderEntries = 4096;
// Frames between two checkpoints (the recorder checks every second, at most every 600 frames).
inline constexpr std::int64_t kMaxFramesBetweenChecks = 2400;
inline constexpr std::int64_t kCheckEveryFrames = 600;
// Requests and file loads in one session.
inline constexpr int kMaxAnswered = 1 << 20;
// The longest frame step, seconds, and the farthest a point may lie from the screen's origin.
inline constexpr float kMaxRecordedStep = 1.0f;
inline constexpr float kMaxRecordedPoint = 65536.0f;
// The largest screen side, pixels.
inline constexpr int kMaxRecordedScreen = 16384;

// bytes in double quotes, escaped as above.
std::string quotedBytes(std::string_view bytes);
// Reads a quoted string at the start of text into out and moves text past it; an error text, or
// empty.
std::string unquote(std::string_view& text, std::string& out);

// A frame step as a recording writes it, exactly (reading it back gives the same float).
std::string stepText(float seconds);
// The step a recording's STEP field names; nullopt when it names none.
std::optional<float> parseStep(std::string_view text);

// A point coordinate on the quarter pixel the recording keeps, within the farthest point.
float recordedCoordinate(float pixels);
// A coordinate on the quarter pixel, as few digits as it takes ("360", "12.25").
std::string coordinateText(float pixels);

// A float written so that reading it back gives the same float ("nan", "inf", "-inf" too).
std::string floatText(float v);
std::optional<float> parseFloat(std::string_view text);

// 16 lower-case hex digits.
std::string hashText(std::uint64_t hash);
std::optional<std::uint64_t> parseHash(std::string_view text);

}  // namespace escape
