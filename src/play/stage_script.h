#pragma once
// What every stage script shares: the component on the root of a stage template
// ("Prefabs/Stages/prefabStage" + n) that owns the puzzle state of its room and the visibility of
// the room's objects under "anim/base/obj/". PlayCode builds the stage, calls init at once and then
// process every frame while play is live. A stage is one small class over this base: its Statics
// (derived from Links, so the two references come first), init, updateObj, its tap and drop rules
// and, in methods(), the delayed-call targets that carry logic. A scene step that only shows or
// hides one object needs no code: it is answered by its name (SceneStep).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/component.h"

namespace escape {

class GameObject;
class MainProcessCode;
class PlayCode;

class StageScript : public Component {
 public:
  // The path below the stage root under which showObj and getObj look names up.
  static constexpr const char* kObjPath = "anim/base/obj/";

  // The two references every stage script keeps at class level; a stage's Statics derives from
  // it. Set by the start-up step; they point at "System" objects that live as long as the scene.
  struct Links {
    MainProcessCode* mainProcessCode = nullptr;
    PlayCode* playCode = nullptr;
  };

  // Start-up step, once when the stage object first becomes live (after init, before the first
  // process): finds the hub on "System/MainProcessCode" and PlayCode on "System/PlayCode".
  void start() override;

  // Called by PlayCode::setStage right after the template is built, before the start-up step:
  // logs "stage <n> init...", resets every class-level state field, hides the scene animation
  // objects, then calls updateObj. Uses neither reference.
  virtual void init() = 0;
  // Sets the visibility of every stateful object and tap target from the state fields; nothing else.
  virtual void updateObj() = 0;
  // Shows (flag true) or hides the object "anim/base/obj/" + name below this script's object.
  // name may be a path ("danballs/danball_open2"). A missing object is an authoring fault.
  void showObj(const std::string& name, bool flag);
  // The object "anim/base/obj/" + name below this script's object; nullptr (after an authoring
  // fault) when it is missing.
  GameObject* getObj(const std::string& name) const;
  // A scene step: a delayed call that only shows or hides one object below "anim/base/obj/".
  // "invoke_show_" or "invoke_hide_" + the object's name is one by its name alone; a stage lists
  // in sceneSteps() the steps whose names say another (the alias rows).
  struct SceneStep {
    std::string_view name;    // the delayed call's name
    std::string_view object;  // below "anim/base/obj/"
    bool shows;
  };
  // Answers a delayed call that methods() lacks when it is a scene step of an object the room
  // has; a step of an object the room lacks is refused naming the object.
  NamedCall callNamed(std::string_view name) const override;

  // Called by PlayCode once per frame while play is live: the stage's own first steps, then the
  // tap phase (event code -> tap rules -> updateObj), then the drop phase (PlayCode::grab_release
  // and the drop target -> the two log lines -> drop rules -> grab_release -1 -> updateObj).
  virtual void process();

  // The room's puzzle state as bytes: the stage's Statics after the two references, which hold
  // only ints and int arrays. Tools (the stage checker) read it to tell two states apart and
  // write it back, then call updateObj, to put the room into a state again.
  virtual std::span<std::byte> stateBytes() = 0;

  // Delayed-call targets several stages list: one page left / right.
  void invoke_to_left();
  void invoke_to_right();

 protected:
  // The stage class's class-level references (its Statics, which derives from Links).
  virtual Links& links() = 0;
  // The stage's scene steps whose names do not say what they show or hide. None by default.
  virtual std::span<const SceneStep> sceneSteps() const { return {}; }
  // Steps a stage runs at the start of process, before the tap phase. None by default.
  virtual void beforeTaps() {}
  // The stage's tap rules for event number e (0 to 64); updateObj follows whether a rule fired or not.
  virtual void tapRules(std::int32_t /*e*/) {}
  // The stage's drop rules for target event t (0 to 64) and released item number item; updateObj
  // follows. A drop that matches no rule must change nothing.
  virtual void dropRules(std::int32_t /*t*/, std::int32_t /*item*/) {}

  // stateBytes of a stage's Statics s: everything after the Links it derives from.
  template <class S>
  static std::span<std::byte> bytesAfterLinks(S& s) {
    static_assert(std::is_base_of_v<Links, S> && std::is_trivially_copyable_v<S>,
                  "a stage's Statics holds plain ints and int arrays after its Links");
    return {reinterpret_cast<std::byte*>(&s) + sizeof(Links), sizeof(S) - sizeof(Links)};
  }

  // The start of every drop rule's test: t is the rule's target n, item is the rule's item i, and
  // the inventory holds i.
  bool dropMatches(std::int32_t t, std::int32_t item, std::int32_t n, std::int32_t i);
  // The give-an-item effect: PlayCode::addItem, then PlayCode::showItemPopup with the same number.
  void giveItem(std::int32_t id);
  // Schedules this script's method `method` (listed in methods()) by name, seconds from now.
  void after(float seconds, std::string_view method);
  // Plays clip on the animation player of getObj(name) through the hub's setAnimation.
  void playObj(const std::string& name, const std::string& clip);
  // Writes "stage <n> init...", the first step of every init.
  void logInit(std::int32_t stage);

  MainProcessCode* mainProcessCode() { return links().mainProcessCode; }
  PlayCode* playCode() { return links().playCode; }

 private:
  // The scene step called name: an alias row of sceneSteps(), else what its name says; none
  // when name is neither.
  std::optional<SceneStep> sceneStep(std::string_view name) const;
  // Runs the scene step called name (the row callNamed answers with).
  void runSceneStep(const std::string& name);
};

}  // namespace escape
