#pragma once
// Stage 10: five hungry cats, each beside an empty bowl, and the door key inside one of them. Open
// the two cardboard boxes, the chest of drawers and the fridge, take the five bags of cat food
// (items 22, 23, 23, 24, 25), feed one to each cat (any bag, any cat). The fed cats run off and one
// brings up the key (item 1); the key opens the side door and the hero walks out. No losing move.
#include <array>
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage10Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 10;
  static constexpr std::int32_t NEKO_COUNT = 5;
  static constexpr std::int32_t ITEM_KEY = 1;          // the door key, "鍵"
  static constexpr std::int32_t ITEM_ESA_FIRST = 22;   // cat food, "猫のエサ": items 22 to 26 all feed a cat
  static constexpr std::int32_t ITEM_ESA_LAST = 26;    // no bag in the room gives it
  static constexpr std::int32_t EVENT_DOOR = 5;        // cats are targets 0 to 4
  static constexpr float RUN_START_TIME = 3.0f;        // seconds from the fifth feed to the cats running off
  static constexpr float RUN_END_TIME = 6.0f;          // ... to the key on the floor; play is held until then
  static constexpr float CLEAR_TIME = 3.0f;            // seconds from the escape tap to the clear screen

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    // Cat i: 0 lolling beside an empty bowl (a drop target); 1 eating; 2 gone, the empty bowl left.
    std::array<std::int32_t, NEKO_COUNT> obj_neko{};
    std::int32_t obj_danball0 = 0;  // box 0: 0 closed; 1 open
    std::int32_t obj_danball1 = 0;  // box 1: 0 closed; 1 open
    std::int32_t obj_tansu = 0;     // chest of drawers: 0 closed; 1 open
    std::int32_t obj_reizouko = 0;  // fridge: 0 closed; 1 open
    // Bag of food k (0 in box 0, 1 in box 1, 2 in the chest, 3 and 4 in the fridge): 0 out of
    // sight; 1 in sight, tappable; 2 taken.
    std::int32_t obj_nekokan0 = 0;
    std::int32_t obj_nekokan1 = 0;
    std::int32_t obj_nekokan2 = 0;
    std::int32_t obj_nekokan3 = 0;
    std::int32_t obj_nekokan4 = 0;
    std::int32_t obj_gero = 0;  // 0 nothing; 1 the key lies in what a cat brought up; 2 the key taken
    std::int32_t obj_door = 0;  // side door: 0 closed; 1 open; 2 the hero leaving
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 10 init...", every field to 0, the scenes hidden.
  void init() override;
  // The five cats, the containers, the bags, the key and the door with their tap targets.
  void updateObj() override;
  // The delayed-call targets below, by name.
  std::span<const Method> methods() const override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // 3 s after the fifth feed: every cat gone (elements 2), then updateObj.
  void invoke_all_neko_hide();
  // The five cats running off diagonally, shown at 3 s and hidden at 6 s, cat 0 first.
  void invoke_show_anim_neko_run_naname_move0to4();
  void invoke_hide_anim_neko_run_naname_move0to4();
  // At 6 s: the cat that brings up the key; obj_gero to 1, then updateObj.
  void invoke_show_anim_neko_gero_loop();

 protected:
  // This class's Statics.
  Links& links() override;
  // 5 the open door (escape), 6/8/10/12 open the containers, 7/9/11/13/14 take the bags, 15 the key.
  void tapRules(std::int32_t e) override;
  // Any bag on a waiting cat (0 to 4) feeds it; the fifth feed starts the run; the key on the door
  // (5) opens it.
  void dropRules(std::int32_t t, std::int32_t item) override;

 private:
  // The fifth cat fed: the run at 3 s, the key at 6 s, play held for 6 s.
  void startRun();
};

}  // namespace escape
