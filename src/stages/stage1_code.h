#pragma once
// Stage 1: the door is locked and its key lies hidden in the chest of drawers (tansu). Tap the
// chest open, tap the key to take it (item 1), drag it onto the door, tap the open door: the hero
// runs out and the yakuza runs in too late. Tapping the side window on the right page lets the
// yakuza climb in: the losing move.
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage1Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 1;
  static constexpr std::int32_t ITEM_KEY = 1;        // the door key, "鍵"
  static constexpr float CLEAR_TIME = 5.0f;          // seconds from the escape tap to the clear screen
  static constexpr float GAMEOVER_TIME = 3.0f;       // seconds from the window tap to the miss screen

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    std::int32_t obj_door = 0;   // 0: closed; 1: open, after the key was used
    std::int32_t obj_tansu = 0;  // 0: closed, tappable; 1: drawer open
    std::int32_t obj_key = 0;    // 0: hidden in the closed chest; 1: in the open drawer, tappable; 2: taken
    std::int32_t obj_mado = 0;   // side window; 0: closed; 1: open, after the losing move
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 1 init...", the four fields to 0, the three scenes hidden.
  void init() override;
  // The door, the chest (tap target 1), the key (tap target 2) and the side window, in that order.
  // Targets 0 (door) and 3 (window) stay as the template has them.
  void updateObj() override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

 protected:
  // This class's Statics.
  Links& links() override;
  // Event 0 escapes through the open door, 1 opens the chest, 2 takes the key, 3 opens the window.
  void tapRules(std::int32_t e) override;
  // The key (item 1) dropped on the door (event 0) opens it.
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
