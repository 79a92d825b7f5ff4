#pragma once
// Stage 9, on the station platform: the yakuza and the landlord fight on the left page, a
// policeman idles in the centre beside the hero, and the train comes in on the right page. Take
// the flag (item 20) and the pistol (item 21); hand the pistol to the policeman, who runs over and
// rampages until the fighters run off; then wave the flag (drop it on the hero): the train pulls
// in, opens its doors, and a tap on its door lets the hero board. Touching the fight, by a tap or
// by dropping either item on it, turns the fighters on the hero: the losing move. Waving the flag
// before the fight is over sends the policeman away and leaves the train without a door to tap.
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage9Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 9;
  static constexpr std::int32_t ITEM_HATA = 20;    // the flag, "旗"
  static constexpr std::int32_t ITEM_PISTOL = 21;  // the pistol, "ピストル"
  static constexpr float CLEAR_TIME = 7.0f;        // seconds from the door tap to the clear screen
  static constexpr float GAMEOVER_TIME = 3.0f;     // seconds from touching the fight to the miss screen
  static constexpr float POLICE_WAIT = 6.0f;       // input held while the policeman breaks the fight up
  static constexpr float TRAIN_WAIT = 8.0f;        // input held while the train comes in and opens
  // The train's two door pictures, below "anim_train_in".
  static constexpr const char* TRAIN = "anim_train_in/base/anim_train_updown_loop/base/";

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    std::int32_t obj_hata = 0;        // flag: 0 lies on the platform; 1 taken
    std::int32_t obj_pistol = 0;      // pistol: 0 lies on the platform; 1 taken
    std::int32_t obj_keikan = 0;      // policeman: 0 stands idle; 1 gone (sent off, or sent away by the train)
    std::int32_t obj_man_nobori = 0;  // hero: 0 looks about; 1 waves the flag
    std::int32_t obj_kenka = 0;       // fight: 0 goes on; 1 the fighters turned on the hero; 2 over
    std::int32_t obj_train_door = 0;  // 1 once the train was called after the fight: the door is a target
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 9 init...", the six flags to 0, the seven scenes hidden.
  void init() override;
  // The flag (target 0), the pistol (1), the policeman (2), the hero (4) and his waving, the fight
  // (3) and the train door's target (5).
  void updateObj() override;
  // The delayed-call targets below, by name.
  std::span<const Method> methods() const override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // 4 s into the policeman's scene after the pistol: obj_kenka to 2 (the fight is over), then
  // updateObj.
  void invoke_kenka_to_2();
  // The train after the flag pulls in at 3 s with its doors shut and opens them at 8 s.
  void train_in_close();
  void train_in_open();

 protected:
  // This class's Statics.
  Links& links() override;
  // 0 takes the flag, 1 the pistol, 3 touches the fight (the miss), 5 boards the train; 2 and 4
  // only refresh.
  void tapRules(std::int32_t e) override;
  // The pistol on the policeman (2) ends the fight; either item on the fight (3) is the miss; the
  // flag on the hero (4) calls the train.
  void dropRules(std::int32_t t, std::int32_t item) override;
};

}  // namespace escape
