#pragma once
// A strict world for the engine's unit tests: a local journal, the fixture assets folder
// (tests/fixtures/platform/assets), and frames of 1/60 s as the headless backend runs them.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <stdexcept>
#include <stdlib.h>

#include "platform/fault.h"
#include "platform/journal.h"
#include "platform/world.h"

namespace escape {

// One simulated frame, seconds.
constexpr float kFrameDt = 1.0f / 60;

// The fixture assets folder the templates of these tests live in.
inline std::string fixtureAssets() { return std::string(ESCAPE_FIXTURES_DIR) + "/platform/assets"; }

// A strict world (faults throw) over assetsDir, with only a journal for services.
struct TestWorld {
  explicit TestWorld(std::string assetsDir = fixtureAssets(), int width = 720, int height = 1280)
      : world(WorldConfig{.assetsDir = std::move(assetsDir), .screenWidth = width, .screenHeight = height, .strict = true},
              Services{.journal = &journal}) {}

  // Runs n frames of 1/60 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrameDt);
  }

  Journal journal;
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

// A fresh folder under the system's temp folder (mkdtemp), removed with this object; safe
// when tests run in parallel.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "escape-platform-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp folder from " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path() const { return path_.string(); }
  // Writes text to the file at relative path rel (folders made as needed).
  void write(std::string_view rel, std::string_view text) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace escape
