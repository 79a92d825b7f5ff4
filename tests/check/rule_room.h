#pragma once
// Rooms for the checker's tests, written as tables of rules instead of a stage's own class: up
// to sixteen int fields, tap targets laid out on the room's three pages, tap and drop rules and
// delayed-call scenes as functions of the fields. The room runs on the real play screen as any
// stage does (its template is defined in memory under a stage's resource path), so the checker
// meets it exactly as it meets a built stage.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check_world.h"
#include "platform/world.h"
#include "play/stage_script.h"

namespace escape::testing {

class RuleRoomCode;

using RoomFields = std::array<std::int32_t, 16>;

// What a rule may do, in the words of the stage-script contract.
struct RoomMoves {
  RoomFields& f;
  RuleRoomCode& script;
  void give(std::int32_t item);        // addItem, then the item popup
  bool has(std::int32_t item);         // checkItem
  void take(std::int32_t item);        // removeItem
  void lose(float seconds);            // the failure timer
  void clear(float seconds);           // the success timer
  void wait(float seconds);            // the wait timer
  void shake(float seconds);           // the shake timer
  void after(float seconds, int scene);  // scenes[scene] by delayed call
  void leave(std::int32_t state);      // the hub's setChangeState(state, 0), as stage 15 does
  void show(const std::string& name);  // showObj(name, true): a name the room lacks is a fault
  void hide(const std::string& name);  // showObj(name, false)
  int& hidden();                       // RuleRoomCode::hidden
};

struct RoomRules {
  struct Target {
    std::int32_t event;
    int page = 0;  // -1 the left page, 0 the centre, 1 the right
    // Shown while this holds (updateObj); always when empty.
    std::function<bool(const RoomFields&)> shown;
    // A plain object over the target's centre that takes its touches while this holds.
    std::function<bool(const RoomFields&)> covered;
    // updateObj leaves the target as the template has it (or as a scene left it).
    bool unmanaged = false;
  };
  std::vector<std::int32_t> start;  // the fields' starting values (the rest start at 0)
  std::vector<Target> targets;
  std::function<void(RoomMoves&, std::int32_t event)> tap;
  std::function<void(RoomMoves&, std::int32_t event, std::int32_t item)> drop;
  std::vector<std::function<void(RoomMoves&)>> scenes;  // at most four: invoke_scene0..3
  // Objects a scene shows or hides with no field behind them ("prop0".."prop3").
  int props = 0;
  // The template's "anim" lacks the page clips (an authoring fault).
  bool noPageClips = false;
};

class RuleRoomCode : public StageScript {
 public:
  struct Statics : Links {
    RoomFields f{};
  };
  static Statics& statics(World& w) { return w.state<Statics>(); }
  static RoomRules& rules(World& w) { return w.state<RoomRules>(); }

  void init() override;
  void updateObj() override;
  std::span<const Method> methods() const override;
  std::span<std::byte> stateBytes() override { return bytesAfterLinks(statics(world())); }

  // State of this component, not of the class: a new room starts it at 0, and writing the
  // room's fields back does not touch it (the fault a stage script must not have).
  int hidden = 0;

  void invoke_scene0() { scene(0); }
  void invoke_scene1() { scene(1); }
  void invoke_scene2() { scene(2); }
  void invoke_scene3() { scene(3); }

  // For RoomMoves.
  void give(std::int32_t item) { giveItem(item); }
  void later(float seconds, int scene) { after(seconds, "invoke_scene" + std::to_string(scene)); }
  PlayCode* play() { return playCode(); }
  MainProcessCode* hub() { return mainProcessCode(); }
  void showProp(int n, bool on) { showObj("prop" + std::to_string(n), on); }
  void showNamed(const std::string& name, bool on = true) { showObj(name, on); }

 protected:
  Links& links() override { return statics(world()); }
  void tapRules(std::int32_t e) override;
  void dropRules(std::int32_t t, std::int32_t item) override;

 private:
  void scene(int n);
};

// The stage template of such a room (its root carries RuleRoomCode).
nlohmann::json ruleRoomTemplate(int stage, const RoomRules& rules);

// Checker world options that build stage as this room.
CheckWorldOptions ruleRoomWorld(int stage, RoomRules rules);

}  // namespace escape::testing
