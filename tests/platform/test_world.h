#pragma once
// A strict world for the engine's unit tests: a local journal, stand-ins for the other services,
// the fixture assets folder (tests/fixtures/platform/assets), and frames of 1/60 s as the
// headless backend runs them.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <stdexcept>
#include <stdlib.h>

#include "temp_folder.h"
#include "platform/fault.h"
#include "platform/journal.h"
#include "platform/offline_services.h"
#include "platform/world.h"

namespace escape {

// One simulated frame, seconds.
constexpr float kFrameDt = 1.0f / 60;

// The fixture assets folder the templates of these tests live in.
inline std::string fixtureAssets() { return std::string(ESCAPE_FIXTURES_DIR) + "/platform/assets"; }

// A strict world (faults throw) over assetsDir, with stand-in services.
struct TestWorld {
  explicit TestWorld(std::string assetsDir = fixtureAssets(), int width = 720, int height = 1280)
      : services(journal, assetsDir, width, height),
        world(WorldConfig{.assetsDir = std::move(assetsDir), .screenWidth = width, .screenHeight = height, .strict = true},
              services.bundle()) {}

  // Runs n frames of 1/60 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrameDt);
  }

  Journal journal;
  OfflineServices services;
  World world;
};

// The text of the Fault that fn throws, or "" when it throws none.
template <class F> std::string faultOf(F&& fn) {
  try {
    fn();
  } catch (const Fault& f) {
    return f.what();
  }
  return "";
}

// A fresh folder of the test's own, removed with this object.
class TempDir : public testing_support::TempFolder {
 public:
  TempDir() : TempFolder("escape-platform-") {}
};

}  // namespace escape
