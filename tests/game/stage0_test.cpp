// Stage 0 played through the real frame loop on its own template: take the chair, drag it under
// the window, open the window, escape; the escape scene's objects at 0, 2 and 4 s and the fade to
// the clear screen at 7 s; the wrong moves that do nothing; a retry from the start; and the
// layout rules of the room and the play frame (hit areas a finger can reach, clear of the banner).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/collider.h"
#include "platform/sprite.h"
#include "stage_fixture.h"
#include "stages/stage0_code.h"

namespace escape::testing {
namespace {

struct Stage0 : StageFixture<Stage0Code, 0> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kCenter, kCenter, kCenter});
  }
  // The objects whose visibility the stage sets, shown ones listed.
  std::vector<std::string> shownObjects() override {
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
  EXPECT_EQ(headerText(), "ステージ 1");
  EXPECT_FALSE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_FALSE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage0, PlayedThroughToTheClearScreen) {
  // 1. The chair.
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  EXPECT_EQ(st().obj_isu, 1);
  EXPECT_EQ(play().items[0], 0);
  EXPECT_TRUE(play().popup_item);
  EXPECT_EQ(popupText(), "パイプ椅子をゲット！");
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
  expectScreenAfter(7, MainProcessCode::STATE_SUCCESS, 1 + 1 + 118 + 2 + 120 + 2);
  EXPECT_EQ(g.controller(MainProcessCode::STATE_SUCCESS).inits, 1);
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
  releaseOver(Stage0Code::ITEM_ISU, 1);
  EXPECT_TRUE(g.world->log().contains("event_grab:1"));
  EXPECT_EQ(st().obj_isu, 1);
  EXPECT_EQ(st().obj_mado, 0);
}

TEST_F(Stage0, ARetryStartsFromTheBeginning) {
  chairUnderWindow();
  g.tap(obj("INPUT_BUTTON_EVENT_2"));
  ASSERT_EQ(st().obj_mado, 2);
  leave();
  enter();
  EXPECT_EQ(st().obj_isu, 0);
  EXPECT_EQ(st().obj_mado, 0);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"isu", "mado_close", "INPUT_BUTTON_EVENT_0"}));
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the room and the frame

TEST_F(Stage0, EveryTapTargetIsReachableAndClearOfTheFrameAndTheBanner) { expectTargetsLaidOut(); }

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
  for (const char* b : kFrameButtons) {
    GameObject& o = frameButton(b);
    Rect r = o.get<Collider>()->bounds();
    EXPECT_GT(r.y, kBannerTop) << b;
    EXPECT_GE(r.w, 1.2f) << b;
    EXPECT_GE(r.h, 1.2f) << b;
  }
}

}  // namespace
}  // namespace escape::testing
