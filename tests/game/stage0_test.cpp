// Stage 0 played through the real frame loop on its own template: take the chair, drag it under
// the window, open the window, escape; the escape scene's objects at 0, 2 and 4 s and the fade to
// the clear screen at 7 s; the wrong moves that do nothing; a retry from the start; and the
// layout rules of the room and the play frame (hit areas a finger can reach, clear of the banner).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_code.h"
#include "game_world.h"
#include "stage_fixture.h"
#include "input/input_grab_code.h"
#include "input/input_hit.h"
#include "platform/animation_player.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "play/play_code.h"
#include "stages/stage0_code.h"

namespace escape::testing {
namespace {

struct Stage0 : StageFixture<Stage0Code, 0> {
  // The objects whose visibility the stage sets, shown ones listed.
  std::vector<std::string> shownObjects() {
    return shownAmong({"isu", "isu_on", "mado_open", "mado_close", "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1",
                          "INPUT_BUTTON_EVENT_2", "anim_man_nobori_loop", "anim_man_osiri_loop",
                          "anim_yakuza_run_move"});
  }
  // Takes the chair and puts it under the window: the window is reachable then.
  void chairUnderWindow() {
    g.tap(obj("INPUT_BUTTON_EVENT_0"));
    closePopup();
    drag(slot(0), at("INPUT_BUTTON_EVENT_1"));
  }
};

TEST_F(Stage0, StartsWithTheChairInTheRoomAndTheWindowOutOfReach) {
  EXPECT_TRUE(g.world->log().contains("stage 0 init..."));
  EXPECT_EQ(st().obj_isu, 0);
  EXPECT_EQ(st().obj_mado, 0);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"isu", "mado_close", "INPUT_BUTTON_EVENT_0"}));
  EXPECT_EQ(play().objectPlayBase->find("anim/base/header/header_info/text")->get<TextLabel>()->text, "ステージ 1");
  EXPECT_FALSE(play().objectPlayBase->find("anim/base/INPUT_BUTTON_LEFT")->activeSelf());
  EXPECT_FALSE(play().objectPlayBase->find("anim/base/INPUT_BUTTON_RIGHT")->activeSelf());
}

TEST_F(Stage0, PlayedThroughToTheClearScreen) {
  // 1. The chair.
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  EXPECT_EQ(st().obj_isu, 1);
  EXPECT_EQ(play().items[0], 0);
  EXPECT_TRUE(play().popup_item);
  EXPECT_EQ(g.hubState().objectItemBase->find("anim/base/text")->get<TextLabel>()->text, "パイプ椅子をゲット！");
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"mado_close", "INPUT_BUTTON_EVENT_1"}));
  closePopup();

  // 2. Under the window.
  drag(slot(0), at("INPUT_BUTTON_EVENT_1"));
  EXPECT_TRUE(g.world->log().contains("event_grab:1"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:0"));
  EXPECT_EQ(st().obj_isu, 2);
  EXPECT_EQ(st().obj_mado, 1);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"isu_on", "mado_close", "INPUT_BUTTON_EVENT_2"}));

  // 3. The first window tap only opens it.
  g.tap(obj("INPUT_BUTTON_EVENT_2"));
  EXPECT_EQ(st().obj_mado, 2);
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"isu_on", "mado_open", "INPUT_BUTTON_EVENT_2"}));
  g.frames(30);
  EXPECT_FALSE(shown("anim_man_nobori_loop"));

  // 4. The second lets the hero out.
  g.tap(obj("INPUT_BUTTON_EVENT_2"));
  EXPECT_EQ(st().obj_mado, 3);
  EXPECT_FLOAT_EQ(play().clear_timer, 7 - kDt) << "started with 7 s and counted in the tap's own frame";
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_2"));
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_man_nobori_loop"));
  EXPECT_TRUE(playing("anim_man_nobori_loop"));
  EXPECT_FALSE(shown("anim_man_osiri_loop"));
  g.frames(118);  // just before 2 s
  EXPECT_TRUE(shown("anim_man_nobori_loop"));
  g.frames(2);
  EXPECT_FALSE(shown("anim_man_nobori_loop"));
  EXPECT_TRUE(shown("anim_man_osiri_loop"));
  EXPECT_TRUE(playing("anim_man_osiri_loop"));
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  g.frames(120);  // past 4 s
  EXPECT_FALSE(shown("anim_man_osiri_loop"));
  EXPECT_TRUE(shown("anim_yakuza_run_move"));
  EXPECT_TRUE(playing("anim_yakuza_run_move"));
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"isu_on", "mado_open", "anim_yakuza_run_move"}));

  // Nothing the player does counts any more.
  g.tap(obj("INPUT_BUTTON_EVENT_1"));
  EXPECT_EQ(st().obj_mado, 3);

  // 5. The clear timer runs out 7 s after the tap, then the fade to the clear screen.
  // The timer counted in the tap's own frame too, and in the 243 frames since.
  const int counted = 1 + 1 + 118 + 2 + 120 + 2;
  g.frames(framesToZero(7) - counted - 1);
  EXPECT_EQ(g.hubState().change_state, 0);
  g.frame();
  EXPECT_EQ(g.hubState().change_state, MainProcessCode::STATE_SUCCESS);
  g.frames(framesToZero(0.5f));
  EXPECT_EQ(g.controller(MainProcessCode::STATE_SUCCESS).inits, 1);
  EXPECT_EQ(g.hubState().main_state, MainProcessCode::STATE_SUCCESS);
  EXPECT_EQ(play().objectStage, nullptr);
}

