#pragma once
// The download of the data document: one HTTP GET at start, run as a step-wise task that the
// loading screen starts, its values copied into DataCode. The outcome is one class-level status.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/task.h"

namespace escape {

class HttpRequest;
class MainProcessCode;
class World;

class ConnectionCode : public Component {
 public:
  static constexpr bool USE_SERVER = true;
  static constexpr const char* kDataPath = "/Nokari/php/dataJson.txt";
  static constexpr std::int32_t CONNECTION_NULL = 0;
  static constexpr std::int32_t CONNECTION_START = 1000;
  static constexpr std::int32_t CONNECTION_SUCCESS = 2000;
  static constexpr std::int32_t CONNECTION_ERROR = 3000;
  static constexpr float kTimeout = 20;  // seconds the download may take
  // Nesting the reader accepts: the document is an object of objects of strings.
  static constexpr int kMaxDepth = 16;
  // The longest text kept from the document, in bytes; a longer one is cut at a character's end,
  // with a log line. Hints, addresses and messages are all far shorter.
  static constexpr std::size_t kTextMax = 4096;
  // The highest count of moments the document may set (traps, renewals, interstitials, hints
  // before the review): beyond any run, and far enough from the int limit for the game's sums.
  static constexpr std::int32_t kCountMax = 1'000'000;
  // The longest delay before a centre trap's close button shows, in seconds: the trap takes every
  // touch until then, so a longer one would hold the player for good.
  static constexpr float kTrapTimeMax = 10;

  struct Statics {
    std::int32_t connection_status = CONNECTION_NULL;
    float connection_progress = 0;
    MainProcessCode* mainProcessCode = nullptr;
  };
  static Statics& statics(World& w);

  // The data endpoint: http:// (https:// when the setting "data_scheme" says so) + the build
  // setting "data_host" + the document's path.
  static std::string API_OUT_DATA(World& w);
  // path ("/privacy.html") on the data endpoint's host, with the data document's scheme: the
  // pages that the game's own server serves beside the document.
  static std::string serverAddress(World& w, std::string_view path);

  void start() override;

  // The download; the loading screen starts it once.
  Task connectionDataTable();
  // Waits for the request or the time limit (seconds of game time), whichever comes first.
  Task startWWWTimeout(std::shared_ptr<HttpRequest> www, float timeout);
  void connectionNull();
  float connectionProgress();
  void resetConnectionProgress();

  // Copies a downloaded text into DataCode in the document's key order; false at the first
  // failure (what was stored before it stays). Backslashes are removed first. Texts are cut to
  // kTextMax bytes, counts brought into 0 to kCountMax and the trap's delay into 0 to
  // kTrapTimeMax, each change a line in the log.
  static bool applyDocument(World& w, std::string text);
};

}  // namespace escape
