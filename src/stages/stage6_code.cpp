/*
 * Runs the sixth stage from eight state fields, each drawn by its own constant table of shown and
 * hidden objects. The way to win is to get the hammer from the desk, break statue 0, take the
 * paint from the box under it, break zou1, tap it, and drop the paint there. Climbing through the
 * window or opening danball2 starts the game-over timer instead. Table rows and rule states must
 * agree, because a row also decides which tap targets are live.
 */
#include "stages/stage6_code.h"

#include <array>
#include <cstddef>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

namespace {

// One of updateObj's tables: the objects of a group and, for each state value from 0, whether
// each is shown. A value without a row leaves the group as it is.
template <std::size_t N, std::size_t S>
struct ShowTable {
  std::array<const char*, N> names;
  // A row is picked by state and its columns follow the order of names, so a new object needs a
  // column in every row.
  std::array<std::array<bool, N>, S> rows;

  void apply(StageScript& stage, std::int32_t state) const {
    // The sign is tested before the cast, since a negative state would turn into a huge index.
    if (state < 0 || static_cast<std::size_t>(state) >= S) return;
    const auto& row = rows[static_cast<std::size_t>(state)];
    for (std::size_t i = 0; i < N; ++i) stage.showObj(names[i], row[i]);
  }
};

constexpr bool X = true;   // shown
constexpr bool o = false;  // hidden

// State 1, with the item in hand, leaves only target 1 live for the drop; 2 shows isu_on0, and 3
// shows isu_on1 with man_sirimoti.
constexpr ShowTable<6, 4> kIsu{{"isu", "isu_on0", "isu_on1", "man_sirimoti", "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1"},
                               {{{X, o, o, o, X, o}, {o, o, o, o, o, X}, {o, X, o, o, o, o}, {o, o, X, X, o, o}}}};
// States 0 and 1 look the same; 1 merely adds the target, once the chair is in place.
constexpr ShowTable<3, 4> kMado{{"mado_open", "mado_close", "INPUT_BUTTON_EVENT_2"},
                                {{{o, X, o}, {o, X, X}, {X, o, X}, {X, o, o}}}};
constexpr ShowTable<5, 3> kDesk{{"desk_open", "desk_close", "kanazuti", "INPUT_BUTTON_EVENT_5", "INPUT_BUTTON_EVENT_6"},
                                {{{o, X, o, X, o}, {X, o, X, o, X}, {X, o, o, o, o}}}};
constexpr ShowTable<3, 2> kZou0{{"zou0", "zou0_konagona", "INPUT_BUTTON_EVENT_3"}, {{{X, o, X}, {o, X, o}}}};
// Target 4 stays live in state 1 because the same event first opens the box and then takes the
// paint.
constexpr ShowTable<4, 3> kDanball{{"danball_open", "danball_close", "INPUT_BUTTON_EVENT_4", "penki"},
                                   {{{o, X, X, o}, {X, o, X, X}, {X, o, o, o}}}};
// Target 7 lasts through states 0 to 2, as it takes the hammer, then a tap, then the paint; state
// 3 ends it.
constexpr ShowTable<5, 4> kZou1{{"zou1", "zou1_konagona", "man_zou", "man_zou_penki", "INPUT_BUTTON_EVENT_7"},
                                {{{X, o, o, o, X}, {o, X, o, o, X}, {o, X, X, o, X}, {o, X, o, X, o}}}};
constexpr ShowTable<3, 2> kZou2{{"zou2", "zou2_konagona", "INPUT_BUTTON_EVENT_8"}, {{{X, o, X}, {o, X, o}}}};
// Target 9 stays on after opening, so it is the state test in tapRules that ignores further taps.
constexpr ShowTable<4, 2> kDanball2{{"danball2_open", "danball2_close", "INPUT_BUTTON_EVENT_9", "yakuza"},
                                    {{{o, X, X, o}, {X, o, X, X}}}};

}  // namespace

Stage6Code::Statics& Stage6Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage6Code::links() { return statics(world()); }

std::span<const StageScript::SceneStep> Stage6Code::sceneSteps() const {
  // The call names say "nobiri" while the object says "nobori"; each must match its own
  // counterpart, the calls in tapRules and the object in init.
  static constexpr SceneStep steps[] = {
      {"invoke_show_anim_man_nobiri_loop", "anim_man_nobori_loop", true},
      {"invoke_hide_anim_man_nobiri_loop", "anim_man_nobori_loop", false},
  };
  return steps;
}

std::span<const Method> Stage6Code::methods() const {
  static constexpr Method table[] = {
      ESCAPE_METHOD(Stage6Code, invoke_isu_down),
  };
  return table;
}

