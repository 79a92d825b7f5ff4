/*
 * Runs a room where a hammer from the desk breaks a wall crack to reach the key to the side door.
 * tapRules and dropRules change the fields directly, with no delayed calls, and updateObj draws
 * them. Opening crack A also puts the yakuza in state 1, so the key becomes reachable only after
 * he is down. Striking crack B, or touching the yakuza while he stands, starts the game-over timer
 * instead.
 */
#include "stages/stage14_code.h"

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage14Code::Statics& Stage14Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage14Code::links() { return statics(world()); }

void Stage14Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_desk = 0;
  s.obj_hibi_a = 0;
  s.obj_hibi_b = 0;
  s.obj_key = 0;
  s.obj_yakuza = 0;
  s.obj_door = 0;
  // Strikes on crack A so far; left over from an earlier run, they would make the wall break too
  // soon.
  s.count = 0;
  // The run has no field of its own, so updateObj would not hide it.
  showObj("anim_man_run_loop", false);
  updateObj();
}

void Stage14Code::updateObj() {
  Statics& s = statics(world());
  // Three steps: 0 closed, 1 open with the hammer inside, 2 open with the hammer taken. Another
  // value leaves the desk as it was drawn.
  switch (s.obj_desk) {
    case 0:
      showObj("desk_close", true);
      showObj("INPUT_BUTTON_EVENT_0", true);
      showObj("desk_open", false);
      showObj("kanazuti", false);
      showObj("INPUT_BUTTON_EVENT_1", false);
      break;
    case 1:
      showObj("desk_open", true);
      showObj("kanazuti", true);
      showObj("INPUT_BUTTON_EVENT_1", true);
      showObj("desk_close", false);
      showObj("INPUT_BUTTON_EVENT_0", false);
      break;
    case 2:
      showObj("desk_open", true);
      showObj("desk_close", false);
      showObj("kanazuti", false);
      showObj("INPUT_BUTTON_EVENT_0", false);
      showObj("INPUT_BUTTON_EVENT_1", false);
      break;
    default:
      break;
  }

  showObj("door_side_close", s.obj_door == 0);
  showObj("door_side_open", s.obj_door != 0);
  // Active in both door states: the closed door takes the key as a drop, the open one takes the
  // escape tap.
  showObj("INPUT_BUTTON_EVENT_5", true);

  showObj("hibiA/hibi_close", s.obj_hibi_a == 0);
  showObj("hibiA/hibi_open", s.obj_hibi_a != 0);
  // The key and its target sit in the hole: left as they are while the crack is closed.
  if (s.obj_hibi_a != 0) {
    showObj("hibiA/hibi_open/key", s.obj_key == 0);
    showObj("hibiA/hibi_open/INPUT_BUTTON_EVENT_6", s.obj_key == 0);
  }

  showObj("hibiB/hibi_close", s.obj_hibi_b == 0);
  showObj("hibiB/hibi_open", s.obj_hibi_b != 0);

  // 0 is standing and the only state with target 4 active, 1 is down, and 2 is the chase with the
  // hero fallen.
  if (s.obj_yakuza >= 0 && s.obj_yakuza <= 2) {
    showObj("yakuza_front", s.obj_yakuza == 0);
    showObj("yakuza_down", s.obj_yakuza == 1);
    showObj("INPUT_BUTTON_EVENT_4", s.obj_yakuza == 0);
    showObj("anim_yakuza_run_loop", s.obj_yakuza == 2);
    showObj("anim_man_sirimoti_loop2", s.obj_yakuza == 2);
  }
}

void Stage14Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  switch (e) {
    case 0:
      if (s.obj_desk == 0) s.obj_desk = 1;
      break;
    case 1:
      if (s.obj_desk == 1) {
        s.obj_desk = 2;
        giveItem(ITEM_KANAZUTI);
      }
      break;
    case 4:
      if (s.obj_yakuza == 0) {
        s.obj_yakuza = 2;
        playCode()->setGameoverTimer(GAMEOVER_TIME);
      }
      break;
    case 5:
      if (s.obj_door == 1) {
        showObj("anim_man_run_loop", true);
        playCode()->setClearTimer(CLEAR_TIME);
      }
      break;
    case 6:
      // The key needs the open crack and is given once, since obj_key then stays 1.
      if (s.obj_hibi_a == 1 && s.obj_key == 0) {
        s.obj_key = 1;
        giveItem(ITEM_KEY);
      }
      break;
    default:  // 2 and 3, the cracks, take only drops
      break;
  }
}

void Stage14Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  // The branches are exclusive, so one drop has at most one effect. After the crack opens, this
  // test fails and count stops rising.
  if (s.obj_hibi_a == 0 && dropMatches(t, item, 2, ITEM_KANAZUTI)) {
    // The hammer stays in the inventory: it strikes again.
    ++s.count;
    playCode()->setVibStageTimer(STRIKE_SHAKE);
    // The count goes up before the comparison, so strike number STRIKES itself opens the crack.
    if (s.count >= STRIKES) {
      s.obj_hibi_a = 1;
      s.obj_yakuza = 1;
    }
  } else if (s.obj_hibi_b == 0 && dropMatches(t, item, 3, ITEM_KANAZUTI)) {
    s.obj_hibi_b = 1;
    playCode()->setVibStageTimer(STRIKE_SHAKE);
    playCode()->setGameoverTimer(GAMEOVER_TIME);
  } else if (s.obj_yakuza == 0 && dropMatches(t, item, 4, ITEM_KANAZUTI)) {
    s.obj_yakuza = 2;
    playCode()->setGameoverTimer(GAMEOVER_TIME);
  } else if (s.obj_door == 0 && dropMatches(t, item, 5, ITEM_KEY)) {
    playCode()->removeItem(ITEM_KEY);
    s.obj_door = 1;
  }
}

}  // namespace escape
