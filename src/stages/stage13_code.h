#pragma once
// Stage 13: three flags, two lazing policemen and the hero on a station platform. A flag waved by
// the hero brings a vehicle: the red flag (item 33) or the one taken from "hata_yellow" (item 34)
// stops a train; the one taken from "hata_blue" (item 35) stops a car whose driver, the
// tailgater, gets out angry. Both policemen (items 36, 37) set on the driver send him off in his
// car; only then does a called train arrive empty, and tapping its door lets the hero run aboard.
// A train called before that opens its door on the yakuza (red) or the landlord (item 34), the
// hero falls on his backside, and the stage is missed.
#include <cstdint>

#include "play/stage_script.h"

namespace escape {

class World;

class Stage13Code : public StageScript {
 public:
  static constexpr std::int32_t STAGE = 13;
  static constexpr std::int32_t ITEM_HATA_RED = 33;     // "赤旗", from "hata_red": calls the train
  static constexpr std::int32_t ITEM_HATA_YELLOW = 34;  // "青旗", from "hata_yellow": calls the train
  static constexpr std::int32_t ITEM_HATA_BLUE = 35;    // "黄旗", from "hata_blue": calls the car
  static constexpr std::int32_t ITEM_KEIKAN0 = 36;      // "さぼりポリス", from "keikan_front0"
  static constexpr std::int32_t ITEM_KEIKAN1 = 37;      // "さぼりポリス", from "keikan_front1"
  static constexpr float CLEAR_TIME = 7.0f;             // seconds from the door tap to the clear screen
  static constexpr float GAMEOVER_TIME = 2.0f;          // seconds from the losing door tap to the miss screen
  static constexpr float CAR_WAIT = 4.5f;               // input held while the car pulls in
  static constexpr float DRIVER_WAIT = 4.5f;            // input held while the driver leaves
  static constexpr float TRAIN_WAIT = 8.0f;             // input held while the train pulls in
  // The path below "anim/base/obj/" of the standing train's doors (TRAIN).
  static constexpr const char* TRAIN = "anim_train_in/base/anim_train_updown_loop/base/";

  // Class-level state: one copy per world; init resets it.
  struct Statics : Links {
    // 0: the flag still lies in the room; 1: taken.
    std::int32_t obj_hata_red = 0;
    std::int32_t obj_hata_yellow = 0;
    std::int32_t obj_hata_blue = 0;
    // 1 while the hero waves that flag; at most one of the three is 1.
    std::int32_t obj_man_nobori_red = 0;
    std::int32_t obj_man_nobori_yellow = 0;
    std::int32_t obj_man_nobori_blue = 0;
    std::int32_t obj_train_door = 0;  // 1 from the moment a train has been called: the door is a target
    // 0: the policeman still stands in the room; 1: taken.
    std::int32_t obj_keikan0 = 0;
    std::int32_t obj_keikan1 = 0;
    std::int32_t obj_aorikun = 0;      // the driver: 0 absent, 1 angry (drop target), 2 flustered, 3 backing off, 4 gone
    std::int32_t keikan_on_count = 0;  // policemen set on the driver, 0 to 2
  };
  static Statics& statics(World& w);

  // From PlayCode::setStage: logs "stage 13 init...", every field to 0, the six scene objects
  // hidden (the hero's run and fall, the train and the car coming and going), then updateObj.
  void init() override;
  // The flags (targets 0, 1, 2), the hero (3) or his waving, the train door (4), the policemen (5,
  // 6), the driver (7) by obj_aorikun and the wrestling policemen by keikan_on_count. It never
  // touches the six objects init hides.
  void updateObj() override;
  // The delayed-call targets below, by name (invoke_to_left and invoke_to_right first).
  std::span<const Method> methods() const override;
  // The fields above, for the stage checker.
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // The standing train's doors: closed, or open (on the yakuza, the landlord or nobody).
  void train_in_close();
  void train_in_open();
  void train_in_yakuza();
  void train_in_ooya();
  void train_in_hide_yakuza_and_ooya();
  // The driver's steps: angry, flustered, backing off, gone.
  void invoke_aorikun_to_1();
  void invoke_aorikun_to_2();
  void invoke_aorikun_to_3();
  void invoke_aorikun_to_4();

 protected:
  // This class's Statics.
  Links& links() override;
  // 0, 1, 2 take a flag, 5 and 6 a policeman, 4 is the train door (the escape or the miss); 3,
  // the hero, only refreshes.
  void tapRules(std::int32_t e) override;
  // The policemen (36, 37) on the driver (7); a flag (33, 34, 35) on the hero (3) while he waves none.
  void dropRules(std::int32_t t, std::int32_t item) override;

 private:
  // Sets obj_aorikun to value, then updateObj.
  void setAorikun(std::int32_t value);
  // A flag that calls the train has just been raised: the view turns right and the train pulls in.
  void callTrain();
  // The door of the called train, with inside the passenger of a train called too early.
  void openTrainDoor(const char* passenger);
};

}  // namespace escape
