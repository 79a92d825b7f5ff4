/*
 * Plays a room with two side doors and a middle door, the latter a single state machine,
 * obj_center, drawn from a table with one column per state. The way out has a fixed order:
 * ITEM_ITIMAN dropped on event 7, a delayed change to CENTER_LURKING, ITEM_HATIMITSU dropped on
 * event 6, a delayed change to CENTER_CLEAR, then a tap on event 6. Each step tests for the state
 * the one before it leaves, so none can be skipped. The two items come from containers with fields
 * of their own and can be collected in either order.
 */
#include "stages/stage12_code.h"

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

namespace {

// Visibility of the middle door's objects in each of obj_center's states 0 to 7.
struct CenterRow {
  const char* name;
  bool shown[8];
};
// Read a column downwards to get one state: in state 4 the door is open, hatimitsu_on and
// anim_kuma_hand show, and event 6 is live. Event 7 is live only in state 0, and both events are
// off from state 6. A new state needs a longer array and one more entry in each row.
constexpr CenterRow kCenterRows[] = {
    {"door_open", {false, true, true, true, true, true, true, true}},
    {"door_close", {true, false, false, false, false, false, false, false}},
    {"hatimitsu_on", {false, false, false, false, true, false, false, false}},
    {"anim_kuma_hand", {false, false, false, false, true, false, false, false}},
    {"yakuza_front", {true, false, false, false, false, false, false, false}},
    {"yakuza_walk_door", {false, true, false, false, false, false, false, false}},
    {"anim_man_run_loop", {false, false, false, false, false, false, true, false}},
    {"kuma_front_center", {false, false, false, true, false, false, false, false}},
    {"anim_man_sirimoti_loop_center", {false, false, false, true, false, false, false, false}},
    {"INPUT_BUTTON_EVENT_6", {true, true, true, true, true, true, false, false}},
    {"INPUT_BUTTON_EVENT_7", {true, false, false, false, false, false, false, false}},
};

}  // namespace

Stage12Code::Statics& Stage12Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage12Code::links() { return statics(world()); }

std::span<const StageScript::SceneStep> Stage12Code::sceneSteps() const {
  // dropRules queues this for 2 s after the drop. It hides the object without changing obj_center,
  // and the table still shows hatimitsu_on in state 4, so an updateObj call before the change at 5
  // s would bring it back.
  static constexpr SceneStep steps[] = {{"invoke_obj_hatimitsu_off", "hatimitsu_on", false}};
  return steps;
}

std::span<const Method> Stage12Code::methods() const {
  // The names must match the strings that tapRules and dropRules pass to after.
  static constexpr Method table[] = {
      ESCAPE_METHOD(Stage12Code, invoke_obj_center_to_2),
      ESCAPE_METHOD(Stage12Code, invoke_obj_center_to_5),
      ESCAPE_METHOD(Stage12Code, invoke_obj_center_to_7),
  };
  return table;
}

void Stage12Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_side_door_left = 0;
  s.obj_side_door_right = 0;
  s.obj_reizouko = 0;
  s.obj_hatimistu = 0;
  s.obj_tansu = 0;
  s.obj_itiman = 0;
  // No scene object is hidden separately here, because updateObj covers them: in the first state
  // the table turns off anim_man_run_loop, anim_kuma_hand and the other later scenes.
  s.obj_center = CENTER_YAKUZA;
  updateObj();
}

void Stage12Code::updateObj() {
  Statics& s = statics(world());
  const bool left = s.obj_side_door_left != 0;
  showObj("door_side_open_left", left);
  showObj("kuma_front_left", left);
  showObj("anim_man_sirimoti_loop_left", left);
  showObj("door_side_close_left", !left);
  showObj("INPUT_BUTTON_EVENT_0", !left);

  const bool right = s.obj_side_door_right != 0;
  showObj("door_side_open_right", right);
  showObj("kuma_front_right", right);
  showObj("anim_man_sirimoti_loop_right", right);
  showObj("door_side_close_right", !right);
  showObj("INPUT_BUTTON_EVENT_1", !right);

  const bool fridgeClosed = s.obj_reizouko == 0;
  showObj("reizouko_close", fridgeClosed);
  showObj("INPUT_BUTTON_EVENT_2", fridgeClosed);
  showObj("reizouko_open", !fridgeClosed);
  // The item shows only at 1: at 0 its container is still closed, and at 2 it has been taken while
  // the container stays open. The chest below works the same way.
  showObj("hatimitsu", s.obj_hatimistu == 1);
  showObj("INPUT_BUTTON_EVENT_3", s.obj_hatimistu == 1);

  const bool chestClosed = s.obj_tansu == 0;
  showObj("tansu_close", chestClosed);
  showObj("INPUT_BUTTON_EVENT_4", chestClosed);
  showObj("tansu_open", !chestClosed);
  showObj("itiman", s.obj_itiman == 1);
  showObj("INPUT_BUTTON_EVENT_5", s.obj_itiman == 1);

  // obj_center is about to index shown, which has eight entries, so a value outside the states
  // must return first.
  if (s.obj_center < CENTER_YAKUZA || s.obj_center > CENTER_GONE) return;
  for (const CenterRow& row : kCenterRows) showObj(row.name, row.shown[s.obj_center]);
}

