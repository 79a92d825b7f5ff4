/*
 * Turns a table of room rules into a stage that can be played: a template built in memory, and a
 * component that runs the table's functions. ruleRoomWorld registers the component and puts the
 * rules into the world's state beside the template made from them, and they must be there before
 * init reads them. init fills the field array from the rules, and updateObj shows or hides targets
 * from those fields. Taps, drops and delayed scenes each get a RoomMoves holding references to
 * that same array and to the component, so what a rule changes is changed in the shared state at
 * once.
 */
#include "rule_room.h"

#include "flow/main_process_code.h"
#include "platform/component_registry.h"
#include "platform/world.h"
#include "play/play_code.h"

namespace escape::testing {

void RoomMoves::give(std::int32_t item) { script.give(item); }
bool RoomMoves::has(std::int32_t item) { return script.play()->checkItem(item); }
void RoomMoves::take(std::int32_t item) { script.play()->removeItem(item); }
void RoomMoves::lose(float s) { script.play()->setGameoverTimer(s); }
void RoomMoves::clear(float s) { script.play()->setClearTimer(s); }
void RoomMoves::wait(float s) { script.play()->setWaitTimer(s); }
void RoomMoves::shake(float s) { script.play()->setVibStageTimer(s); }
void RoomMoves::after(float s, int scene) { script.later(s, scene); }
void RoomMoves::leave(std::int32_t state) { script.hub()->setChangeState(state, 0); }
void RoomMoves::show(const std::string& name) { script.showNamed(name); }
void RoomMoves::hide(const std::string& name) { script.showNamed(name, false); }
int& RoomMoves::hidden() { return script.hidden; }

std::span<const Method> RuleRoomCode::methods() const {
  // The table is static because the returned span only points at it. Its names must match those
  // that later() builds from a scene number, as delayed calls go by name.
  static constexpr Method table[] = {
      ESCAPE_METHOD(RuleRoomCode, invoke_scene0),
      ESCAPE_METHOD(RuleRoomCode, invoke_scene1),
      ESCAPE_METHOD(RuleRoomCode, invoke_scene2),
      ESCAPE_METHOD(RuleRoomCode, invoke_scene3),
  };
  return table;
}

void RuleRoomCode::init() {
  Statics& s = statics(world());
  const RoomRules& r = rules(world());
  // The fields belong to the world and outlive a component, so values from an earlier room are
  // wiped first. A start list shorter than the array leaves the rest at 0; entries past the
  // sixteenth are ignored.
  s.f.fill(0);
  for (std::size_t i = 0; i < r.start.size() && i < s.f.size(); ++i) s.f[i] = r.start[i];
  for (int n = 0; n < r.props; ++n) showProp(n, false);
  updateObj();
}

void RuleRoomCode::updateObj() {
  Statics& s = statics(world());
  for (const auto& t : rules(world()).targets) {
    const std::string n = std::to_string(t.event);
    // An empty shown function means the target is always visible. It is tested first because
    // calling an empty std::function throws.
    if (!t.unmanaged) showObj("INPUT_BUTTON_EVENT_" + n, !t.shown || t.shown(s.f));
    // The template has a cover object only for targets with this rule, so the same test guards the
    // lookup by name.
    if (t.covered) showObj("cover" + n, t.covered(s.f));
  }
}

void RuleRoomCode::tapRules(std::int32_t e) {
  if (!rules(world()).tap) return;
  RoomMoves m{statics(world()).f, *this};
  rules(world()).tap(m, e);
}

void RuleRoomCode::dropRules(std::int32_t t, std::int32_t item) {
  if (!rules(world()).drop) return;
  RoomMoves m{statics(world()).f, *this};
  rules(world()).drop(m, t, item);
}

void RuleRoomCode::scene(int n) {
  const auto& scenes = rules(world()).scenes;
  // A number outside the table, or an empty entry, does nothing, so all four invoke methods can
  // exist in a room with fewer scenes.
  if (n < 0 || n >= static_cast<int>(scenes.size()) || !scenes[static_cast<std::size_t>(n)]) return;
  RoomMoves m{statics(world()).f, *this};
  scenes[static_cast<std::size_t>(n)](m);
}

nlohmann::json ruleRoomTemplate(int stage, const RoomRules& rules) {
  using J = nlohmann::json;
  // A half-second move along x only. The distance of 9 used below equals the spacing of the pages
  // in the target grid, so a slide brings the neighbouring page exactly to the centre.
  auto slide = [](const char* name, float from, float to) {
    return J{{"name", name}, {"length", 0.5}, {"loop", false},
             {"tracks", J::array({J{{"path", ""}, {"property", "position"}, {"keys", J::array({J::array({0, from, 0}), J::array({0.5, to, 0})})}}})}};
  };
  J objects = J::array();
  // Targets in a grid on their page, well above the inventory and below the header.
  int onPage[3] = {0, 0, 0};
  for (const auto& t : rules.targets) {
    // Pages -1, 0 and 1 become indexes 0, 1 and 2; a target's page must be one of these three.
    const int k = onPage[t.page + 1]++;
    // Four columns 2 apart, rows 1.6 apart. The fifth target of the right page has k = 4, so x = 9
    // - 3 + 0 = 6 and y = 3 - 1.6 = 1.4.
    const float x = static_cast<float>(t.page) * 9.0f - 3.0f + static_cast<float>(k % 4) * 2.0f;
    const float y = 3.0f - static_cast<float>(k / 4) * 1.6f;
    const std::string n = std::to_string(t.event);
    objects.push_back({{"name", "INPUT_BUTTON_EVENT_" + n}, {"position", {x, y, 0}},
                       {"components", J::array({J{{"type", "BoxCollider"}, {"size", {1.2, 1.2}}}})}});
    if (t.covered)
      objects.push_back({{"name", "cover" + n}, {"position", {x, y, 0}},
                         {"components", J::array({J{{"type", "Sprite"}, {"size", {1.4, 1.4}}, {"order", 50}},
                                                  J{{"type", "BoxCollider"}, {"size", {1.4, 1.4}}}})}});
  }
  for (int p = 0; p < rules.props; ++p)
    objects.push_back({{"name", "prop" + std::to_string(p)}, {"position", {0, -2, 0}}});
  return J{{"name", "prefabStage" + std::to_string(stage)},
           {"components", J::array({J{{"type", "RuleRoomCode"}}})},
           {"children",
            J::array({J{{"name", "anim"},
                        {"components", J::array({J{{"type", "AnimationPlayer"},
                                                   {"clips", rules.noPageClips ? J::array()
                                                                               : J::array({slide("stage_center_to_left", 0, 9),
                                                                                           slide("stage_right_to_center", -9, 0),
                                                                                           slide("stage_left_to_center", 9, 0),
                                                                                           slide("stage_center_to_right", 0, -9)})}}})},
                        {"children", J::array({J{{"name", "base"},
                                                 {"children", J::array({J{{"name", "obj"}, {"children", objects}}})}}})}}})}};
}

CheckWorldOptions ruleRoomWorld(int stage, RoomRules rules) {
  CheckWorldOptions o;
  o.assetsDir = ESCAPE_ASSETS_DIR;
  o.registerTypes = [](ComponentRegistry& r) { r.add<RuleRoomCode>("RuleRoomCode"); };
  // The rules are captured by copy, since this runs after ruleRoomWorld has returned, and every
  // world built from these options gets its own set.
  o.defineTemplates = [stage, rules](World& w) {
    RuleRoomCode::rules(w) = rules;
    w.templates().define(std::string(PlayCode::kStageTemplate) + std::to_string(stage), ruleRoomTemplate(stage, rules));
  };
  return o;
}

}  // namespace escape::testing
