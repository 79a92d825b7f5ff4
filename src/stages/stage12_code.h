#pragma once
// Stage 12: three doors. A bear waits behind each side door: opening either drops the hero on his
// backside and misses. The yakuza blocks the middle door until he is paid off with the 10,000-yen
// note from the chest (item 32); he walks out through it, and a bear lurks behind it in turn until
// the honey from the fridge (item 8), set in the doorway, lures it away. Then the hero runs out
// through the middle door. Tapping the middle door while the bear still lurks misses too.
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage12Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 12;
  static constexpr std::int32_t ITEM_HATIMITSU = 8;  // the honey, "ハチミツ"
  static constexpr std::int32_t ITEM_ITIMAN = 32;    // the note, "一万円札"
  static constexpr float GAMEOVER_TIME = 2.0f;       // seconds from a losing tap to the miss screen
  static constexpr float CLEAR_TIME = 4.0f;          // seconds from the escape tap to the clear screen
  static constexpr float ITIMAN_WAIT = 3.0f;         // input held while the yakuza walks out
  static constexpr float HATIMITSU_WAIT = 5.0f;      // input held while the bear takes the honey

  // The middle door's states (obj_center).
  enum Center : std::int32_t {
    CENTER_YAKUZA = 0,     // closed, the yakuza in front of it
    CENTER_WALKING = 1,    // open, the yakuza walking out through it
    CENTER_LURKING = 2,    // open and empty, a bear lurking behind it
    CENTER_KUMA = 3,       // the bear out, the hero fallen (miss)
    CENTER_HATIMITSU = 4,  // honey in the doorway, the bear's paw reaching for it
    CENTER_CLEAR = 5,      // open and clear
    CENTER_RUNNING = 6,    // the hero running out
    CENTER_GONE = 7,       // the hero gone
  };

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    std::int32_t obj_side_door_left = 0;   // 0: closed; 1: opened (bear and fallen hero shown)
    std::int32_t obj_side_door_right = 0;  // the same for the right side door
    std::int32_t obj_reizouko = 0;         // the fridge; 0: closed; 1: open
    std::int32_t obj_hatimistu = 0;        // the honey; 0: out of sight; 1: in the open fridge; 2: taken
    std::int32_t obj_tansu = 0;            // the chest; 0: closed; 1: open
    std::int32_t obj_itiman = 0;           // the note; 0: out of sight; 1: in the open chest; 2: taken
    std::int32_t obj_center = 0;           // the middle door, one of Center
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 12 init...", the seven fields to 0, then updateObj.
  void init() override;
  // The side doors (targets 0, 1), the fridge (2) and honey (3), the chest (4) and note (5), and
  // the middle door's objects (door 6, yakuza 7) by obj_center; a value outside 0 to 7 leaves them.
  void updateObj() override;
  // The delayed-call targets below, by name.
  std::span<const Method> methods() const override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // 1.5 s after the note is given: the yakuza is gone, the doorway empty with the bear behind it.
  void invoke_obj_center_to_2();
  // 5 s after the honey is put down: the bear has gone, the doorway is clear.
  void invoke_obj_center_to_5();
  // 2 s after the escape tap: the hero is out.
  void invoke_obj_center_to_7();

 protected:
  // This class's Statics.
  Links& links() override;
  // 2 s after the honey is put down the bear has taken it (obj_center stays 4): its step hides
  // "hatimitsu_on".
  std::span<const SceneStep> sceneSteps() const override;
  // 0 and 1 open a side door (a miss), 2 opens the fridge, 3 takes the honey, 4 opens the chest,
  // 5 takes the note, 6 is the middle door (a miss while the bear lurks, the escape once clear).
  void tapRules(std::int32_t e) override;
  // The honey (8) on the middle door (6) while the bear lurks; the note (32) on the yakuza (7).
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