void Stage12Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  switch (e) {
    case 0:
      // Either side door starts the game-over timer, however much has been solved; once the door
      // is open, updateObj turns its tap target off.
      s.obj_side_door_left = 1;
      playCode()->setGameoverTimer(GAMEOVER_TIME);
      break;
    case 1:
      s.obj_side_door_right = 1;
      playCode()->setGameoverTimer(GAMEOVER_TIME);
      break;
    case 2:
      if (s.obj_reizouko == 0) {
        // Both fields move together and only on the first tap, so a repeated tap cannot restore an
        // item already taken (2).
        s.obj_reizouko = 1;
        s.obj_hatimistu = 1;
      }
      break;
    case 3:
      if (s.obj_hatimistu == 1) {
        s.obj_hatimistu = 2;
        giveItem(ITEM_HATIMITSU);
      }
      break;
    case 4:
      if (s.obj_tansu == 0) {
        s.obj_tansu = 1;
        s.obj_itiman = 1;
      }
      break;
    case 5:
      if (s.obj_itiman == 1) {
        s.obj_itiman = 2;
        giveItem(ITEM_ITIMAN);
      }
      break;
    case 6:
      // Two tests in turn: the lurking bear catches the hero; the clear doorway lets him out.
      if (s.obj_center == CENTER_LURKING) {
        // The new state also makes the next test false, so one tap cannot both lose and escape.
        // Only init leads out of CENTER_KUMA.
        s.obj_center = CENTER_KUMA;
        playCode()->setGameoverTimer(GAMEOVER_TIME);
      }
      if (s.obj_center == CENTER_CLEAR) {
        s.obj_center = CENTER_RUNNING;
        // After 2 s the last state hides anim_man_run_loop, leaving door_open as the only table
        // object in sight.
        after(2, "invoke_obj_center_to_7");
        playCode()->setClearTimer(CLEAR_TIME);
      }
      break;
    default:
      break;
  }
}

void Stage12Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  // removeItem runs only once both the match and the state test have passed, so an item tried too
  // early is not used up.
  if (dropMatches(t, item, 6, ITEM_HATIMITSU) && s.obj_center == CENTER_LURKING) {
    playCode()->removeItem(ITEM_HATIMITSU);
    s.obj_center = CENTER_HATIMITSU;
    after(2, "invoke_obj_hatimitsu_off");
    after(5, "invoke_obj_center_to_5");
    playCode()->setWaitTimer(HATIMITSU_WAIT);
  } else if (dropMatches(t, item, 7, ITEM_ITIMAN) && s.obj_center == CENTER_YAKUZA) {
    playCode()->removeItem(ITEM_ITIMAN);
    s.obj_center = CENTER_WALKING;
    // During these 1.5 s neither a tap nor a drop on event 6 has any effect, since both wait for a
    // later state.
    after(1.5f, "invoke_obj_center_to_2");
    playCode()->setWaitTimer(ITIMAN_WAIT);
  }
}

void Stage12Code::invoke_obj_center_to_2() {
  // This runs from a timer and not from a tap, so it redraws by itself; otherwise the doorway
  // would keep showing the previous state.
  statics(world()).obj_center = CENTER_LURKING;
  updateObj();
}


void Stage12Code::invoke_obj_center_to_5() {
  // From here a tap on event 6 lets the hero out, where in CENTER_LURKING the same tap would have
  // lost.
  statics(world()).obj_center = CENTER_CLEAR;
  updateObj();
}

void Stage12Code::invoke_obj_center_to_7() {
  statics(world()).obj_center = CENTER_GONE;
  updateObj();
}

}  // namespace escape
