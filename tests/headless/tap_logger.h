#pragma once
// A fixture component for the runner's tests: it follows the first touch the way the game's
// input does (screen point -> camera -> collider -> downward ray -> object name) and logs what
// was tapped; some names make it act (quit, send a bad message, show a banner ad).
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
};

}  // namespace escape::testing
