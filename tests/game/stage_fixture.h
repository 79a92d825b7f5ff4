#pragma once
// What every stage's test needs: the play screen with the real PlayCode and the stage's script on
// its own template, entered through the hub, with helpers to find, tap and drag the room's objects.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_code.h"
#include "game_world.h"
#include "platform/animation_player.h"
#include "play/play_code.h"

namespace escape::testing {

constexpr float kDt = 1.0f / 60;
constexpr Vec2 kFloor{-0.4f, -4.2f};  // no hit area of the rooms covers it
constexpr float kBannerTop = -6.45f;  // world y of the banner ad's top edge

// Frames until a countdown of seconds falls to 0 or below.
inline int framesToZero(float seconds) {
  int n = 0;
  for (float t = seconds; t > 0; t -= kDt) ++n;
  return n;
}

template <class Code, int Stage>
struct StageFixture : ::testing::Test {
  static GameWorldOptions options() {
    GameWorldOptions o;
    o.realControllers = {4000};
    o.registerTypes = [](ComponentRegistry& r) {
      r.add<PlayCode>("PlayCode");
      r.add<Code>("Stage" + std::to_string(Stage) + "Code");
    };
    return o;
  }
  void SetUp() override {
    g.frame();
    DataCode::statics(*g.world).TRAP_CENTER_COUNT = 1000;  // no centre trap in these tests
    enter();
  }
  void enter() {
    g.hubState().selected_stage = Stage;
    g.hub().setChangeState(MainProcessCode::STATE_PLAY, 1);
    g.frames(2);
  }
  typename Code::Statics& st() { return Code::statics(*g.world); }
  PlayCode::Statics& play() { return PlayCode::statics(*g.world); }
  GameObject& obj(const std::string& name) {
    GameObject* o = play().objectStage->find("anim/base/obj/" + name);
    if (!o) throw std::runtime_error("no anim/base/obj/" + name + " in prefabStage" + std::to_string(Stage));
    return *o;
  }
  bool shown(const std::string& name) { return obj(name).activeSelf(); }
  // Those of names that are shown, in the order given.
  std::vector<std::string> shownAmong(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names)
      if (shown(n)) out.push_back(n);
    return out;
  }
  // Press, move and release, one frame each, then the frame of the stage's drop phase.
  void drag(Vec2 from, Vec2 to) {
    g.touchAt(TouchPhase::Began, from);
    g.touchAt(TouchPhase::Moved, to);
    g.touchAt(TouchPhase::Ended, to);
    g.frame();
  }
  Vec2 at(const std::string& name) { return obj(name).worldPosition().xy(); }
  Vec2 slot(int i) { return play().items_pos[static_cast<std::size_t>(i)].xy(); }
  void closePopup() { g.tap(*g.hubState().objectItemBase->find("anim/base/INPUT_BUTTON_CLOSE")); }
  bool playing(const std::string& name) { return obj(name).template get<AnimationPlayer>()->isPlaying(name); }

  GameWorld g{options()};
};

}  // namespace escape::testing
