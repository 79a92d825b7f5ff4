/*
 * Runs the platform room from integer fields in Statics: taps and drops change them, updateObj
 * turns them into shown or hidden objects, and later steps are queued by method name through
 * after. A raised flag starts one of two routes. The train route arms the door, whose tap
 * openTrainDoor decides; the car route brings the driver, on whom the policemen are dropped.
 * keikan_on_count joins the two: the door tap wins only once it is 2, so the car route has to be
 * finished before a train is called.
 */
#include "stages/stage13_code.h"

#include <string>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage13Code::Statics& Stage13Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage13Code::links() { return statics(world()); }

// Binds the names passed to after to this class's methods, so a renamed method must change here
// and in the strings that queue it. The table is static because the returned span only points at
// it.
std::span<const Method> Stage13Code::methods() const {
  static constexpr Method table[] = {
      ESCAPE_METHOD(Stage13Code, invoke_to_left),
      ESCAPE_METHOD(Stage13Code, invoke_to_right),
      ESCAPE_METHOD(Stage13Code, train_in_close),
      ESCAPE_METHOD(Stage13Code, train_in_open),
      ESCAPE_METHOD(Stage13Code, train_in_yakuza),
      ESCAPE_METHOD(Stage13Code, train_in_ooya),
      ESCAPE_METHOD(Stage13Code, train_in_hide_yakuza_and_ooya),
      ESCAPE_METHOD(Stage13Code, invoke_aorikun_to_1),
      ESCAPE_METHOD(Stage13Code, invoke_aorikun_to_2),
      ESCAPE_METHOD(Stage13Code, invoke_aorikun_to_3),
      ESCAPE_METHOD(Stage13Code, invoke_aorikun_to_4),
  };
  return table;
}

void Stage13Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_hata_red = 0;
  s.obj_hata_yellow = 0;
  s.obj_hata_blue = 0;
  s.obj_man_nobori_red = 0;
  s.obj_man_nobori_yellow = 0;
  s.obj_man_nobori_blue = 0;
  s.obj_train_door = 0;
  s.obj_keikan0 = 0;
  s.obj_keikan1 = 0;
  s.obj_aorikun = 0;
  s.keikan_on_count = 0;
  // updateObj derives none of these six from a field, so a scene left showing, such as the fall
  // after a miss, would stay visible in a new attempt if it were not hidden here.
  showObj("anim_man_run_loop", false);
  showObj("anim_man_sirimoti_loop", false);
  showObj("anim_train_in", false);
  showObj("anim_train_out", false);
  showObj("anim_car_in", false);
  showObj("anim_car_out", false);
  updateObj();
}

void Stage13Code::updateObj() {
  Statics& s = statics(world());
  showObj("hata_red", s.obj_hata_red == 0);
  showObj("INPUT_BUTTON_EVENT_0", s.obj_hata_red == 0);
  showObj("hata_yellow", s.obj_hata_yellow == 0);
  showObj("INPUT_BUTTON_EVENT_1", s.obj_hata_yellow == 0);
  showObj("hata_blue", s.obj_hata_blue == 0);
  showObj("INPUT_BUTTON_EVENT_2", s.obj_hata_blue == 0);

  // Any raised flag swaps the idle hero for a waving one and removes target 3 with him, so a
  // second flag has nowhere to land until the first is lowered.
  const bool waving = s.obj_man_nobori_red != 0 || s.obj_man_nobori_yellow != 0 || s.obj_man_nobori_blue != 0;
  showObj("man_kyoro", !waving);
  showObj("INPUT_BUTTON_EVENT_3", !waving);
  showObj("anim_man_nobori_loop_red", s.obj_man_nobori_red != 0);
  showObj("anim_man_nobori_loop_yellow", s.obj_man_nobori_yellow != 0);
  showObj("anim_man_nobori_loop_blue", s.obj_man_nobori_blue != 0);

  showObj("INPUT_BUTTON_EVENT_4", s.obj_train_door != 0);
  showObj("keikan_front0", s.obj_keikan0 == 0);
  showObj("INPUT_BUTTON_EVENT_5", s.obj_keikan0 == 0);
  showObj("keikan_front1", s.obj_keikan1 == 0);
  showObj("INPUT_BUTTON_EVENT_6", s.obj_keikan1 == 0);

  // Values 0 and 4 both hide every driver picture; target 7 exists only at 1, so he accepts drops
  // only while angry. A value out of range leaves the objects as they were.
  if (s.obj_aorikun >= 0 && s.obj_aorikun <= 4) {
    showObj("anim_aorikun_angry", s.obj_aorikun == 1);
    showObj("aorikun_aseri", s.obj_aorikun == 2);
    showObj("aorikun_back", s.obj_aorikun == 3);
    showObj("INPUT_BUTTON_EVENT_7", s.obj_aorikun == 1);
  }
  // One policeman shows loop0 alone, two show both loops, whichever of the two was dropped first.
  if (s.keikan_on_count >= 0 && s.keikan_on_count <= 2) {
    showObj("anim_keikan_abareru_loop0", s.keikan_on_count >= 1);
    showObj("anim_keikan_abareru_loop1", s.keikan_on_count == 2);
  }
}

