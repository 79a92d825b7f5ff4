/*
 * Answers the script runner's questions about the running game from the static state that
 * MainProcessCode keeps for each world. The state queries first check that the hub is in the scene
 * and otherwise report nothing. No answer is cached, so a change of screen shows at the next call.
 * Inventory slots and turning have fixed answers here, whatever is asked.
 */
#include "game_probe_impl.h"

#include <array>
#include <utility>

#include "flow/main_process_code.h"
#include "flow/screen_controller.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

namespace {

class Probe : public GameProbe {
 public:
  explicit Probe(World& world) : world_(world) {}

  std::optional<int> mainState() const override {
    if (!hubExists()) return std::nullopt;
    return MainProcessCode::statics(world_).main_state;
  }

  // The hub test comes first, so without a hub the answer is false and the statics are not read.
  bool fadePending() const override { return hubExists() && MainProcessCode::statics(world_).change_state != 0; }

  std::optional<int> item(int /*slot*/) const override { return std::nullopt; }

  GameObject* slotPicture(int /*slot*/) const override { return nullptr; }

  // Null can mean no hub, an unknown name, or a known name whose pointer is not set. "@screen"
  // follows main_state, so it names another object once the screen changes.
  GameObject* pathRoot(std::string_view name) const override {
    if (!hubExists()) return nullptr;
    auto& s = MainProcessCode::statics(world_);
    if (name == "@screen") {
      ScreenController* c = controllerOf(s.main_state);
      return c ? c->baseObject() : nullptr;
    }
    const std::pair<std::string_view, GameObject*> overlays[] = {
        {"@objectFadeBase", s.objectFadeBase},
        {"@objectTrapCenterBase", s.objectTrapCenterBase},
        {"@objectNetworkBase", s.objectNetworkBase},
        {"@objectItemBase", s.objectItemBase},
        {"@objectGrabBase", s.objectGrabBase},
        {"@objectMenuBase", s.objectMenuBase},
        {"@objectReviewCheckBase", s.objectReviewCheckBase},
        {"@objectHintCheckBase", s.objectHintCheckBase},
        {"@objectHintWait0Base", s.objectHintWait0Base},
        {"@objectHintWait1Base", s.objectHintWait1Base},
        {"@objectHintWait2Base", s.objectHintWait2Base},
        {"@objectHintWait3Base", s.objectHintWait3Base},
        {"@objectHintBase", s.objectHintBase},
    };
    for (auto [n, o] : overlays)
      if (n == name) return o;
    return nullptr;
  }

  std::string reach(ScriptRunner& /*runner*/, const Target& target) override {
    return "reach " + target.text + ": there is no play screen to turn";
  }

 private:
  bool hubExists() const {
    GameObject* o = world_.find("System/MainProcessCode");
    return o && o->get<MainProcessCode>();
  }
  // The array order is the state numbering: 4000 gives index 3, playCode, while 0, 4500 and 9000
  // give null. The entry itself may be null, so callers must check.
  ScreenController* controllerOf(int state) const {
    auto& s = MainProcessCode::statics(world_);
    const std::array<ScreenController*, 8> all = {s.resourceCode, s.introCode, s.stageCode, s.playCode,
                                                  s.successCode,  s.missCode,  s.endingCode, s.game2Code};
    if (state < 1000 || state > 8000 || state % 1000 != 0) return nullptr;
    return all[static_cast<std::size_t>(state / 1000 - 1)];
  }

  // Borrowed, so the world must outlive the probe.
  World& world_;
};

}  // namespace

std::unique_ptr<GameProbe> makeGameProbe(World& world) { return std::make_unique<Probe>(world); }

}  // namespace escape
