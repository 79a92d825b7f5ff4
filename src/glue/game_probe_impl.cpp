/*
 * Answers questions about the running game by reading the class-level state of the hub, play
 * screen and duel in one World, without changing any of it. Most queries first pass a gate:
 * hubExists() for hub state, and playing(), which builds on it, for the inventory and stage. When
 * a gate fails, the answer is an empty optional, a null pointer, an empty string or false, so
 * callers can ask at any moment. The World is held by reference and must outlive the probe.
 */
#include "glue/game_probe_impl.h"

#include <array>
#include <utility>

#include "duel/game2_code.h"
#include "flow/main_process_code.h"
#include "flow/screen_controller.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

namespace {

class Probe : public GameProbe {
 public:
  explicit Probe(World& world) : world_(world) {}

  std::optional<int> mainState() const override {
    if (!hubExists()) return std::nullopt;
    return MainProcessCode::statics(world_).main_state;
  }

  bool fadePending() const override { return hubExists() && MainProcessCode::statics(world_).change_state != 0; }

  std::optional<int> item(int slot) const override {
    const auto& p = PlayCode::statics(world_);
    // Slots count from 0: with 8 items, slots 0 to 7 answer, and -1 or 8 gives nothing.
    if (!playing() || slot < 0 || slot >= static_cast<int>(p.items.size())) return std::nullopt;
    return p.items[static_cast<std::size_t>(slot)];
  }

  GameObject* slotPicture(int slot) const override {
    if (!playing()) return nullptr;
    // playing() has already established that objectPlayBase is set, so it can be dereferenced
    // here. Slot 3 looks up "anim/base/have_base/sprite3".
    return PlayCode::statics(world_).objectPlayBase->find("anim/base/have_base/sprite" + std::to_string(slot));
  }

  GameObject* pathRoot(std::string_view name) const override {
    if (!hubExists()) return nullptr;
    auto& s = MainProcessCode::statics(world_);
    if (name == "@stage") return playing() ? PlayCode::statics(world_).objectStage : nullptr;
    if (name == "@screen") {
      ScreenController* c = controllerOf(s.main_state);
      return c ? c->baseObject() : nullptr;
    }
    // Names must match in full, including the "@". A listed name still gives nullptr while its
    // pointer is null, so callers can't tell that from an unknown name.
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

  // The room turns toward the side of the view's centre the object stands on.
  std::string pageButtonToward(std::string_view name) const override {
    std::optional<float> x = worldX(name);
    Camera* cam = world_.mainCamera();
    if (!x || !cam) return {};
    // With the camera at x 0, an object at -2 gives the left button and one at 2 the right; an
    // object exactly at the centre also gives the right.
    return *x < cam->object().worldPosition().x ? "INPUT_BUTTON_LEFT" : "INPUT_BUTTON_RIGHT";
  }

  std::string duelGuardButton() const override {
    if (!hubExists()) return {};
    const auto& hub = MainProcessCode::statics(world_);
    const auto& duel = Game2Code::statics(world_);
    // The hub's state is checked as well as the duel's, so values left in the duel's statics
    // outside the fight phase give no answer.
    if (hub.main_state != MainProcessCode::STATE_GAME2 || hub.sub_state != Game2Code::PHASE_FIGHT ||
        !duel.objectGame2Base || !duel.enemy_attack)
      return {};
    if (duel.enemy_action == Game2Code::ACTION_ATTACK_TOP) return "INPUT_BUTTON_TOP";
    if (duel.enemy_action == Game2Code::ACTION_ATTACK_UNDER) return "INPUT_BUTTON_UNDER";
    return {};
  }

  bool playing() const override {
    return hubExists() && MainProcessCode::statics(world_).main_state == MainProcessCode::STATE_PLAY &&
           PlayCode::statics(world_).objectPlayBase;
  }

 private:
  // The world x of the topmost live object called name that has a hit area.
  std::optional<float> worldX(std::string_view name) const {
    // Each match overwrites the one before, so the last object visited wins. Objects without an
    // enabled collider are passed over.
    std::optional<float> x;
    world_.forEachLive([&](const GameObject& o, std::uint32_t) {
      if (o.name() != name) return;
      if (auto* c = o.get<Collider>(); c && c->enabled()) x = c->bounds().centre().x;
    });
    return x;
  }
  bool hubExists() const {
    GameObject* o = world_.find("System/MainProcessCode");
    return o && o->get<MainProcessCode>();
  }
  ScreenController* controllerOf(int state) const {
    auto& s = MainProcessCode::statics(world_);
    // The order carries meaning: main_state / 1000 - 1 is the index, so 1000 picks resourceCode
    // and 4000 picks playCode. A new screen needs its entry at the matching place and a higher
    // upper bound below.
    const std::array<ScreenController*, 8> all = {s.resourceCode, s.introCode, s.stageCode, s.playCode,
                                                  s.successCode,  s.missCode,  s.endingCode, s.game2Code};
    // Values between the thousands, such as 4500, are refused; integer division would otherwise
    // turn them into index 3.
    if (state < 1000 || state > 8000 || state % 1000 != 0) return nullptr;
    return all[static_cast<std::size_t>(state / 1000 - 1)];
  }

  World& world_;
};

}  // namespace

std::unique_ptr<GameProbe> makeGameProbe(World& world) { return std::make_unique<Probe>(world); }

GameStates gameStatesOf(World& world) {
  const auto& s = MainProcessCode::statics(world);
  return {s.main_state, s.sub_state};
}

}  // namespace escape
