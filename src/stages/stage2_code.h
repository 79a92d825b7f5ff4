#pragma once
// Stage 2: the door stands open, but the yakuza blocks it. Four digit dials (memo0 to memo3)
// open a hole under him once they read 5, 6, 0, 8; the code is hidden under the steam on the
// washbasin (senmendai), which four tissues (items 2 to 5) wipe clean. Then the hero runs out
// through the door. The dials work from the start; there is no losing move.
#include <array>
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage2Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 2;
  static constexpr std::int32_t TISSUES = 4;
  static constexpr std::int32_t DIALS = 4;
  static constexpr std::int32_t ITEM_TISSUE0 = 2;    // tissue i is item ITEM_TISSUE0 + i, "ティッシュ"
  static constexpr std::int32_t EVENT_DOOR = 0;
  static constexpr std::int32_t EVENT_SENMENDAI = 1;  // the washbasin, a drop target only
  static constexpr std::int32_t EVENT_TISSUE0 = 2;    // tissue i is event EVENT_TISSUE0 + i
  static constexpr std::int32_t EVENT_DIAL0 = 6;      // dial j is event EVENT_DIAL0 + j
  // The digits the dials show at the start, and the code that opens the hole (dials 0 to 3).
  static constexpr std::array<std::int32_t, DIALS> START_DIGITS{3, 9, 3, 4};
  static constexpr std::array<std::int32_t, DIALS> CODE{5, 6, 0, 8};
  static constexpr float WAIT_TIME = 4.0f;    // seconds the hole and the fall hold play input
  static constexpr float CLEAR_TIME = 4.0f;   // seconds from the door tap to the clear screen

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    std::int32_t obj_door = 0;       // 1: open; init sets it and nothing changes it
    std::int32_t obj_senmendai = 0;  // 0: steamed up, takes tissues; 1: wiped clean, the code shows
    // Per tissue 0 to 3. 0: lying in the room, tappable; 1: taken.
    std::array<std::int32_t, TISSUES> obj_tissues{};
    // The digit 0 to 9 each dial 0 to 3 shows.
    std::array<std::int32_t, DIALS> obj_memos{};
    std::int32_t count = 0;  // tissues dropped on the washbasin so far, 0 to 4
    std::int32_t down = 0;   // 0: the yakuza stands; 1: he has fallen, the code is solved
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 2 init...", the door open, the washbasin steamed up, the
  // tissues in the room, the dials at 3, 9, 3, 4, the hole and the hero's run hidden.
  void init() override;
  // The door, the washbasin, the tissues with their targets (2 to 5), one digit per dial. The
  // targets of the door (0), the washbasin (1) and the dials (6 to 9) stay as the template has them.
  void updateObj() override;
  // The delayed-call target below, by name.
  std::span<const Method> methods() const override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // After a dial tap: when the dials read the code, the yakuza is down, the hole opens at 0 s, he
  // falls at 2 s, and the wait timer holds play for 4 s. Otherwise nothing.
  void checkMemos();

  // Plays the clip "yakuza_front_down" (the fall) on "anim_yakuza_front_down", which stays shown.
  void invoke_play_anim_yakuza_front_down();

 protected:
  // This class's Statics.
  Links& links() override;
  // The hole scene's step, which shows "anim_ana_open_close" (it opens and closes again by itself).
  std::span<const SceneStep> sceneSteps() const override;
  // Event 0 escapes once the yakuza is down; 2 to 5 take a tissue; 6 to 9 turn a dial on by one.
  void tapRules(std::int32_t e) override;
  // A tissue (items 2 to 5) dropped on the steamed-up washbasin (event 1) wipes it; the fourth clears it.
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
