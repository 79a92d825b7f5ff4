#pragma once
// A fixture component for the runner's tests: it follows the first touch the way the game's
// input does (screen point -> camera -> collider -> downward ray -> object name) and logs what
// was tapped; some names make it act (quit, send a bad message, show a banner ad, show the object
// "Hidden" half a second later, start the fake duel).
#include "platform/ads.h"
#include "platform/app_services.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace escape::testing {

class TapLogger : public Component {
 public:
  void update() override {
    if (showIn_ > 0 && --showIn_ == 0) world().find("Hidden")->setActive(true);
    auto& t = world().touches();
    if (t.touchCount() == 0) return;
    const Touch& touch = t.touch(0);
    Camera* cam = world().mainCamera();
    Vec3 w = cam->screenToWorld({touch.position.x, touch.position.y, 0});
    const GameObject* hit = nullptr;
    if (overlapPoint(world(), w.xy())) {
      RayHit r = raycast(world(), w.xy(), {0, -1});
      if (r) hit = &r.collider->object();
    }
    if (touch.phase == TouchPhase::Began) pressed_ = hit;
    if (touch.phase != TouchPhase::Ended) return;
    if (hit && hit == pressed_) {
      world().log().write("tapped " + hit->name());
      if (hit->name() == "QUIT") world().services().app->quit();
      if (hit->name() == "BAD_MESSAGE") world().sendMessage("Logger", "noSuchOperation");
      if (hit->name() == "SHOW_LATER") showIn_ = 30;
      if (hit->name() == "DUEL") world().find("Duel")->setActive(true);
      if (hit->name() == "INPUT_BUTTON_OK") {
        auto* ads = world().services().ads;
        AdId id = ads->createBanner("unit", AdSize::Banner, AdPosition::Bottom);
        ads->loadBanner(id);
        ads->showBanner(id);
      }
    }
    pressed_ = nullptr;
  }
  void onApplicationPause(bool paused) override { world().log().write(paused ? "paused" : "resumed"); }

 private:
  const GameObject* pressed_ = nullptr;
  int showIn_ = 0;  // frames until "Hidden" is shown; 0: not asked
};

// A stand-in for the duel's enemy, for the duel bot: from the frame after it is shown, an attack
// every 60 frames (the first after 10), alternately high and low, each under way for 20 frames;
// logs "attack top" or "attack under" at the end of the frame it starts in, as the game does.
class FakeDuel : public Component {
 public:
  void lateUpdate() override {
    ++frames_;
    if (left_ > 0) --left_;
    if (frames_ % 60 != 10) return;
    high_ = !high_;
    left_ = 20;
    world().log().write(high_ ? "attack top" : "attack under");
  }
  // The button that answers the attack under way, or empty.
  std::string button() const { return left_ == 0 ? "" : high_ ? "INPUT_BUTTON_TOP" : "INPUT_BUTTON_UNDER"; }

 private:
  int frames_ = 0, left_ = 0;
  bool high_ = false;
};

}  // namespace escape::testing
