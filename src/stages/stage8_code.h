#pragma once
// Stage 8: the landlord sleeps in the hero's room and must stay asleep while he leaves. Open the
// fridge and take the horse mackerel (item 19), feed it to the cat lolling on the flat bed, stand
// the bed up, take the blanket (item 18) off the folding chair and wrap the landlord in it; then
// the door opens on one tap and lets the hero out on the next. Running through the open door while
// the landlord lies uncovered wakes him: he runs after the hero and stops him, the losing move.
// The chair (item 0) can be taken once the blanket is gone; nothing in the room accepts it.
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage8Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 8;
  static constexpr std::int32_t ITEM_ISU = 0;         // the folding chair, "パイプ椅子"
  static constexpr std::int32_t ITEM_MOUFU = 18;      // the blanket, "毛布"
  static constexpr std::int32_t ITEM_AZI = 19;        // the horse mackerel, "アジ"
  static constexpr float CLEAR_TIME = 3.0f;           // seconds from the escape tap to the clear screen
  static constexpr float GAMEOVER_TIME = 4.0f;        // seconds from the caught run to the miss screen

  // Class-level state: one copy per world; init resets it. The flags only ever go up.
  struct Statics : Links {
    std::int32_t obj_moufu = 0;     // blanket: 0 draped on the chair in the room; 1 taken
    std::int32_t obj_isu = 0;       // folding chair: 0 stands in the room; 1 taken
    std::int32_t obj_reizouko = 0;  // fridge: 0 closed; 1 open
    std::int32_t obj_azi = 0;       // fish: 0 out of sight; 1 lying in the open fridge; 2 taken
    std::int32_t obj_neko = 0;      // cat: 0 lolls on the bed; 1 eats the fish
    std::int32_t obj_bed = 0;       // bed: 0 lies flat; 1 stood up
    std::int32_t obj_ooya = 0;      // landlord: 0 sleeps uncovered; 1 wrapped in the blanket
    std::int32_t obj_door = 0;      // door: 0 closed; 1 open
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 8 init...", the eight flags to 0, both scenes hidden.
  void init() override;
  // The blanket (target 5), the chair (4), the fridge (2), the fish (3), the cat (1), the bed (7),
  // the landlord (6) and the door; the door's target 0 is always shown.
  void updateObj() override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

 protected:
  // This class's Statics.
  Links& links() override;
  // Logs "# event num is : <e>", then: 0 opens the door / runs out, 2 opens the fridge, 3 takes
  // the fish, 4 the chair (once the blanket is gone), 5 the blanket, 7 stands the bed up once the
  // cat eats; 1 and 6 only refresh.
  void tapRules(std::int32_t e) override;
  // The fish (19) on the cat (event 1); the blanket (18) on the landlord (event 6) once the bed stands.
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
