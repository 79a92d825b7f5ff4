#pragma once
// Stage 3: a room full of cardboard boxes (danball) and a cat (neko) asleep on a tatami mat. Box 3
// holds a can of cat food (item 6); fed at its dish, the cat gets off the mat, which can then be
// taken (item 7) and laid at the exit spot, the top of the stairs. Tapping the exit spot throws
// the hero down: on the mat he slides away, without it the yakuza catches him. Box 1 hides the
// yakuza: opening it loses the stage.
#include <array>
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage3Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 3;
  static constexpr std::int32_t BOXES = 5;
  static constexpr std::int32_t BOX_YAKUZA = 1;   // opening it loses the stage
  static constexpr std::int32_t BOX_NEKOKAN = 3;  // holds the can of cat food
  static constexpr std::int32_t ITEM_ESA = 6;     // the cat food, "猫のエサ"
  static constexpr std::int32_t ITEM_TATAMI = 7;  // the tatami mat, "たたみ"
  static constexpr std::int32_t EVENT_BOX0 = 1;   // box i is event EVENT_BOX0 + i
  static constexpr std::int32_t EVENT_NEKOKAN = 6;
  static constexpr std::int32_t EVENT_TATAMI = 7;
  static constexpr std::int32_t EVENT_DISH = 8;   // a drop target only
  static constexpr std::int32_t EVENT_EXIT = 9;   // a tap and a drop target
  static constexpr float CLEAR_TIME = 7.0f;       // seconds from the exit tap, on the mat, to the clear screen
  static constexpr float GAMEOVER_TIME = 5.0f;    // seconds from a losing tap to the miss screen

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    // Per box 0 to 4. 0: closed, tappable; 1: open.
    std::array<std::int32_t, BOXES> obj_danballs{};
    std::int32_t obj_nekokan = 0;      // 0: inside box 3; 1: in the open box, tappable; 2: taken
    std::int32_t obj_esa = 0;          // 0: empty dish (a drop target), the cat asleep on the mat; 1: the cat eats
    std::int32_t obj_tatami = 0;       // 0: the mat lies in the room; 1: taken
    std::int32_t obj_tatami_move = 0;  // 0: no mat at the exit spot; 1: the mat lies there
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 3 init...", every field to 0, the four scenes hidden.
  void init() override;
  // The boxes with their targets (1 to 5), the can (6), the dish (8) and the cat, the mat and the
  // mat at the exit. The targets of the mat (7) and the exit spot (9) stay as the template has them.
  void updateObj() override;
  // The delayed-call target below, by name.
  std::span<const Method> methods() const override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // The escape: the clip "tatami_move" on "anim_tatami_move", the mat sliding away with the hero (2 s).
  void invoke_play_anim_tatami_move();

 protected:
  // This class's Statics.
  Links& links() override;
  // Events 1 to 5 open a box, 6 takes the can, 7 the mat once the cat is off it, 9 throws the hero down.
  void tapRules(std::int32_t e) override;
  // The cat food on the empty dish (8); the mat on the bare exit spot (9).
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