void Stage6Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_isu = 0;
  s.obj_mado = 0;
  s.obj_desk = 0;
  s.obj_zou0 = 0;
  s.obj_danball = 0;
  s.obj_zou1 = 0;
  s.obj_zou2 = 0;
  s.obj_danball2 = 0;
  showObj("anim_man_nobori_loop", false);
  showObj("anim_yakuza_run_move", false);
  showObj("anim_yakuza_run_move_stop", false);
  updateObj();
}

void Stage6Code::updateObj() {
  Statics& s = statics(world());
  kIsu.apply(*this, s.obj_isu);
  kMado.apply(*this, s.obj_mado);
  kDesk.apply(*this, s.obj_desk);
  kZou0.apply(*this, s.obj_zou0);
  kDanball.apply(*this, s.obj_danball);
  kZou1.apply(*this, s.obj_zou1);
  kZou2.apply(*this, s.obj_zou2);
  kDanball2.apply(*this, s.obj_danball2);
}

void Stage6Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  switch (e) {
    case 0:
      if (s.obj_isu == 0) {
        s.obj_isu = 1;
        giveItem(ITEM_ISU);
      }
      break;
    case 2:
      // The reachable window opens first; only a later tap sends the hero up.
      if (s.obj_mado == 1) {
        s.obj_mado = 2;
      } else if (s.obj_mado == 2) {
        // State 3 drops the window's target, so the climb cannot be started again.
        s.obj_mado = 3;
        after(0, "invoke_show_anim_man_nobiri_loop");
        after(CLIMB_TIME, "invoke_hide_anim_man_nobiri_loop");
        // Due at the same moment as the hide call, so the climbing figure gives way to the fallen
        // one.
        after(CLIMB_TIME, "invoke_isu_down");
        playCode()->setGameoverTimer(FALL_TIME);
      }
      break;
    case 4:
      // The small box opens only once statue 0 is off it; the paint comes with the second tap.
      if (s.obj_zou0 == 1 && s.obj_danball == 0) {
        s.obj_danball = 1;
      } else if (s.obj_zou0 == 1 && s.obj_danball == 1) {
        s.obj_danball = 2;
        giveItem(ITEM_PENKI);
      }
      break;
    case 5:
      if (s.obj_desk == 0) s.obj_desk = 1;
      break;
    case 6:
      // Needs the desk opened by event 5 first; state 2 then keeps the item from being given
      // twice.
      if (s.obj_desk == 1) {
        s.obj_desk = 2;
        giveItem(ITEM_KANAZUTI);
      }
      break;
    case 7:
      // Only the broken statue reacts, and this step is what makes it accept the paint.
      if (s.obj_zou1 == 1) s.obj_zou1 = 2;
      break;
    case 9:
      // Statue 2 must be broken first; opening the box beneath is a losing move, so the timer
      // starts at once.
      if (s.obj_zou2 == 1 && s.obj_danball2 == 0) {
        s.obj_danball2 = 1;
        playCode()->setGameoverTimer(BOX_TIME);
      }
      break;
    default:
      break;
  }
}

// Each branch tests target, item and state together, so a drop made too early or repeated falls
// through without effect. The chair and the paint are removed on use.
void Stage6Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  if (dropMatches(t, item, 1, ITEM_ISU) && s.obj_isu == 1) {
    playCode()->removeItem(ITEM_ISU);
    // One drop moves two fields: the chair goes to its placed state and the window becomes
    // tappable.
    s.obj_isu = 2;
    s.obj_mado = 1;
  } else if (dropMatches(t, item, 3, ITEM_KANAZUTI) && s.obj_zou0 == 0) {
    // The hammer is not removed in this or the other two hammer branches, because the same one has
    // to break all three statues.
    s.obj_zou0 = 1;
  } else if (dropMatches(t, item, 7, ITEM_KANAZUTI) && s.obj_zou1 == 0) {
    s.obj_zou1 = 1;
  } else if (dropMatches(t, item, 7, ITEM_PENKI) && s.obj_zou1 == 2) {
    playCode()->removeItem(ITEM_PENKI);
    // The winning move: state 3 shows man_zou_penki, the yakuza runs past after a delay, and the
    // clear timer is set.
    s.obj_zou1 = 3;
    after(YAKUZA_RUN_DELAY, "invoke_show_anim_yakuza_run_move");
    playCode()->setClearTimer(CLEAR_TIME);
  } else if (dropMatches(t, item, 8, ITEM_KANAZUTI) && s.obj_zou2 == 0) {
    s.obj_zou2 = 1;
  }
}


// Delayed end of the climb: moves the chair group to state 3 and redraws at once, since this
// change comes from a timed call and not from a tap or drop.
void Stage6Code::invoke_isu_down() {
  statics(world()).obj_isu = 3;
  updateObj();
}

}  // namespace escape
