#pragma once
// Stage 7, two side doors and three banana peels (banana_kawa) on the floor. Door 1 is the way
// out: pick up peel 0 from in front of it (item 15), leave peel 1 where the yakuza will run, open
// door 1 and tap it again: the hero runs out and the yakuza chasing him skids on peel 1. Peel 2
// (item 17) does not matter. Losing moves: opening door 0, running with peel 0 still lying (the
// hero skids), running with peel 1 picked up (the yakuza catches him).
#include <array>
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage7Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 7;
  static constexpr std::int32_t PEELS = 3;
  static constexpr std::int32_t ITEM_BANANA_KAWA = 15;  // peel i gives item 15 + i, "バナナの皮"
  static constexpr float DOOR0_TIME = 2.0f;             // seconds from opening door 0 to the miss screen
  static constexpr float RUN_TIME = 4.0f;               // seconds from the run to the clear or miss screen
  static constexpr float SKID_DELAY = 1.0f;             // seconds the hero runs before he skids on peel 0

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    std::int32_t obj_door_side0 = 0;  // door 0; 0: closed, tappable; 1: open (the losing move)
    std::int32_t obj_door_side1 = 0;  // door 1, the way out; 0: closed; 1: open
    // Per peel 0 to 2. 0: lying on the floor, tappable; 1: picked up.
    std::array<std::int32_t, PEELS> obj_banana_kawa{};
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 7 init...", every field to 0, the four scenes hidden.
  void init() override;
  // Door 0 with its tap target 0, door 1 (target 1 always live), the peels with targets 2 to 4.
  void updateObj() override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

 protected:
  // This class's Statics.
  Links& links() override;
  // 0 opens door 0 and loses; 1 opens door 1, then starts the run the peels decide; 2 to 4 pick
  // up peels 0 to 2.
  void tapRules(std::int32_t e) override;
  // No drop rules: a drop over a target only writes the two log lines.
};

}  // namespace escape