void Stage13Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  switch (e) {
    case 0:
      if (s.obj_hata_red == 0) {
        s.obj_hata_red = 1;
        giveItem(ITEM_HATA_RED);
      }
      break;
    case 1:
      if (s.obj_hata_yellow == 0) {
        s.obj_hata_yellow = 1;
        giveItem(ITEM_HATA_YELLOW);
      }
      break;
    case 2:
      if (s.obj_hata_blue == 0) {
        s.obj_hata_blue = 1;
        giveItem(ITEM_HATA_BLUE);
      }
      break;
    case 4:
      // Only callTrain sets this field, right after a red or yellow flag goes up, and no more than
      // one flag is up at a time, so exactly one of the two calls below runs.
      if (s.obj_train_door != 1) break;
      if (s.obj_man_nobori_red == 1) openTrainDoor("train_in_yakuza");
      if (s.obj_man_nobori_yellow == 1) openTrainDoor("train_in_ooya");
      break;
    case 5:
      if (s.obj_keikan0 == 0) {
        s.obj_keikan0 = 1;
        giveItem(ITEM_KEIKAN0);
      }
      break;
    case 6:
      if (s.obj_keikan1 == 0) {
        s.obj_keikan1 = 1;
        giveItem(ITEM_KEIKAN1);
      }
      break;
    default:  // 3, the hero, and codes without a rule: the refresh alone
      break;
  }
}

// The passenger name is used only in the losing branch; with both policemen on the driver, the
// same tap empties the train and wins.
void Stage13Code::openTrainDoor(const char* passenger) {
  Statics& s = statics(world());
  if (s.keikan_on_count == 2) {
    // The driver has gone: an empty train, and the hero runs aboard.
    after(0, "train_in_hide_yakuza_and_ooya");
    after(0, "train_in_open");
    after(0, "invoke_show_anim_man_run_loop");
    // At 2 s the running hero disappears and the arriving train is swapped for the departing one,
    // which leaves 5 of the 7 seconds of CLEAR_TIME for the departure.
    after(2, "invoke_hide_anim_man_run_loop");
    after(2, "invoke_show_anim_train_out");
    after(2, "invoke_hide_anim_train_in");
    playCode()->setClearTimer(CLEAR_TIME);
  } else {
    showObj("anim_man_sirimoti_loop", true);
    after(0, "train_in_open");
    after(0, passenger);
    playCode()->setGameoverTimer(GAMEOVER_TIME);
  }
}

