// The five screen templates as the player meets them, checked against the layout rules of the
// game: every tappable thing is a button of sprite, collider of the same size and label; at least
// 1.2 x 1.2 units; inside the view and above the banner; on the clear and miss screens above the
// rectangle ad; no two targets overlap; no ad covers a target.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_code.h"
#include "game_world.h"
#include "platform/touch_target.h"
#include "play/play_code.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "screens/ending_code.h"
#include "screens/intro_code.h"
#include "screens/miss_code.h"
#include "screens/stage_code.h"
#include "screens/success_code.h"

namespace escape::testing {
namespace {

void registerScreens(ComponentRegistry& r) {
  r.add<IntroCode>("IntroCode");
  r.add<StageCode>("StageCode");
  r.add<SuccessCode>("SuccessCode");
  r.add<MissCode>("MissCode");
  r.add<EndingCode>("EndingCode");
}

constexpr float kMinTarget = 1.2f;    // world units, each side
constexpr float kHalfWidth = 4.5f;    // the view: 9 x 16 units around the origin
constexpr float kHalfHeight = 8.0f;
constexpr float kBannerTop = -6.45f;  // the banner's 100 px and a margin
constexpr float kRectangleTop = -1.75f;  // the bottom rectangle's 500 px

void collectTargets(GameObject& o, std::vector<GameObject*>& out) {
  if (!o.activeInHierarchy()) return;
  if (o.get<Collider>()) out.push_back(&o);
  for (std::size_t i = 0; i < o.childCount(); ++i) collectTargets(*o.child(i), out);
}

bool overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

struct Screen {
  const char* name;
  int state;
  const char* base;
  bool trap;       // the rectangle ad is up while the buttons work
  float settle;    // seconds until the buttons work
  int minTargets;  // targets expected in view
};

TEST(ScreenLayout, TargetsAreButtonsLargeEnoughInViewAndClearOfTheAds) {
  const Screen screens[] = {
      {"title", 2000, "prefabIntroBase", false, 0, 10},
      {"stage select", 3000, "prefabStageBase", false, 0, 17},
      {"clear", 5000, "prefabSuccessBase", true, 2.1f, 2},
      {"miss", 6000, "prefabMissBase", true, 0.3f, 2},
      {"ending", 7000, "prefabEndingBase", false, 0, 0},
  };
  for (const auto& sc : screens) {
    SCOPED_TRACE(sc.name);
    GameWorld g({.realControllers = {2000, 3000, 5000, 6000, 7000}, .registerTypes = registerScreens});
    g.frame();
    g.hub().setChangeState(sc.state, 1);
    g.frame();
    g.frames(static_cast<int>(sc.settle * 60) + 1);
    GameObject* base = g.world->find(sc.base);
    ASSERT_NE(base, nullptr);
    if (sc.trap) {
      ASSERT_TRUE(g.hubState().trap_flag);
    }

    std::vector<GameObject*> targets;
    collectTargets(*base, targets);
    std::vector<GameObject*> inView;
    for (GameObject* o : targets) {
      SCOPED_TRACE(o->name());
      EXPECT_EQ(o->name().rfind("INPUT_BUTTON_", 0), 0u) << "a tappable thing is a button named after its code";
      auto* sprite = o->get<Sprite>();
      auto* box = o->get<BoxCollider>();
      ASSERT_NE(sprite, nullptr);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(sprite->size, box->size);
      bool labelled = false;
      for (std::size_t i = 0; i < o->childCount(); ++i) labelled |= o->child(i)->get<TextLabel>() != nullptr;
      EXPECT_TRUE(labelled);
      Rect r = box->bounds();
      EXPECT_GE(r.w, kMinTarget);
      EXPECT_GE(r.h, kMinTarget);
      if (r.y > kHalfHeight) continue;  // a slot moved out of view
      inView.push_back(o);
      EXPECT_GE(r.x, -kHalfWidth);
      EXPECT_LE(r.x + r.w, kHalfWidth);
      EXPECT_LE(r.y + r.h, kHalfHeight);
      EXPECT_GE(r.y, sc.trap ? kRectangleTop : kBannerTop);
    }
    EXPECT_GE(static_cast<int>(inView.size()), sc.minTargets);
    for (std::size_t i = 0; i < inView.size(); ++i)
      for (std::size_t j = i + 1; j < inView.size(); ++j)
        EXPECT_FALSE(overlap(inView[i]->get<Collider>()->bounds(), inView[j]->get<Collider>()->bounds()))
            << inView[i]->name() << " and " << inView[j]->name();

    auto ads = g.ads.onScreen();
    ASSERT_FALSE(ads.empty());
    const Camera& cam = *g.world->mainCamera();
    for (const auto& ad : ads) {
      EXPECT_EQ(ad.kind, sc.trap ? "rectangle" : "banner");
      for (GameObject* o : inView)
        EXPECT_FALSE(overlap(screenRectOf(cam, o->get<Collider>()->bounds()), ad.rect)) << ad.kind << " covers " << o->name();
    }
  }
}

// On every shape of screen, from a tall phone to a landscape window, the camera fits the 9:16
// game inside it and the ads stand inside the game: every button of every screen and overlay a
// player meets stays tappable with the rectangle (or the centre trap and its rectangle) up.
TEST(ScreenLayout, ButtonsStayTappableWithTheAdsUpOnEveryScreenShape) {
  struct Shape {
    const char* name;
    int w, h;
  } shapes[] = {{"9:21", 720, 1680}, {"9:19.5", 720, 1560}, {"9:16", 720, 1280}, {"3:4", 768, 1024},
                {"4:5", 800, 1000},  {"1:1", 1000, 1000},   {"4:3", 1024, 768},  {"16:9", 1280, 720}};
  // A moment of the game: how to reach it, and the object whose buttons the player has then.
  struct Moment {
    const char* name;
    int state;
    std::function<GameObject*(GameWorld&)> open;
  };
  auto base = [](const char* name) { return [name](GameWorld& g) { return g.world->find(name); }; };
  const Moment moments[] = {
      {"title", 2000, base("prefabIntroBase")},
      {"stage select", 3000, base("prefabStageBase")},
      {"play", 4000, [](GameWorld& g) { return PlayCode::statics(*g.world).objectPlayBase; }},
      {"item popup", 4000,
       [](GameWorld& g) {
         g.world->find("System/PlayCode")->get<PlayCode>()->showItemPopup(0);
         return g.hubState().objectItemBase;
       }},
      {"menu", 4000,
       [](GameWorld& g) {
         g.world->find("System/PlayCode")->get<PlayCode>()->showMenuPopup();
         return g.hubState().objectMenuBase;
       }},
      {"hint check", 4000,
       [](GameWorld& g) {
         g.hub().showHintCheck();
         return g.hubState().objectHintCheckBase;
       }},
      {"clear", 5000, base("prefabSuccessBase")},
      {"miss", 6000, base("prefabMissBase")},
  };
  for (const auto& shape : shapes)
    for (const auto& m : moments)
      for (bool centreTrap : {false, true}) {
        SCOPED_TRACE(std::string(shape.name) + " " + m.name + (centreTrap ? " with the centre trap" : ""));
        GameWorld g({.realControllers = {2000, 3000, 4000, 5000, 6000},
                     .screenWidth = shape.w,
                     .screenHeight = shape.h});
        g.frame();
        auto& d = DataCode::statics(*g.world);
        d.INTERSTITIAL_COUNT = 1000;  // no interstitial over everything
        d.TRAP_CENTER_COUNT = centreTrap ? 1 : 1000;
        g.hub().setChangeState(m.state, 1);
        g.frames(2);
        GameObject* top = m.open(g);
        g.frames(static_cast<int>((d.TRAP_TIME + 2.2f) * 60));  // the clear screen's buttons, the centre trap
        if (centreTrap && g.hubState().trap_center_flag) top = g.hubState().objectTrapCenterBase;
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(top->activeInHierarchy());
        std::vector<GameObject*> buttons;
        collectTargets(*top, buttons);
        int checked = 0;
        for (GameObject* o : buttons) {
          if (o->name().rfind("INPUT_BUTTON_", 0) != 0) continue;
          TouchSpot spot;
          const std::string error =
              locateTarget(*g.world, Target{Target::Kind::Name, o->name(), 0, o->name()}, {}, spot);
          if (error.find("off screen") != std::string::npos && o->get<Collider>()->bounds().y > kHalfHeight)
            continue;  // a slot moved out of view on purpose
          EXPECT_EQ(error, "") << o->name();
          ++checked;
        }
        EXPECT_GT(checked, 0) << "some button to tap";
      }
}

}  // namespace
}  // namespace escape::testing
