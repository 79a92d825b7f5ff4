#pragma once
// Stage 5: three pipes (dokan), each plugged by a pickling stone, and three raised floor boards.
// Tap each pipe to take its stone (items 9, 10, 11), weigh each board down with one: the middle
// pipe turns red. The hero crawls into the red pipe, the room turns a page to the right, and he
// climbs out of a pipe there; the yakuza runs in too late. Crawling into any other open pipe, or
// into the middle one before it is red, gets him stuck with his legs showing: the losing move.
#include <array>
#include <cstdint>
#include <string>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage5Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 5;
  static constexpr std::int32_t PIPES = 3;
  static constexpr std::int32_t BOARDS = 3;
  static constexpr std::int32_t ITEM_STONE = 9;    // pipe i gives item 9 + i, "漬物石"; any stone fits any board
  static constexpr std::int32_t RED_PIPE = 1;      // the middle pipe, the only way out
  static constexpr std::int32_t FIRST_BOARD = 3;   // board j is tap target 3 + j (a drop target only)
  static constexpr float CLEAR_TIME = 8.0f;        // seconds from the escape tap to the clear screen
  static constexpr float GAMEOVER_TIME = 7.0f;     // seconds from the losing tap to the miss screen

  // Class-level state: one copy per world; init refills it.
  struct Statics : Links {
    // Per pipe; 0: plugged by its stone, tappable; 1: open, tappable; 2: the hero is stuck in it.
    std::array<std::int32_t, PIPES> obj_dokan{};
    // Per board; 0: raised, a drop target; 1: weighed down by a stone.
    std::array<std::int32_t, BOARDS> obj_floor{};
    // 0: the middle pipe is plain; 1: it is red, every board is down.
    std::int32_t obj_dokan_red = 0;
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 5 init...", every pipe, board and the red flag to 0, the
  // six scene objects hidden.
  void init() override;
  // The pipes (stone, legs, tap target 0 to 2), the boards (raised, lowered, tap target 3 to 5)
  // and the red pipe, in that order.
  void updateObj() override;
  // The delayed-call targets below, by name.
  std::span<const Method> methods() const override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // 2 s after the hero crawled into pipe 0, 1 or 2: the crawl hidden; the pipe holds him stuck
  // (2), except the red pipe of the escape.
  void invoke_hide_anim_man_osiri_loop0();
  void invoke_hide_anim_man_osiri_loop1();
  void invoke_hide_anim_man_osiri_loop2();

 protected:
  // This class's Statics.
  Links& links() override;
  // Events 0 to 2, pipe i: take its stone, or crawl in (escape or stuck).
  void tapRules(std::int32_t e) override;
  // A stone (9, 10 or 11) dropped on a raised board (events 3 to 5) weighs it down; after every
  // drop, the middle pipe turns red once all three boards are down.
  void dropRules(std::int32_t t, std::int32_t item) override;

 private:
  // The scene of a crawl into pipe i: the escape through the red pipe, or stuck in pipe i.
  void escapeScene();
  void stuckScene(std::int32_t i);
  // The hide call of pipe i: hides its crawl; the pipe holds him stuck unless the pipe is the red one.
  void hideCrawl(std::int32_t i);
};

}  // namespace escape
