/*
 * Runs the per-frame rules shared by the room scripts and resolves their delayed calls by name.
 * process turns a tap or a released item into the stage's own rules, then has updateObj bring the
 * room's objects into line. Calls scheduled through after that name a scene step come back through
 * callNamed and runSceneStep, which both parse the name with sceneStep. showObj and getObj work
 * without the two links, which matters because init runs before start.
 */
#include "play/stage_script.h"

#include "flow/main_process_code.h"
#include "platform/animation_player.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

// A failed lookup stores nullptr before the fault is raised; the methods below test the links
// before using them.
void StageScript::start() {
  World& w = world();
  Links& l = links();
  GameObject* hub = w.find("System/MainProcessCode");
  l.mainProcessCode = hub ? hub->get<MainProcessCode>() : nullptr;
  if (!l.mainProcessCode) w.fault(typeName() + ": no MainProcessCode on \"System/MainProcessCode\"");
  GameObject* play = w.find("System/PlayCode");
  l.playCode = play ? play->get<PlayCode>() : nullptr;
  if (!l.playCode) w.fault(typeName() + ": no PlayCode on \"System/PlayCode\"");
}

GameObject* StageScript::getObj(const std::string& name) const {
  std::string path = kObjPath + name;
  GameObject* o = object().find(path);
  if (!o) world().fault(typeName() + ": no object \"" + path + "\" below the stage root \"" + object().name() + "\"");
  return o;
}

void StageScript::showObj(const std::string& name, bool flag) {
  if (GameObject* o = getObj(name)) o->setActive(flag);
}

// Alias rows are tried first, so a stage can redirect even a prefixed name. The result may hold
// views into name and must not outlive the caller's string.
std::optional<StageScript::SceneStep> StageScript::sceneStep(std::string_view name) const {
  for (const SceneStep& step : sceneSteps())
    if (step.name == name) return step;
  // The size test refuses a bare prefix. "invoke_hide_box" gives object "box" with shows false.
  for (auto [prefix, shows] : {std::pair{std::string_view("invoke_show_"), true}, {"invoke_hide_", false}})
    if (name.starts_with(prefix) && name.size() > prefix.size())
      return SceneStep{name, name.substr(prefix.size()), shows};
  return std::nullopt;
}

NamedCall StageScript::callNamed(std::string_view name) const {
  // Static because the returned NamedCall keeps a pointer to it after this function ends.
  static constexpr Method kSceneStep = method<&StageScript::runSceneStep>("scene step");
  const std::optional<SceneStep> step = sceneStep(name);
  if (!step) return {};
  const std::string path = kObjPath + std::string(step->object);
  if (!object().find(path))
    return {.why = "the scene step " + std::string(step->shows ? "shows" : "hides") + " \"" + path +
                   "\", and the stage root \"" + object().name() + "\" has no such object"};
  return {.method = &kSceneStep};
}

// One Method row serves every scene step, so object and direction are worked out from the name
// again.
void StageScript::runSceneStep(const std::string& name) {
  if (const std::optional<SceneStep> step = sceneStep(name)) showObj(std::string(step->object), step->shows);
}

void StageScript::process() {
  World& w = world();
  // PlayCode calls process only once the stage is live, so the start-up step has run; a caller
  // that gets here earlier still finds the two references.
  if (!links().mainProcessCode || !links().playCode) start();
  MainProcessCode* hub = mainProcessCode();
  if (!hub || !playCode()) return;

  beforeTaps();

  // Tap phase: the event code stays posted (checkEventInput takes nothing).
  std::int32_t e = hub->checkEventInput();
  if (e != -1) {
    tapRules(e);
    updateObj();
  }

  // Drop phase: an item let go in an earlier frame.
  std::int32_t& grab_release = PlayCode::statics(w).grab_release;
  if (grab_release == -1) return;
  std::int32_t t = hub->checkEventInputGrabForEvent();
  if (t == -1) {
    // Let go outside every tap target: it stays in its slot.
    grab_release = -1;
    return;
  }
  w.log().write("event_grab:" + std::to_string(t));
  w.log().write("playCode.release:" + std::to_string(grab_release));
  // dropRules gets a copy of the number. The shared field is cleared only afterwards, so the same
  // drop cannot fire again next frame, and anything a rule writes there is overwritten.
  dropRules(t, grab_release);
  grab_release = -1;
  updateObj();
}

void StageScript::invoke_to_left() {
  if (PlayCode* p = playCode()) p->toLeft();
}

void StageScript::invoke_to_right() {
  if (PlayCode* p = playCode()) p->toRight();
}

bool StageScript::dropMatches(std::int32_t t, std::int32_t item, std::int32_t n, std::int32_t i) {
  // With n 5 and i 3, target 5 and item 3 reach the inventory check; item 4 stops before it.
  return t == n && item == i && playCode() && playCode()->checkItem(i);
}

void StageScript::giveItem(std::int32_t id) {
  PlayCode* p = playCode();
  if (!p) return;
  p->addItem(id);
  p->showItemPopup(id);
}

void StageScript::after(float seconds, std::string_view method) { world().invoke(*this, method, seconds); }

void StageScript::playObj(const std::string& name, const std::string& clip) {
  // Looked up before the hub test, so a missing object is reported even without a hub.
  GameObject* o = getObj(name);
  if (!o || !mainProcessCode()) return;
  auto* anim = o->get<AnimationPlayer>();
  if (!anim) {
    world().fault(typeName() + ": object \"" + std::string(kObjPath) + name + "\" has no AnimationPlayer to play \"" +
                  clip + "\"");
    return;
  }
  mainProcessCode()->setAnimation(anim, clip);
}

// Needs only the world's log, so it works in init, before the links are set.
void StageScript::logInit(std::int32_t stage) { world().log().write("stage " + std::to_string(stage) + " init..."); }

}  // namespace escape
