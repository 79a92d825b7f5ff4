#pragma once
// Stage 11: the landlord blocks the door. Wipe the smudged wall memo with the tissues (item 2) to
// read the code, set the four number dials to 4-9-8-9: the toilet overflows and the flood washes
// the landlord away; tap the door open, tap it again to run out. Opening the window lets the
// yakuza in, and a cardboard box (items 27 to 30) stuffed into the toilet brings the landlord
// running: the two losing moves.
#include <array>
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage11Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 11;
  static constexpr std::int32_t DANBALL_COUNT = 4;
  static constexpr std::int32_t MEMO_COUNT = 4;
  static constexpr std::int32_t ITEM_TISSUE = 2;         // "ティッシュ"
  static constexpr std::int32_t ITEM_DANBALL_FIRST = 27;  // "空のダンボール箱": box i gives 27 + i
  static constexpr std::int32_t AFURE_STEPS = 5;          // overflow steps of the toilet
  static constexpr std::array<std::int32_t, MEMO_COUNT> MEMOS_START{0, 9, 1, 7};
  static constexpr std::array<std::int32_t, MEMO_COUNT> MEMOS_CODE{4, 9, 8, 9};
  static constexpr float FLOOD_TIME = 17.0f;    // seconds of held play from the code to the landlord gone
  static constexpr float CLEAR_TIME = 4.0f;     // seconds from the escape tap to the clear screen
  static constexpr float GAMEOVER_TIME = 3.0f;  // seconds from a losing move to the miss screen

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    std::int32_t obj_door = 0;                             // 0 closed; 1 open
    std::int32_t obj_mado = 0;                             // 0 closed; 1 opened, the yakuza climbing in
    std::array<std::int32_t, DANBALL_COUNT> obj_danballs{};  // box i: 0 lying in the room; 1 taken
    std::int32_t obj_toire = 0;                            // 0 the toilet is free; 1 a box is stuck in it
    std::int32_t obj_tissue = 0;                           // 0 the tissues lie in the room; 1 taken
    std::int32_t obj_wall = 0;                             // 0 the wall memo is smudged; 1 wiped clean
    std::array<std::int32_t, MEMO_COUNT> obj_memos{};      // the digit each dial shows, 0 to 9
    std::int32_t obj_ooya_front = 0;                       // 0 the landlord blocks the door; 1 washed away
    std::int32_t obj_toire_afure = 0;                      // overflow step of the toilet, 0 to 5
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 11 init...", the fields to their start (dials 0-9-1-7),
  // the five scenes hidden.
  void init() override;
  // The door, the window, the boxes, the toilet, the tissues, the wall memo, the dials' digits, the
  // landlord and the overflow. The targets of the door, the window, the dials and the toilet stay
  // as the template has them.
  void updateObj() override;
  // The delayed-call targets below (and the base's page turns), by name.
  std::span<const Method> methods() const override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // After a dial tap: when the dials read 4-9-8-9, the flood scene and 17 s of held play.
  void checkMemos();
  // At 8 s into the flood: the landlord no longer at the door (obj_ooya_front 1), then updateObj;
  // a scene step shows him swept away by the water.
  void invoke_hide_obj_ooya_front();
  // One more overflow step, then updateObj; five times from 1 s to 3 s into the flood.
  void invoke_toire_afure_count_up();

 protected:
  // This class's Statics.
  Links& links() override;
  // 1 the window (a miss), 0 the door, 2 to 5 the boxes, 11 the tissues, 6 to 9 the dials.
  void tapRules(std::int32_t e) override;
  // The tissues on the wall memo (12) wipe it; a box in the toilet (10) is a miss; the tissues in
  // the toilet are flushed away.
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
