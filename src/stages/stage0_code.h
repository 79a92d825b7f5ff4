#pragma once
// Stage 0, the first room: the hero must get out through a window too high to reach. Tap the
// folding chair to take it (item 0), drag it under the window, tap the window open, tap it again:
// the hero climbs out and the yakuza bursts in too late. No losing move.
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage0Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 0;
  static constexpr std::int32_t ITEM_ISU = 0;           // the folding chair
  static constexpr float CLEAR_TIME = 7.0f;             // seconds from the escape tap to the clear screen

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    // 0: the chair stands in the room (tap it); 1: in the inventory, its spot under the window is a
    // drop target; 2: standing under the window.
    std::int32_t obj_isu = 0;
    // 0: closed, out of reach; 1: closed, reachable; 2: open; 3: open, the hero escaping.
    std::int32_t obj_mado = 0;
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 0 init...", both fields to 0, the escape scene hidden.
  void init() override;
  // The chair, its spot and the window with their tap targets (0 chair, 1 spot, 2 window).
  void updateObj() override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

 protected:
  // This class's Statics.
  Links& links() override;
  // The escape scene's "nobiri" steps, which show and hide "anim_man_nobori_loop".
  std::span<const SceneStep> sceneSteps() const override;
  // Event 0 takes the chair; event 2 opens the reachable window, then starts the escape.
  void tapRules(std::int32_t e) override;
  // The chair (item 0) dropped on its spot (event 1) stands under the window.
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
