// Stage 6 played through the real frame loop on its own template: the hammer from the desk, the
// three statues it breaks in any order without being used up, the small box and its paint, the
// hero on statue 1's pedestal painted while the yakuza runs past at 2 s and the clear at 5 s; the
// two losing moves (the window climbed from the chair, which tips over at 2 s, the miss at 5 s;
// the large box opened on the yakuza, the miss at 2 s); the moves whose guards fail; a retry; the
// delayed-call targets by name; and the layout of the ten tap targets over the three pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage6_code.h"

namespace escape::testing {
namespace {

constexpr std::int32_t kHammer = Stage6Code::ITEM_KANAZUTI;
constexpr std::int32_t kPaint = Stage6Code::ITEM_PENKI;
constexpr std::int32_t kChair = Stage6Code::ITEM_ISU;

struct Stage6 : StageFixture<Stage6Code, 6> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kRight, kLeft, kLeft, kCenter, kCenter, kRight, kRight, kCenter, kCenter, kCenter});
  }
  // The objects whose visibility the stage sets, shown ones listed.
  std::vector<std::string> shownObjects() override {
    return shownAmong({"isu", "isu_on0", "isu_on1", "man_sirimoti", "mado_open", "mado_close", "desk_open",
                       "desk_close", "kanazuti", "zou0", "zou0_konagona", "danball_open", "danball_close", "penki",
                       "zou1", "zou1_konagona", "man_zou", "man_zou_penki", "zou2", "zou2_konagona", "danball2_open",
                       "danball2_close", "yakuza", "anim_man_nobori_loop", "anim_yakuza_run_move",
                       "anim_yakuza_run_move_stop"});
  }
  std::vector<std::string> shownTargets() {
    std::vector<std::string> out;
    for (int n = 0; n < 10; ++n)
      if (shown(event(n))) out.push_back(std::to_string(n));
    return out;
  }
  void takeHammer() {
    tapOn(5);
    tapOn(6);
    closePopup();
  }
  void takePaint() {
    dropOn(kHammer, 3);
    tapOn(4);
    tapOn(4);
    closePopup();
  }
  void chairUnderWindow() {
    tapOn(0);
    closePopup();
    dropOn(kChair, 1);
  }
};

const std::vector<std::string> kStartObjects{"isu",  "mado_close",    "desk_close", "zou0",
                                             "danball_close", "zou1", "zou2",    "danball2_close"};
const std::vector<std::string> kStartTargets{"0", "3", "4", "5", "7", "8", "9"};

