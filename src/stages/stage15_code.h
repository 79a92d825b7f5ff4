#pragma once
// Stage 15, the last room: a man in pink stands in the way and will only let the hero pass after
// a duel. Three fridges hold a tapioca drink each; drinks dragged onto the pink man before the
// duel handicap him (the peach halves his lives, the coffee slows him to a quarter, the matcha
// makes his attacks come at a steady beat; coffee and matcha replace each other). Tapping him
// leaves play for the duel with the three choices in the hub's sub params 1 to 3; when play
// rebuilds the room afterwards, the first process reads the outcome from sub param 0: won, he
// lies beaten and the stage is cleared; lost, he gloats and the stage is missed.
#include <array>
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage15Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 15;
  static constexpr std::int32_t FRIDGES = 3;
  // Drink i is item ITEM_TAPIOKA + i: 38 peach, 39 coffee, 40 matcha.
  static constexpr std::int32_t ITEM_TAPIOKA = 38;
  static constexpr std::int32_t ITEM_PEACH = 38;
  static constexpr std::int32_t ITEM_COFFEE = 39;
  static constexpr std::int32_t ITEM_MATCHA = 40;
  // Event codes: the pink man (tap and drop target), fridge i at 1 + i, drink i at 4 + i.
  static constexpr std::int32_t EVENT_PINKMAN = 0;
  static constexpr std::int32_t EVENT_FRIDGE = 1;
  static constexpr std::int32_t EVENT_DRINK = 4;
  // Seconds from the return to the clear or the miss screen.
  static constexpr float CLEAR_TIME = 4.0f;
  static constexpr float GAMEOVER_TIME = 4.0f;

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    std::int32_t check = 0;        // 0 after init; 1 once the first process has looked for a duel result
    std::int32_t obj_pinkman = 0;  // 0 standing in the way; 1 beaten (the duel won); 2 triumphant (lost)
    std::array<std::int32_t, FRIDGES> obj_reizouko{};  // fridge i: 0 closed, 1 open
    std::array<std::int32_t, FRIDGES> obj_tapioka{};   // drink i: 0 out of sight, 1 in its open fridge, 2 taken
    std::int32_t param1 = 0;       // 1 once the peach has been given
    std::int32_t param2 = 0;       // 1 once the coffee has been given (0 again when the matcha is)
    std::int32_t param3 = 0;       // 1 once the matcha has been given (0 again when the coffee is)
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 15 init...", every field to 0.
  void init() override;
  // The fridges with their targets (1 to 3), the drinks with theirs (4 to 6) and the pink man with
  // his speech bubbles. Target 0, on the pink man, stays as the template has it.
  void updateObj() override;
  // The first call after init only takes the duel's result (sub param 0) and clears sub params 0
  // to 3; every later call is the common tap and drop phases.
  void process() override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

 protected:
  Links& links() override;
  // Event 0 leaves for the duel with the choices; 1 to 3 open a fridge; 4 to 6 take its drink.
  void tapRules(std::int32_t e) override;
  // A drink dropped on the pink man (event 0) before the duel is given to him.
  void dropRules(std::int32_t t, std::int32_t item) override;

 private:
  // The duel's outcome read back once: the beaten or the triumphant pink man and the timer.
  void takeDuelResult();
};

}  // namespace escape
