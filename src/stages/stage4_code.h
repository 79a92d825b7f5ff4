#pragma once
// Stage 4: a bear (kuma) waits behind the side door. Open the fridge (reizouko), take the honey
// (item 8), drag it onto the desk: the bear climbs in after it and play is held for 2 s. Then the
// side door lets the hero run out. Opening the side door before the honey is on the desk is the
// losing move: the bear fills the doorway and the hero falls on his behind. The desk's drawer
// opens and closes on every tap and is of no other use.
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage4Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 4;
  static constexpr std::int32_t ITEM_HATIMITSU = 8;  // the jar of honey, "ハチミツ"
  static constexpr float CLEAR_TIME = 3.0f;          // seconds from the escape tap to the clear screen
  static constexpr float GAMEOVER_TIME = 3.0f;       // seconds from the losing tap to the miss screen
  static constexpr float KUMA_IN_WAIT = 2.0f;        // seconds play is held while the bear comes in

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    std::int32_t obj_door = 0;          // side door; 0: closed, tappable; 1: open
    std::int32_t obj_kuma = 0;          // 0: not in the doorway; 1: in the doorway, after the losing move
    std::int32_t obj_desk = 0;          // 0: drawer closed; 1: drawer open (each tap toggles)
    std::int32_t obj_reizouko = 0;      // fridge; 0: closed, tappable; 1: open
    std::int32_t obj_hatimistu = 0;     // honey in the fridge; 0: not visible; 1: in the open fridge, tappable; 2: taken
    std::int32_t obj_hatimitsu_on = 0;  // honey on the desk; 0: not there; 1: placed
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 4 init...", the six fields to 0, the three scenes hidden.
  void init() override;
  // The side door (target 0), the bear, the desk (target 1, always live), the fridge (target 2),
  // the honey in it (target 3) and the honey on the desk, in that order.
  void updateObj() override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

 protected:
  // This class's Statics.
  Links& links() override;
  // Event 0 opens the side door (escape or loss), 1 toggles the drawer, 2 opens the fridge,
  // 3 takes the honey.
  void tapRules(std::int32_t e) override;
  // The honey (item 8) dropped on the desk (event 1), drawer open or closed, calls the bear in.
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
