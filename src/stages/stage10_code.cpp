/*
 * Drives a chain of finds: containers yield bags, bags feed cats, and the fed cats yield a key for
 * the door. Containers and bags are rows in two tables that point at Statics fields, so updateObj
 * and tapRules each handle them with plain loops. Taps and drops move the fields forward, and
 * updateObj redraws from them. The fifth feeding queues delayed calls by name, and these advance
 * obj_neko and obj_gero themselves and then redraw.
 */
#include "stages/stage10_code.h"

#include <algorithm>
#include <string>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

namespace {

using Field = std::int32_t Stage10Code::Statics::*;

// A container: its tap target opens it (0 -> 1) and brings its bags into sight.
struct Container {
  std::int32_t event;
  Field field;
  const char* closed;
  const char* open;
  Field bag;
  Field secondBag;  // the fridge holds two; nullptr for the others
};
// A row ties one event to the fields it changes: event 12 sets obj_reizouko, obj_nekokan3 and
// obj_nekokan4 to 1, while event 6 sets only obj_danball0 and obj_nekokan0.
constexpr Container kContainers[] = {
    {6, &Stage10Code::Statics::obj_danball0, "danball_close0", "danball_open0", &Stage10Code::Statics::obj_nekokan0,
     nullptr},
    {8, &Stage10Code::Statics::obj_danball1, "danball_close1", "danball_open1", &Stage10Code::Statics::obj_nekokan1,
     nullptr},
    {10, &Stage10Code::Statics::obj_tansu, "tansu_close", "tansu_open", &Stage10Code::Statics::obj_nekokan2, nullptr},
    {12, &Stage10Code::Statics::obj_reizouko, "reizouko_close", "reizouko_open", &Stage10Code::Statics::obj_nekokan3,
     &Stage10Code::Statics::obj_nekokan4},
};

// A bag of cat food: in sight (1) its tap target takes it (2) and gives its item.
struct Bag {
  std::int32_t event;
  Field field;
  const char* name;
  std::int32_t item;
};
// The item numbers must stay within ITEM_ESA_FIRST to ITEM_ESA_LAST, or dropRules would not take
// the bag as food. Two rows give 23; a drop is judged by item number, not by bag.
constexpr Bag kBags[] = {
    {7, &Stage10Code::Statics::obj_nekokan0, "nekokan0", 22},
    {9, &Stage10Code::Statics::obj_nekokan1, "nekokan1", 23},
    {11, &Stage10Code::Statics::obj_nekokan2, "nekokan2", 23},
    {13, &Stage10Code::Statics::obj_nekokan3, "nekokan3", 24},
    {14, &Stage10Code::Statics::obj_nekokan4, "nekokan4", 25},
};

constexpr std::int32_t kEventKey = 15;

std::string target(std::int32_t n) { return "INPUT_BUTTON_EVENT_" + std::to_string(n); }
std::string neko(std::int32_t i) { return "neko" + std::to_string(i) + "/"; }
std::string runMove(std::int32_t i) { return "anim_neko_run_naname_move" + std::to_string(i); }

}  // namespace

Stage10Code::Statics& Stage10Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage10Code::links() { return statics(world()); }

std::span<const Method> Stage10Code::methods() const {
  // startRun passes these names to after as strings, so renaming a method means changing both
  // places.
  static constexpr Method table[] = {
      ESCAPE_METHOD(Stage10Code, invoke_all_neko_hide),
      ESCAPE_METHOD(Stage10Code, invoke_show_anim_neko_run_naname_move0to4),
      ESCAPE_METHOD(Stage10Code, invoke_hide_anim_neko_run_naname_move0to4),
      ESCAPE_METHOD(Stage10Code, invoke_show_anim_neko_gero_loop),
  };
  return table;
}

void Stage10Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_neko.fill(0);
  s.obj_danball0 = 0;
  s.obj_danball1 = 0;
  s.obj_tansu = 0;
  s.obj_reizouko = 0;
  s.obj_nekokan0 = 0;
  s.obj_nekokan1 = 0;
  s.obj_nekokan2 = 0;
  s.obj_nekokan3 = 0;
  s.obj_nekokan4 = 0;
  s.obj_gero = 0;
  s.obj_door = 0;
  // updateObj leaves the scene objects alone, so a restarted stage relies on these calls to clear
  // whatever an earlier run left showing.
  showObj("anim_man_run_loop", false);
  for (std::int32_t i = 0; i < NEKO_COUNT; ++i) showObj(runMove(i), false);
  showObj("anim_neko_gero_loop", false);
  updateObj();
}