void Stage13Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  // Once the count is 2 the departure is already queued; a further drop on the driver must not
  // queue it again or push the count past 2.
  if (t == 7 && s.keikan_on_count != 2) {
    if (dropMatches(t, item, 7, ITEM_KEIKAN0)) {
      playCode()->removeItem(ITEM_KEIKAN0);
      s.keikan_on_count += 1;
    }
    if (dropMatches(t, item, 7, ITEM_KEIKAN1)) {
      playCode()->removeItem(ITEM_KEIKAN1);
      s.keikan_on_count += 1;
    }
    // Lowering the flags makes noFlag true again; without that the blue flag would stay up and no
    // train could be called. The driver is flustered at once, backs off at 1.5 s and is gone at 3
    // s, when the departing car replaces the standing one. That car is hidden at 4.5 s, just as
    // DRIVER_WAIT ends.
    if (s.keikan_on_count == 2) {
      // Both policemen on him: the driver panics, backs off and drives away.
      s.obj_man_nobori_red = 0;
      s.obj_man_nobori_yellow = 0;
      s.obj_man_nobori_blue = 0;
      after(0, "invoke_aorikun_to_2");
      after(1.5f, "invoke_aorikun_to_3");
      after(3, "invoke_aorikun_to_4");
      after(3, "invoke_hide_anim_car_in");
      after(3, "invoke_show_anim_car_out");
      after(4.5f, "invoke_hide_anim_car_out");
      playCode()->setWaitTimer(DRIVER_WAIT);
    }
  } else if (t == 3) {
    // Evaluated afresh before each test, so a flag raised by one block shuts out the blocks after
    // it.
    auto noFlag = [&s] {
      return s.obj_man_nobori_red == 0 && s.obj_man_nobori_yellow == 0 && s.obj_man_nobori_blue == 0;
    };
    if (noFlag() && dropMatches(t, item, 3, ITEM_HATA_RED)) {
      playCode()->removeItem(ITEM_HATA_RED);
      s.obj_man_nobori_red = 1;
      callTrain();
    }
    if (noFlag() && dropMatches(t, item, 3, ITEM_HATA_YELLOW)) {
      playCode()->removeItem(ITEM_HATA_YELLOW);
      s.obj_man_nobori_yellow = 1;
      callTrain();
    }
    // Leaves obj_train_door alone, since a car is coming and the door must not become a target.
    // The driver turns angry at 4.5 s, the moment CAR_WAIT gives input back.
    if (noFlag() && dropMatches(t, item, 3, ITEM_HATA_BLUE)) {
      playCode()->removeItem(ITEM_HATA_BLUE);
      s.obj_man_nobori_blue = 1;
      after(2, "invoke_to_right");
      after(3, "invoke_show_anim_car_in");
      after(4.5f, "invoke_aorikun_to_1");
      playCode()->setWaitTimer(CAR_WAIT);
    }
  }
}

// The door becomes a target at once, but the 8 s input hold keeps it from being tapped before the
// train, shown at 3 s, has pulled in.
void Stage13Code::callTrain() {
  statics(world()).obj_train_door = 1;
  after(2, "invoke_to_right");
  after(3, "invoke_show_anim_train_in");
  after(3, "train_in_close");
  playCode()->setWaitTimer(TRAIN_WAIT);
}

// Reached from delayed calls rather than from a tap or drop, so it refreshes the objects itself.
void Stage13Code::setAorikun(std::int32_t value) {
  statics(world()).obj_aorikun = value;
  updateObj();
}


void Stage13Code::train_in_close() {
  showObj(std::string(TRAIN) + "train_close", true);
  showObj(std::string(TRAIN) + "train_open", false);
}

void Stage13Code::train_in_open() {
  showObj(std::string(TRAIN) + "train_close", false);
  showObj(std::string(TRAIN) + "train_open", true);
}

// Each passenger method sets both figures, so an earlier choice cannot linger beside the new one.
void Stage13Code::train_in_yakuza() {
  showObj(std::string(TRAIN) + "train_open/in_yakuza", true);
  showObj(std::string(TRAIN) + "train_open/in_ooya", false);
}

void Stage13Code::train_in_ooya() {
  showObj(std::string(TRAIN) + "train_open/in_yakuza", false);
  showObj(std::string(TRAIN) + "train_open/in_ooya", true);
}

void Stage13Code::train_in_hide_yakuza_and_ooya() {
  showObj(std::string(TRAIN) + "train_open/in_yakuza", false);
  showObj(std::string(TRAIN) + "train_open/in_ooya", false);
}

void Stage13Code::invoke_aorikun_to_1() { setAorikun(1); }
void Stage13Code::invoke_aorikun_to_2() { setAorikun(2); }
void Stage13Code::invoke_aorikun_to_3() { setAorikun(3); }
void Stage13Code::invoke_aorikun_to_4() { setAorikun(4); }

}  // namespace escape
