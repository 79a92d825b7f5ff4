#pragma once
// Stage 14: the yakuza stands in the room under a crack in the wall (hibiA); a second crack
// (hibiB) runs through the wall to his left. Open the desk, take the hammer (item 12) and
// strike crack A three times: each strike shakes the room, the third breaks the wall open, the
// falling plaster knocks the yakuza down, and the door key (item 1) lies in the hole. The key
// opens the side door and the hero runs out. Touching the yakuza, striking him, or striking
// crack B loses. The hammer is never used up.
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage14Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 14;
  static constexpr std::int32_t ITEM_KANAZUTI = 12;  // the hammer, "かなづち"; stays in the inventory
  static constexpr std::int32_t ITEM_KEY = 1;        // the side door's key, "鍵"
  static constexpr std::int32_t STRIKES = 3;         // strikes on crack A that break it open
  static constexpr float STRIKE_SHAKE = 0.3f;        // seconds the room shakes at each strike
  static constexpr float CLEAR_TIME = 2.0f;          // seconds from the door tap to the clear screen
  static constexpr float GAMEOVER_TIME = 2.0f;       // seconds from a losing move to the miss screen

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    std::int32_t obj_desk = 0;    // 0: closed, tappable; 1: open, the hammer inside; 2: open, hammer taken
    std::int32_t obj_hibi_a = 0;  // crack A; 0: closed; 1: broken open, the key inside
    std::int32_t obj_hibi_b = 0;  // crack B; 0: closed; 1: broken open (the losing strike)
    std::int32_t obj_key = 0;     // 0: lies in crack A (once it is open); 1: taken
    std::int32_t obj_yakuza = 0;  // 0: standing, tappable; 1: knocked down; 2: chasing the fallen hero
    std::int32_t obj_door = 0;    // side door; 0: closed; 1: open
    std::int32_t count = 0;       // hammer strikes on crack A so far
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 14 init...", the seven fields to 0, the escape hidden.
  void init() override;
  // The desk and hammer (targets 0, 1), the side door (target 5, always live), crack A with the
  // key in its hole (target 6), crack B, and the yakuza (target 4) with the chase, in that order.
  void updateObj() override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

 protected:
  // This class's Statics.
  Links& links() override;
  // Event 0 opens the desk, 1 takes the hammer, 4 (the standing yakuza) loses, 5 leaves through
  // the open side door, 6 takes the key; 2 and 3, the cracks, only refresh.
  void tapRules(std::int32_t e) override;
  // The hammer on crack A (2) strikes it, on crack B (3) or on the yakuza (4) loses; the key on
  // the side door (5) opens it.
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
