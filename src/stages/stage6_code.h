#pragma once
// Stage 6, the statue gallery: the hero hides in plain sight as a statue. Tap the desk open and
// take its hammer (item 12, never used up), break statue 0 off the small box, open the box and
// take the paint (item 13), break statue 1, step onto its pedestal and drag the paint onto
// himself: the yakuza runs past a statue. Two losing moves: climbing out of the window on the
// folding chair (item 0), which tips over, and opening the large box under statue 2, which holds
// the yakuza.
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage6Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 6;
  static constexpr std::int32_t ITEM_ISU = 0;        // the folding chair, "パイプ椅子"
  static constexpr std::int32_t ITEM_KANAZUTI = 12;  // the hammer, "かなづち"; never removed
  static constexpr std::int32_t ITEM_PENKI = 13;     // the pot of paint, "ペンキ"
  static constexpr float CLEAR_TIME = 5.0f;          // seconds from the paint drop to the clear screen
  static constexpr float YAKUZA_RUN_DELAY = 2.0f;    // seconds from the paint drop to the yakuza's run
  static constexpr float FALL_TIME = 5.0f;           // seconds from the second window tap to the miss screen
  static constexpr float CLIMB_TIME = 2.0f;          // seconds of climbing before the chair tips over
  static constexpr float BOX_TIME = 2.0f;            // seconds from opening the large box to the miss screen

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    // 0: stands in the room (tap it); 1: in the inventory, its spot under the window a drop
    // target; 2: set under the window; 3: tipped over, the hero fallen on his behind.
    std::int32_t obj_isu = 0;
    // 0: closed, out of reach; 1: closed, reachable; 2: open; 3: the hero climbing out.
    std::int32_t obj_mado = 0;
    // 0: closed (tap it); 1: drawer open on the hammer (tap the hammer); 2: open and empty.
    std::int32_t obj_desk = 0;
    // Statue 0, standing on the small box. 0: whole, a drop target; 1: broken.
    std::int32_t obj_zou0 = 0;
    // The small box. 0: closed; 1: open on the paint; 2: open and empty.
    std::int32_t obj_danball = 0;
    // Statue 1 on its pedestal. 0: whole; 1: broken; 2: the hero on the pedestal; 3: painted.
    std::int32_t obj_zou1 = 0;
    // Statue 2, standing on the large box. 0: whole, a drop target; 1: broken.
    std::int32_t obj_zou2 = 0;
    // The large box. 0: closed; 1: open on the yakuza.
    std::int32_t obj_danball2 = 0;
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 6 init...", the eight fields to 0, the scenes hidden.
  void init() override;
  // The chair, the window, the desk, statue 0, the small box, statue 1, statue 2 and the large
  // box, in that order, with their tap targets 0 to 9.
  void updateObj() override;
  // The delayed-call target below, by name.
  std::span<const Method> methods() const override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // The chair tips over under the climbing hero: obj_isu 3, then updateObj.
  void invoke_isu_down();

 protected:
  // This class's Statics.
  Links& links() override;
  // The fall's "nobiri" steps, which show and hide "anim_man_nobori_loop".
  std::span<const SceneStep> sceneSteps() const override;
  // 0 takes the chair, 2 opens then climbs the window, 4 opens the freed small box then takes the
  // paint, 5 opens the desk, 6 takes the hammer, 7 steps onto the empty pedestal, 9 opens the
  // freed large box.
  void tapRules(std::int32_t e) override;
  // The chair under the window (1); the hammer on statues 0, 1, 2 (3, 7, 8); the paint on the
  // hero on the pedestal (7).
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
