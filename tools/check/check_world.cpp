#include "check_world.h"

#include <limits>

#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "glue/game_components.h"
#include "platform/component_registry.h"
#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

CheckWorld::CheckWorld(CheckWorldOptions options)
    : options_(std::move(options)), offline_(journal_, options_.assetsDir, kScreenWidth, kScreenHeight) {
  // Millions of frames: nothing is kept for reading back.
  journal_.setKeepEntries(false);
  MemoryStore& store = offline_.store;
  WorldConfig c;
  c.assetsDir = options_.assetsDir;
  c.screenWidth = kScreenWidth;
  c.screenHeight = kScreenHeight;
  c.drawList = false;  // nothing is drawn: frames are the search's cost
  if (!options_.dataDocument.empty()) {
    // As escape-headless starts: the data document at the default data host, and a progress
    // record with the chosen stages open.
    offline_.http.respond("http://127.0.0.1:8642/Nokari/php/dataJson.txt", options_.dataDocument);
    store.setInt("check", 1);
    store.setFloat("data_volume", 1);
    store.setInt("data_open[0]", 1);
    for (int n : options_.openStages) store.setInt("data_open[" + std::to_string(n) + "]", 1);
  }
  world_ = std::make_unique<World>(c, offline_.bundle());
  world_->log().setKeepLines(false);
  registerGameComponents(world_->registry());
  if (options_.registerTypes) options_.registerTypes(world_->registry());
  if (options_.defineTemplates) options_.defineTemplates(*world_);
  world_->loadScene("scene");
}

CheckWorld::~CheckWorld() = default;

void CheckWorld::frame() { world_->frame(kFrame); }

std::string CheckWorld::enterPlay(int stage) {
  World& w = *world_;
  GameObject* hubObject = w.find("System/MainProcessCode");
  MainProcessCode* hub = hubObject ? hubObject->get<MainProcessCode>() : nullptr;
  if (!hub) return "the scene has no MainProcessCode on \"System/MainProcessCode\"";
  auto& s = MainProcessCode::statics(w);
  // The first frame starts every component: the hub, the data tables, the loading screen.
  if (w.clock().frameCount == 0) frame();
  if (!options_.traps) {
    auto& d = DataCode::statics(w);
    d.TRAP_CENTER_COUNT = std::numeric_limits<std::int32_t>::max();
    d.INTERSTITIAL_COUNT = std::numeric_limits<std::int32_t>::max();
  }
  s.selected_stage = stage;
  hub->setChangeState(MainProcessCode::STATE_PLAY, 1);
  const std::size_t faults = w.faults().size();
  for (int i = 0; i < 10 && !(s.main_state == MainProcessCode::STATE_PLAY && s.change_state == 0); ++i) frame();
  // One more frame: the room's start-up step and the page buttons' delayed call.
  frame();
  if (w.faults().size() > faults) return w.faults()[faults];
  auto& p = PlayCode::statics(w);
  if (s.main_state != MainProcessCode::STATE_PLAY || !p.objectStage)
    return "the play screen of stage " + std::to_string(stage) + " did not come up";
  if (stage < 0 || stage >= PlayCode::kStageScripts || !p.stageCode[static_cast<std::size_t>(stage)])
    return "stage " + std::to_string(stage) + " has no stage script";
  return {};
}

std::vector<int> builtStages(const std::string& assetsDir, const ComponentRegistry& registry) {
  std::vector<int> out;
  for (int n = 0; n < PlayCode::kStageScripts; ++n) {
    std::error_code ec;
    const auto path = std::filesystem::path(assetsDir) / (std::string(PlayCode::kStageTemplate) + std::to_string(n) + ".json");
    if (std::filesystem::exists(path, ec) && registry.has("Stage" + std::to_string(n) + "Code")) out.push_back(n);
  }
  return out;
}

}  // namespace escape