TEST_F(Stage6, StartsWithThreeWholeStatuesAndEveryPageReachable) {
  EXPECT_TRUE(g.world->log().contains("stage 6 init..."));
  EXPECT_EQ(std::vector<std::int32_t>({st().obj_isu, st().obj_mado, st().obj_desk, st().obj_zou0, st().obj_danball,
                                       st().obj_zou1, st().obj_zou2, st().obj_danball2}),
            std::vector<std::int32_t>(8, 0));
  EXPECT_EQ(shownObjects(), kStartObjects);
  EXPECT_EQ(shownTargets(), kStartTargets);
  EXPECT_EQ(play().stageCode[6], play().objectStage->get<StageScript>());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
  toPage(PlayCode::PAGE_LEFT);
  EXPECT_FALSE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  toPage(PlayCode::PAGE_RIGHT);
  EXPECT_FALSE(frameButton(PlayCode::kRightButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
}

TEST_F(Stage6, PlayedThroughToTheClearScreen) {
  // 1, 2. The desk opens on the hammer; the hammer is taken.
  tapOn(5);
  EXPECT_EQ(st().obj_desk, 1);
  EXPECT_TRUE(shown("desk_open"));
  EXPECT_TRUE(shown("kanazuti"));
  EXPECT_EQ(shownTargets(), (std::vector<std::string>{"0", "3", "4", "6", "7", "8", "9"}));
  tapOn(6);
  EXPECT_EQ(st().obj_desk, 2);
  EXPECT_EQ(play().items[0], kHammer);
  EXPECT_EQ(popupText(), "かなづちをゲット！");
  closePopup();
  EXPECT_TRUE(shown("desk_open"));
  EXPECT_FALSE(shown("kanazuti"));
  EXPECT_EQ(shownTargets(), (std::vector<std::string>{"0", "3", "4", "7", "8", "9"}));

  // 3. Statue 0 breaks off the small box; the hammer stays.
  dropOn(kHammer, 3);
  EXPECT_TRUE(g.world->log().contains("event_grab:3"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:12"));
  EXPECT_EQ(st().obj_zou0, 1);
  EXPECT_EQ(play().items[0], kHammer);
  EXPECT_EQ(shownAmong({"zou0", "zou0_konagona", "danball_close"}), (std::vector<std::string>{"zou0_konagona", "danball_close"}));
  EXPECT_FALSE(shown(event(3)));

  // 4. The first tap opens the small box on the paint, the second takes it.
  tapOn(4);
  EXPECT_EQ(st().obj_danball, 1);
  EXPECT_FALSE(play().popup_item);
  EXPECT_EQ(shownAmong({"danball_open", "danball_close", "penki", event(4).c_str()}),
            (std::vector<std::string>{"danball_open", "penki", event(4)}));
  tapOn(4);
  EXPECT_EQ(st().obj_danball, 2);
  EXPECT_EQ(play().items[1], kPaint);
  EXPECT_EQ(popupText(), "ペンキをゲット！");
  closePopup();
  EXPECT_EQ(shownAmong({"danball_open", "danball_close", "penki", event(4).c_str()}),
            (std::vector<std::string>{"danball_open"}));

  // 5, 6. Statue 1 breaks; the hero steps onto its pedestal.
  dropOn(kHammer, 7);
  EXPECT_EQ(st().obj_zou1, 1);
  EXPECT_EQ(shownAmong({"zou1", "zou1_konagona", "man_zou", "man_zou_penki", event(7).c_str()}),
            (std::vector<std::string>{"zou1_konagona", event(7)}));
  tapOn(7);
  EXPECT_EQ(st().obj_zou1, 2);
  EXPECT_EQ(shownAmong({"zou1", "zou1_konagona", "man_zou", "man_zou_penki", event(7).c_str()}),
            (std::vector<std::string>{"zou1_konagona", "man_zou", event(7)}));
  EXPECT_EQ(play().clear_timer, 0);

  // 7. The paint on him: painted, the yakuza runs past from 2 s, the clear 5 s after the drop.
  dropOn(kPaint, 7);
  EXPECT_TRUE(g.world->log().contains("playCode.release:13"));
  EXPECT_EQ(st().obj_zou1, 3);
  EXPECT_EQ(slotOf(kPaint), -1);
  EXPECT_EQ(play().items[0], kHammer) << "the hammer is never used up";
  EXPECT_EQ(shownAmong({"zou1", "zou1_konagona", "man_zou", "man_zou_penki", event(7).c_str()}),
            (std::vector<std::string>{"zou1_konagona", "man_zou_penki"}));
  EXPECT_FLOAT_EQ(play().clear_timer, 5 - kDt) << "started with 5 s and counted in the drop's own frame";
  EXPECT_EQ(play().gameover_timer, 0);
  g.frames(118);  // just before 2 s
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  g.frames(3);
  EXPECT_TRUE(shown("anim_yakuza_run_move"));
  EXPECT_TRUE(playing("anim_yakuza_run_move"));
  // Nothing counts any more: statue 2 stays whole.
  drag(slot(0), at(event(8)));
  EXPECT_EQ(st().obj_zou2, 0);
  g.frames(framesToZero(3) - 8);
  EXPECT_TRUE(playing("anim_yakuza_run_move")) << "the run lasts until the clear screen";
  expectScreenAfter(5, MainProcessCode::STATE_SUCCESS, 1 + 118 + 3 + 4 + framesToZero(3) - 8);
}

TEST_F(Stage6, TheWindowClimbedFromTheChairTipsItOverAndMisses) {
  // The chair from beside the desk to its spot under the window.
  tapOn(0);
  EXPECT_EQ(st().obj_isu, 1);
  EXPECT_EQ(play().items[0], kChair);
  closePopup();
  EXPECT_EQ(shownAmong({"isu", "isu_on0", event(0).c_str(), event(1).c_str(), event(2).c_str()}),
            (std::vector<std::string>{event(1)}));
  dropOn(kChair, 1);
  EXPECT_EQ(st().obj_isu, 2);
  EXPECT_EQ(st().obj_mado, 1);
  EXPECT_EQ(slotOf(kChair), -1);
  EXPECT_EQ(shownAmong({"isu_on0", "mado_close", event(1).c_str(), event(2).c_str()}),
            (std::vector<std::string>{"isu_on0", "mado_close", event(2)}));
  // The first window tap only opens it.
  tapOn(2);
  EXPECT_EQ(st().obj_mado, 2);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(shownAmong({"mado_open", "mado_close", event(2).c_str()}), (std::vector<std::string>{"mado_open", event(2)}));
  g.frames(30);
  EXPECT_FALSE(shown("anim_man_nobori_loop"));

  // The second sends him up; at 2 s the chair tips over, at 5 s the miss.
  tapOn(2);
  EXPECT_EQ(st().obj_mado, 3);
  EXPECT_FALSE(shown(event(2)));
  EXPECT_FLOAT_EQ(play().gameover_timer, 5 - kDt);
  EXPECT_EQ(play().clear_timer, 0);
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_man_nobori_loop"));
  EXPECT_TRUE(playing("anim_man_nobori_loop"));
  g.frames(117);  // just before 2 s
  EXPECT_TRUE(shown("anim_man_nobori_loop"));
  EXPECT_EQ(st().obj_isu, 2);
  g.frames(3);
  EXPECT_FALSE(shown("anim_man_nobori_loop"));
  EXPECT_EQ(st().obj_isu, 3);
  EXPECT_EQ(shownAmong({"isu", "isu_on0", "isu_on1", "man_sirimoti", event(0).c_str(), event(1).c_str()}),
            (std::vector<std::string>{"isu_on1", "man_sirimoti"}));
  expectScreenAfter(5, MainProcessCode::STATE_MISS, 1 + 1 + 117 + 3);
}

TEST_F(Stage6, TheLargeBoxFreedByStatue2HoldsTheYakuza) {
  takeHammer();
  // Shut under statue 2, the box does nothing.
  tapOn(9);
  EXPECT_EQ(st().obj_danball2, 0);
  EXPECT_FALSE(shown("yakuza"));
  // Breaking statue 2 alone is no loss.
  dropOn(kHammer, 8);
  EXPECT_EQ(st().obj_zou2, 1);
  EXPECT_EQ(shownAmong({"zou2", "zou2_konagona", event(8).c_str()}), (std::vector<std::string>{"zou2_konagona"}));
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(play().items[0], kHammer);
  g.frames(60);
  EXPECT_EQ(g.hubState().change_state, 0);
  // Opened, it loses 2 s after the tap.
  tapOn(9);
  EXPECT_EQ(st().obj_danball2, 1);
  EXPECT_EQ(shownAmong({"danball2_open", "danball2_close", "yakuza", event(9).c_str()}),
            (std::vector<std::string>{"danball2_open", "yakuza", event(9)}));
  EXPECT_FLOAT_EQ(play().gameover_timer, 2 - kDt);
  expectScreenAfter(2, MainProcessCode::STATE_MISS, 1);
}

// The hammer breaks the statues in any order and is never used up.
TEST_F(Stage6, TheHammerBreaksAllThreeStatuesInAnyOrder) {
  const std::vector<std::vector<int>> orders{{3, 7, 8}, {8, 7, 3}, {7, 3, 8}};
  for (const auto& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    reenter();
    takeHammer();
    for (int n : order) dropOn(kHammer, n);
    EXPECT_EQ(st().obj_zou0, 1);
    EXPECT_EQ(st().obj_zou1, 1);
    EXPECT_EQ(st().obj_zou2, 1);
    EXPECT_EQ(play().items[0], kHammer);
    EXPECT_EQ(shownAmong({"zou0", "zou1", "zou2", "zou0_konagona", "zou1_konagona", "zou2_konagona"}),
              (std::vector<std::string>{"zou0_konagona", "zou1_konagona", "zou2_konagona"}));
    EXPECT_EQ(play().gameover_timer, 0);
    leave();
  }
}

// Moves whose guards fail change nothing: no field, no item, no timer.
TEST_F(Stage6, MovesWhoseGuardsFailDoNothing) {
  struct Case {
    const char* name;
    std::function<void(Stage6&)> setup;
    std::function<void(Stage6&)> move;
  };
  const std::vector<Case> cases{
      {"the small box while statue 0 stands", [](Stage6& t) { t.takeHammer(); }, [](Stage6& t) { t.tapOn(4); }},
      {"the pedestal while statue 1 is whole", [](Stage6&) {}, [](Stage6& t) { t.tapOn(7); }},
      {"the pedestal with the hero on it", [](Stage6& t) { t.takeHammer(); t.dropOn(kHammer, 7); t.tapOn(7); },
       [](Stage6& t) { t.tapOn(7); }},
      {"the paint on whole statue 1", [](Stage6& t) { t.takeHammer(); t.takePaint(); },
       [](Stage6& t) { t.dropOn(kPaint, 7); }},
      {"the paint on broken statue 1 before the hero stands there",
       [](Stage6& t) { t.takeHammer(); t.takePaint(); t.dropOn(kHammer, 7); }, [](Stage6& t) { t.dropOn(kPaint, 7); }},
      {"the paint on statue 2", [](Stage6& t) { t.takeHammer(); t.takePaint(); }, [](Stage6& t) { t.dropOn(kPaint, 8); }},
      {"the hammer on the hero", [](Stage6& t) { t.takeHammer(); t.dropOn(kHammer, 7); t.tapOn(7); },
       [](Stage6& t) { t.dropOn(kHammer, 7); }},
      {"the hammer on the small box", [](Stage6& t) { t.takeHammer(); }, [](Stage6& t) { t.dropOn(kHammer, 4); }},
      {"the chair on statue 0", [](Stage6& t) { t.tapOn(0); t.closePopup(); }, [](Stage6& t) { t.dropOn(kChair, 3); }},
      {"the hammer under the window", [](Stage6& t) { t.takeHammer(); t.tapOn(0); t.closePopup(); },
       [](Stage6& t) { t.dropOn(kHammer, 1); }},
      {"the window before the chair is under it", [](Stage6&) {},
       [](Stage6& t) {
         t.obj(event(2)).setActive(true);  // the event it would post
         t.tapOn(2);
       }},
      {"the desk once emptied", [](Stage6& t) { t.takeHammer(); },
       [](Stage6& t) {
         t.obj(event(5)).setActive(true);
         t.tapOn(5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    auto fields = [&] {
      return std::vector<std::int32_t>{st().obj_isu,  st().obj_mado, st().obj_desk, st().obj_zou0,
                                       st().obj_danball, st().obj_zou1, st().obj_zou2, st().obj_danball2};
    };
    const auto was = fields();
    const auto items = play().items;
    const auto objects = shownObjects();
    c.move(*this);
    EXPECT_EQ(fields(), was);
    EXPECT_EQ(play().items, items);
    EXPECT_FALSE(play().popup_item);
    EXPECT_EQ(play().gameover_timer, 0);
    EXPECT_EQ(play().clear_timer, 0);
    g.frames(130);  // past every scene's delays
    EXPECT_EQ(shownObjects(), objects);
    leave();
  }
}

TEST_F(Stage6, DropOnlyTargetsHaveNoTapRule) {
  takeHammer();
  tapOn(0);
  closePopup();
  for (int n : {1, 3, 8}) {
    SCOPED_TRACE(n);
    tapOn(n);
    EXPECT_EQ(st().obj_zou0, 0);
    EXPECT_EQ(st().obj_zou2, 0);
    EXPECT_EQ(st().obj_isu, 1);
    EXPECT_EQ(st().obj_mado, 0);
  }
}

TEST_F(Stage6, AnItemLetGoOverTheFloorStaysInItsSlot) {
  takeHammer();
  toPage(PlayCode::PAGE_CENTER);
  drag(slot(0), kFloor);
  EXPECT_FALSE(g.world->log().contains("event_grab:"));
  EXPECT_EQ(play().grab_release, -1);
  EXPECT_EQ(play().items[0], kHammer);
  EXPECT_EQ(st().obj_zou0, 0);
  dropOn(kHammer, 3);
  EXPECT_EQ(st().obj_zou0, 1);
}

TEST_F(Stage6, ARetryStartsFromTheBeginning) {
  takeHammer();
  takePaint();
  dropOn(kHammer, 7);
  tapOn(7);
  dropOn(kHammer, 8);
  chairUnderWindow();
  ASSERT_EQ(st().obj_zou1, 2);
  leave();
  enter();
  EXPECT_EQ(std::vector<std::int32_t>({st().obj_isu, st().obj_mado, st().obj_desk, st().obj_zou0, st().obj_danball,
                                       st().obj_zou1, st().obj_zou2, st().obj_danball2}),
            std::vector<std::int32_t>(8, 0));
  EXPECT_EQ(shownObjects(), kStartObjects);
  EXPECT_EQ(shownTargets(), kStartTargets);
  EXPECT_EQ(slotOf(kHammer), -1);
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
}

// Every delayed-call target is callable by its name and does what its name says.
TEST_F(Stage6, TheDelayedCallTargetsByName) {
  const ShowCall calls[] = {
      {"invoke_show_anim_man_nobiri_loop", "anim_man_nobori_loop", true},
      {"invoke_hide_anim_man_nobiri_loop", "anim_man_nobori_loop", false},
      {"invoke_show_anim_yakuza_run_move", "anim_yakuza_run_move", true},
      {"invoke_show_anim_yakuza_run_move_stop", "anim_yakuza_run_move_stop", true},
  };
  expectShowCalls(calls);
  // The chair tips over: a target that changes state.
  StageScript& script = *play().objectStage->get<StageScript>();
  tapOn(0);
  closePopup();
  dropOn(kChair, 1);
  g.world->invoke(script, "invoke_isu_down", 0);
  g.frame();
  EXPECT_EQ(st().obj_isu, 3);
  EXPECT_TRUE(shown("isu_on1"));
  EXPECT_TRUE(shown("man_sirimoti"));
  EXPECT_FALSE(shown("isu_on0"));
}

// ---- layout of the room

TEST_F(Stage6, EveryTapTargetIsReachableOnItsPageAndClearOfTheFrameAndTheBanner) {
  // The desk's target and the hammer's in its open drawer take turns.
  expectTargetsLaidOut({{event(5), event(6)}});
}

}  // namespace
}  // namespace escape::testing
