/*
 * Runs the room on both sides of a duel that takes place in another hub state. init zeroes the
 * fields and draws the room; the first process call then reads the duel's outcome from the hub and
 * sets the pink man and a timer to match, and later calls go to the base class for taps and drops.
 * Drops record the handicaps in param1 to param3, and a tap on the pink man copies them to the hub
 * before leaving. The hub's sub params carry the data across, since init clears this class's own
 * fields.
 */
#include "stages/stage15_code.h"

#include <string>

#include "duel/game2_code.h"
#include "flow/main_process_code.h"
#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage15Code::Statics& Stage15Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage15Code::links() { return statics(world()); }

void Stage15Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.check = 0;
  s.obj_pinkman = 0;
  s.obj_reizouko.fill(0);
  s.obj_tapioka.fill(0);
  s.param1 = 0;
  s.param2 = 0;
  s.param3 = 0;
  updateObj();
}

void Stage15Code::updateObj() {
  Statics& s = statics(world());
  for (std::int32_t i = 0; i < FRIDGES; ++i) {
    const std::string n = std::to_string(i);
    const std::string target = "INPUT_BUTTON_EVENT_" + std::to_string(EVENT_FRIDGE + i);
    switch (s.obj_reizouko[static_cast<std::size_t>(i)]) {
      case 0:
        showObj("reizouko_open" + n, false);
        showObj("reizouko_close" + n, true);
        showObj(target, true);
        break;
      case 1:
        showObj("reizouko_open" + n, true);
        showObj("reizouko_close" + n, false);
        showObj(target, false);
        break;
      default:
        break;
    }
  }
  for (std::int32_t j = 0; j < FRIDGES; ++j) {
    // States 0 and 2 both hide the drink and its target. Drink 2, for example, answers to event 4
    // + 2 = 6.
    const bool standing = s.obj_tapioka[static_cast<std::size_t>(j)] == 1;
    showObj("tapioka" + std::to_string(j), standing);
    showObj("INPUT_BUTTON_EVENT_" + std::to_string(EVENT_DRINK + j), standing);
  }
  switch (s.obj_pinkman) {
    case 0:
      showObj("pinkman_front", true);
      showObj("pinkman_down", false);
      showObj("pinkman_front/pinkman_mes1", true);
      showObj("pinkman_front/pinkman_mes3", false);
      break;
    case 1:
      showObj("pinkman_front", false);
      showObj("pinkman_down", true);
      break;
    case 2:
      showObj("pinkman_front", true);
      showObj("pinkman_down", false);
      showObj("pinkman_front/pinkman_mes1", false);
      showObj("pinkman_front/pinkman_mes3", true);
      break;
    default:
      break;
  }
}

void Stage15Code::process() {
  Statics& s = statics(world());
  if (s.check != 0) {
    StageScript::process();
    return;
  }
  // Both links are tested again after start(): if either is still null, check stays 0 and the next
  // call tries again. takeDuelResult relies on this and dereferences them without a test.
  if (!s.mainProcessCode || !s.playCode) start();
  if (!s.mainProcessCode || !s.playCode) return;
  s.check = 1;
  takeDuelResult();
}

void Stage15Code::takeDuelResult() {
  Statics& s = statics(world());
  MainProcessCode& hub = *s.mainProcessCode;
  // Any result other than won or lost leaves the pink man at 0 and starts no timer, so the room is
  // open for play.
  const std::int32_t result = hub.getSubParams(Game2Code::PARAM_RESULT);
  if (result == Game2Code::RESULT_WON) {
    s.obj_pinkman = 1;
    updateObj();
    s.playCode->setClearTimer(CLEAR_TIME);
  } else if (result == Game2Code::RESULT_LOST) {
    s.obj_pinkman = 2;
    updateObj();
    s.playCode->setGameoverTimer(GAMEOVER_TIME);
  }
  // Consumed once: a later entry of the stage starts before the duel again.
  for (std::int32_t i : {Game2Code::PARAM_RESULT, Game2Code::PARAM_HALF_LIFE, Game2Code::PARAM_SLOW, Game2Code::PARAM_STEADY})
    hub.setSubParams(i, 0);
}

void Stage15Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  if (e == EVENT_PINKMAN) {
    MainProcessCode& hub = *s.mainProcessCode;
    hub.setSubParams(Game2Code::PARAM_HALF_LIFE, s.param1);
    hub.setSubParams(Game2Code::PARAM_SLOW, s.param2);
    hub.setSubParams(Game2Code::PARAM_STEADY, s.param3);
    hub.setChangeState(MainProcessCode::STATE_GAME2, 0);
  } else if (e >= EVENT_FRIDGE && e < EVENT_FRIDGE + FRIDGES) {
    auto i = static_cast<std::size_t>(e - EVENT_FRIDGE);
    // Without this test a tap on an open fridge would put a taken drink back from 2 to 1, to be
    // taken again.
    if (s.obj_reizouko[i] == 0) {
      s.obj_reizouko[i] = 1;
      s.obj_tapioka[i] = 1;
    }
  } else if (e >= EVENT_DRINK && e < EVENT_DRINK + FRIDGES) {
    auto i = static_cast<std::size_t>(e - EVENT_DRINK);
    if (s.obj_tapioka[i] == 1) {
      s.obj_tapioka[i] = 2;
      giveItem(ITEM_TAPIOKA + static_cast<std::int32_t>(i));
    }
  }
}

void Stage15Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  // Tested before any removal, so a drink that is refused here is not taken out of the inventory.
  if (t != EVENT_PINKMAN || s.obj_pinkman != 0) return;
  if (dropMatches(t, item, EVENT_PINKMAN, ITEM_PEACH)) {
    playCode()->removeItem(ITEM_PEACH);
    s.param1 = 1;
  } else if (dropMatches(t, item, EVENT_PINKMAN, ITEM_COFFEE)) {
    // Coffee and matcha clear each other's flag, so the later one counts: coffee, then matcha,
    // ends with param2 at 0 and param3 at 1. The peach's param1 is independent of both.
    playCode()->removeItem(ITEM_COFFEE);
    s.param2 = 1;
    s.param3 = 0;
  } else if (dropMatches(t, item, EVENT_PINKMAN, ITEM_MATCHA)) {
    playCode()->removeItem(ITEM_MATCHA);
    s.param3 = 1;
    s.param2 = 0;
  }
}

}  // namespace escape
