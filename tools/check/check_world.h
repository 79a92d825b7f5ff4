#pragma once
// A game for the stage checker: the bundled scene with every real controller and the recording
// services, no network, on simulated time, entered straight into the play screen of one stage.
// The search world turns the advertising traps off (they belong to no room); the world that
// writes a stage's solution keeps them, since a script pasted into escape-headless meets them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/journal.h"
#include "platform/offline_services.h"

namespace escape {

class ComponentRegistry;
class World;

struct CheckWorldOptions {
  std::string assetsDir;
  // Types beyond the game's own (the rooms of the checker's tests).
  std::function<void(ComponentRegistry&)> registerTypes;
  // Called before the scene loads: templates defined in memory (the rooms of the tests).
  std::function<void(World&)> defineTemplates;
  // Keep the advertising traps (centre rectangles and interstitials) of the data tables.
  bool traps = false;
  // The data document the loading screen downloads (empty: the download never answers, and play
  // is entered straight). With one, the world starts as escape-headless does, and the stages in
  // openStages are open in its store: enterFromTitle then plays the way a script enters a stage.
  std::string dataDocument;
  std::vector<int> openStages;
};

class CheckWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kScreenWidth = 720, kScreenHeight = 1280;

  explicit CheckWorld(CheckWorldOptions options);
  ~CheckWorld();
  CheckWorld(const CheckWorld&) = delete;
  CheckWorld& operator=(const CheckWorld&) = delete;

  World& world() { return *world_; }
  const CheckWorldOptions& options() const { return options_; }
  PlaceholderAds& ads() { return offline_.device.ads(); }
  // Runs one frame of 1/60 s (no touch unless the caller set this frame's touches).
  void frame();

  // Builds the play screen of stage through the hub (a switch without fade, as a retry would
  // build it) and runs frames until it is live and settled: empty, or why it could not.
  std::string enterPlay(int stage);
  // Whether the world was made to start from the loading screen (dataDocument given).
  bool startsFromTitle() const { return !options_.dataDocument.empty(); }

 private:
  CheckWorldOptions options_;
  Journal journal_;
  // The network answers nothing unless told (the data document, when given).
  OfflineServices offline_;
  std::unique_ptr<World> world_;
};

// The stages built into the game at assetsDir: those whose template
// Prefabs/Stages/prefabStageN.json exists and whose script StageNCode the registry names.
std::vector<int> builtStages(const std::string& assetsDir, const ComponentRegistry& registry);

}  // namespace escape