TEST_F(Stage0, WrongMovesDoNothing) {
  // The spot under the window is a drop target only.
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  closePopup();
  g.tap(obj("INPUT_BUTTON_EVENT_1"));
  EXPECT_EQ(st().obj_isu, 1);
  EXPECT_EQ(st().obj_mado, 0);
  // A chair dropped on the floor stays in the inventory and can be dragged again.
  drag(slot(0), kFloor);
  EXPECT_EQ(play().items[0], 0);
  EXPECT_EQ(st().obj_isu, 1);
  drag(slot(0), at("INPUT_BUTTON_EVENT_1"));
  EXPECT_EQ(st().obj_isu, 2);
}

TEST_F(Stage0, ADropOfAChairNoLongerHeldDoesNothing) {
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  closePopup();
  play().items[0] = -1;  // taken away between the release and the stage's next step
  play().grab_release = Stage0Code::ITEM_ISU;
  InputGrabCode::statics(*g.world).input_status_for_event[0] = InputGrabCode::INPUT_BUTTON_EVENT_ + 1;
  g.frame();
  EXPECT_TRUE(g.world->log().contains("event_grab:1"));
  EXPECT_EQ(st().obj_isu, 1);
  EXPECT_EQ(st().obj_mado, 0);
}

TEST_F(Stage0, ARetryStartsFromTheBeginning) {
  chairUnderWindow();
  g.tap(obj("INPUT_BUTTON_EVENT_2"));
  ASSERT_EQ(st().obj_mado, 2);
  g.hub().setChangeState(MainProcessCode::STATE_MISS, 1);
  g.frame();
  enter();
  EXPECT_EQ(st().obj_isu, 0);
  EXPECT_EQ(st().obj_mado, 0);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"isu", "mado_close", "INPUT_BUTTON_EVENT_0"}));
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the room and the frame

TEST_F(Stage0, EveryTapTargetIsReachableAndClearOfTheFrameAndTheBanner) {
  // Every tap target at once, as if each state showed them all.
  for (int n = 0; n < 3; ++n) obj("INPUT_BUTTON_EVENT_" + std::to_string(n)).setActive(true);
  std::vector<Rect> targets;
  for (int n = 0; n < 3; ++n) {
    GameObject& t = obj("INPUT_BUTTON_EVENT_" + std::to_string(n));
    ASSERT_NE(t.get<Sprite>(), nullptr);
    ASSERT_NE(t.get<Collider>(), nullptr);
    Rect r = t.get<Collider>()->bounds();
    EXPECT_GE(r.w, 1.2f) << t.name();
    EXPECT_GE(r.h, 1.2f) << t.name();
    // On the centre page, the only page of this room, below the header and above the inventory.
    EXPECT_GE(r.x, -4.5f) << t.name();
    EXPECT_LE(r.x + r.w, 4.5f) << t.name();
    EXPECT_GT(r.y, -4.75f) << t.name();
    EXPECT_LT(r.y + r.h, 6.6f) << t.name();
    // A tap there reaches it and not a frame button drawn above.
    Vec2 screen = g.screenPointOf(t);
    EXPECT_EQ(g.world->resolve(colliderAt(*g.world, g.world->mainCamera()->screenToWorld({screen.x, screen.y, 0}).xy()).object),
              &t);
    targets.push_back(r);
  }
  for (std::size_t i = 0; i < targets.size(); ++i)
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      const Rect &a = targets[i], &b = targets[j];
      bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << "targets " << i << " and " << j << " overlap";
    }
}

TEST_F(Stage0, TheSlotsSitInARowAboveTheBannerWithoutHitAreas) {
  float y = slot(0).y;
  for (int i = 0; i < 5; ++i) {
    GameObject& s = *play().objectPlayBase->find("anim/base/have_base/sprite" + std::to_string(i));
    EXPECT_EQ(s.get<Collider>(), nullptr) << "a press on a slot must reach the drag input only";
    Rect r = s.get<Sprite>()->worldRect();
    EXPECT_GT(r.y, kBannerTop);
    EXPECT_FLOAT_EQ(slot(i).y, y);
    if (i > 0) {
      EXPECT_GT(slot(i).x - slot(i - 1).x, 2 * 0.51f) << "grab areas of neighbours must not meet";
    }
    EXPECT_GE(r.x, -4.5f);
    EXPECT_LE(r.x + r.w, 4.5f);
  }
  for (const char* b : {"INPUT_BUTTON_LEFT", "INPUT_BUTTON_RIGHT", "INPUT_BUTTON_CONFIG", "INPUT_BUTTON_HINT"}) {
    GameObject& o = *play().objectPlayBase->find(std::string("anim/base/") + b);
    Rect r = o.get<Collider>()->bounds();
    EXPECT_GT(r.y, kBannerTop) << b;
    EXPECT_GE(r.w, 1.2f) << b;
    EXPECT_GE(r.h, 1.2f) << b;
  }
}

}  // namespace
}  // namespace escape::testing