void Stage10Code::updateObj() {
  Statics& s = statics(world());
  for (std::int32_t i = 0; i < NEKO_COUNT; ++i) {
    const std::int32_t v = s.obj_neko[static_cast<std::size_t>(i)];
    // An unknown value leaves that cat's objects as they were. At value 2 only esa_off stays on,
    // and the cat's own target, such as neko2/INPUT_BUTTON_EVENT_2, goes off.
    if (v < 0 || v > 2) continue;
    const std::string n = neko(i);
    showObj(n + "neko_goron", v == 0);
    showObj(n + "neko_taberu", v == 1);
    showObj(n + "esa_off", v != 1);
    showObj(n + "esa_on", v == 1);
    showObj(n + target(i), v == 0);
  }
  for (const Container& c : kContainers) {
    // The dot binds tighter than the pointer-to-member operator, so this reads the Statics field
    // that the row's field member points to.
    const bool closed = s.*c.field == 0;
    showObj(c.closed, closed);
    showObj(target(c.event), closed);
    showObj(c.open, !closed);
  }
  for (const Bag& b : kBags) {
    const bool inSight = s.*b.field == 1;
    showObj(b.name, inSight);
    showObj(target(b.event), inSight);
  }
  switch (s.obj_gero) {
    case 0:
      showObj("gero", false);
      showObj("gero/key", false);
      showObj(target(kEventKey), false);
      break;
    case 1:
      showObj("gero", true);
      showObj("gero/key", true);
      showObj(target(kEventKey), true);
      break;
    case 2:
      showObj("gero", true);
      showObj("gero/key", false);
      showObj(target(kEventKey), false);
      break;
    default:
      break;
  }
  // State 2 is passed over, so the door stays as it was last drawn. The target is on even while
  // the door is closed, because the key has to be dropped on it.
  if (s.obj_door == 0 || s.obj_door == 1) {
    showObj("door_side_close", s.obj_door == 0);
    showObj("door_side_open", s.obj_door == 1);
    showObj(target(EVENT_DOOR), true);
  }
}

void Stage10Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  if (e == EVENT_DOOR) {
    // A closed door ignores taps, and moving on to 2 stops a second tap from starting the clear
    // timer again.
    if (s.obj_door == 1) {
      s.obj_door = 2;
      after(0, "invoke_show_anim_man_run_loop");
      playCode()->setClearTimer(CLEAR_TIME);
    }
    return;
  }
  if (e == kEventKey) {
    if (s.obj_gero == 1) {
      s.obj_gero = 2;
      giveItem(ITEM_KEY);
    }
    return;
  }
  for (const Container& c : kContainers) {
    if (e != c.event) continue;
    if (s.*c.field == 0) {
      s.*c.field = 1;
      // Bags are raised only when the container first opens, so one already taken (2) cannot come
      // back.
      s.*c.bag = 1;
      if (c.secondBag) s.*c.secondBag = 1;
    }
    return;
  }
  for (const Bag& b : kBags) {
    if (e != b.event) continue;
    if (s.*b.field == 1) {
      s.*b.field = 2;
      giveItem(b.item);
    }
    return;
  }
  // Taps on the cats (0 to 4) change nothing.
}

void Stage10Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  // The range test comes first because t is used as an index. With item 23 dropped on cat 2, the
  // loop matches at esa 23, removes item 23 and sets obj_neko[2] to 1.
  if (t >= 0 && t < NEKO_COUNT && s.obj_neko[static_cast<std::size_t>(t)] == 0) {
    for (std::int32_t esa = ITEM_ESA_FIRST; esa <= ITEM_ESA_LAST; ++esa) {
      if (dropMatches(t, item, t, esa)) {
        playCode()->removeItem(esa);
        s.obj_neko[static_cast<std::size_t>(t)] = 1;
      }
    }
  }
  // Tested after every drop; once the cats are gone (2) it no longer holds.
  if (std::all_of(s.obj_neko.begin(), s.obj_neko.end(), [](std::int32_t v) { return v == 1; })) startRun();
  if (dropMatches(t, item, EVENT_DOOR, ITEM_KEY) && s.obj_door == 0) {
    playCode()->removeItem(ITEM_KEY);
    s.obj_door = 1;
  }
}

void Stage10Code::startRun() {
  after(RUN_START_TIME, "invoke_all_neko_hide");
  after(RUN_START_TIME, "invoke_show_anim_neko_run_naname_move0to4");
  after(RUN_END_TIME, "invoke_hide_anim_neko_run_naname_move0to4");
  after(RUN_END_TIME, "invoke_show_anim_neko_gero_loop");
  // The hold lasts 6 s and the cats turn to 2 at 3 s, so when play resumes the all-fed test in
  // dropRules is false and the run is not queued again.
  playCode()->setWaitTimer(RUN_END_TIME);
}

void Stage10Code::invoke_all_neko_hide() {
  statics(world()).obj_neko.fill(2);
  updateObj();
}


void Stage10Code::invoke_show_anim_neko_run_naname_move0to4() {
  for (std::int32_t i = 0; i < NEKO_COUNT; ++i) showObj(runMove(i), true);
}

void Stage10Code::invoke_hide_anim_neko_run_naname_move0to4() {
  for (std::int32_t i = 0; i < NEKO_COUNT; ++i) showObj(runMove(i), false);
}

void Stage10Code::invoke_show_anim_neko_gero_loop() {
  showObj("anim_neko_gero_loop", true);
  // Until this is set, tapRules ignores kEventKey and its target is hidden; the redraw below
  // brings both the key and the target into sight.
  statics(world()).obj_gero = 1;
  updateObj();
}

}  // namespace escape
