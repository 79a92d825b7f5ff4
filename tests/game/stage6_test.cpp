// Stage 6 played through the real frame loop on its own template: the hammer from the desk, the
// three statues it breaks in any order without being used up, the small box and its paint, the
// hero on statue 1's pedestal painted while the yakuza runs past at 2 s and the clear at 5 s; the
// two losing moves (the window climbed from the chair, which tips over at 2 s, the miss at 5 s;
// the large box opened on the yakuza, the miss at 2 s); the moves whose guards fail; a retry; the
// delayed-call targets by name; and the layout of the ten tap targets over the three pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/data_code.h"
#include "game_world.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "play/play_code.h"
#include "stage_fixture.h"
#include "stage_room_checks.h"
#include "stages/stage6_code.h"

namespace escape::testing {
namespace {

constexpr std::int32_t kHammer = Stage6Code::ITEM_KANAZUTI;
constexpr std::int32_t kPaint = Stage6Code::ITEM_PENKI;
constexpr std::int32_t kChair = Stage6Code::ITEM_ISU;

std::string target(int n) { return "INPUT_BUTTON_EVENT_" + std::to_string(n); }

// The page each tap target lies on.
std::int32_t pageOf(int n) {
  switch (n) {
    case 1:
    case 2:
      return PlayCode::PAGE_LEFT;
    case 0:
    case 5:
    case 6:
      return PlayCode::PAGE_RIGHT;
    default:
      return PlayCode::PAGE_CENTER;
  }
}

struct Stage6 : StageFixture<Stage6Code, 6> {
  // The objects whose visibility the stage sets, shown ones listed.
  std::vector<std::string> shownObjects() {
    return shownAmong({"isu", "isu_on0", "isu_on1", "man_sirimoti", "mado_open", "mado_close", "desk_open",
                       "desk_close", "kanazuti", "zou0", "zou0_konagona", "danball_open", "danball_close", "penki",
                       "zou1", "zou1_konagona", "man_zou", "man_zou_penki", "zou2", "zou2_konagona", "danball2_open",
                       "danball2_close", "yakuza", "anim_man_nobori_loop", "anim_yakuza_run_move",
                       "anim_yakuza_run_move_stop"});
  }
  std::vector<std::string> shownTargets() {
    std::vector<std::string> out;
    for (int n = 0; n < 10; ++n)
      if (shown(target(n))) out.push_back(std::to_string(n));
    return out;
  }
  GameObject& frameButton(const char* path) { return *play().objectPlayBase->find(path); }
  void turnTo(std::int32_t page) { testing::turnTo(*this, page); }
  // A tap on target n from its own page.
  void tapTarget(int n) { tapOnPage(*this, target(n), pageOf(n)); }
  int slotOf(std::int32_t item) {
    auto it = std::find(play().items.begin(), play().items.end(), item);
    return it == play().items.end() ? -1 : static_cast<int>(it - play().items.begin());
  }
  // Drags item from its slot onto target n, from n's page.
  void dropOn(std::int32_t item, int n) {
    turnTo(pageOf(n));
    int s = slotOf(item);
    ASSERT_NE(s, -1) << "item " << item << " not held";
    drag(slot(s), at(target(n)));
  }
  void takeHammer() {
    tapTarget(5);
    tapTarget(6);
    closePopup();
  }
  void takePaint() {
    dropOn(kHammer, 3);
    tapTarget(4);
    tapTarget(4);
    closePopup();
  }
  void chairUnderWindow() {
    tapTarget(0);
    closePopup();
    dropOn(kChair, 1);
  }
  // A retry after the last case's miss or clear.
  void reenter() {
    if (g.hubState().main_state != MainProcessCode::STATE_PLAY) enter();
  }
  void expectScreenAfter(float seconds, std::int32_t state, int counted) {
    testing::expectScreenAfter(*this, seconds, state, counted);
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
  turnTo(PlayCode::PAGE_LEFT);
  EXPECT_FALSE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  turnTo(PlayCode::PAGE_RIGHT);
  EXPECT_FALSE(frameButton(PlayCode::kRightButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
}

TEST_F(Stage6, PlayedThroughToTheClearScreen) {
  // 1, 2. The desk opens on the hammer; the hammer is taken.
  tapTarget(5);
  EXPECT_EQ(st().obj_desk, 1);
  EXPECT_TRUE(shown("desk_open"));
  EXPECT_TRUE(shown("kanazuti"));
  EXPECT_EQ(shownTargets(), (std::vector<std::string>{"0", "3", "4", "6", "7", "8", "9"}));
  tapTarget(6);
  EXPECT_EQ(st().obj_desk, 2);
  EXPECT_EQ(play().items[0], kHammer);
  EXPECT_EQ(g.hubState().objectItemBase->find("anim/base/text")->get<TextLabel>()->text, "かなづちをゲット！");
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
  EXPECT_FALSE(shown(target(3)));

  // 4. The first tap opens the small box on the paint, the second takes it.
  tapTarget(4);
  EXPECT_EQ(st().obj_danball, 1);
  EXPECT_FALSE(play().popup_item);
  EXPECT_EQ(shownAmong({"danball_open", "danball_close", "penki", target(4).c_str()}),
            (std::vector<std::string>{"danball_open", "penki", target(4)}));
  tapTarget(4);
  EXPECT_EQ(st().obj_danball, 2);
  EXPECT_EQ(play().items[1], kPaint);
  EXPECT_EQ(g.hubState().objectItemBase->find("anim/base/text")->get<TextLabel>()->text, "ペンキをゲット！");
  closePopup();
  EXPECT_EQ(shownAmong({"danball_open", "danball_close", "penki", target(4).c_str()}),
            (std::vector<std::string>{"danball_open"}));

  // 5, 6. Statue 1 breaks; the hero steps onto its pedestal.
  dropOn(kHammer, 7);
  EXPECT_EQ(st().obj_zou1, 1);
  EXPECT_EQ(shownAmong({"zou1", "zou1_konagona", "man_zou", "man_zou_penki", target(7).c_str()}),
            (std::vector<std::string>{"zou1_konagona", target(7)}));
  tapTarget(7);
  EXPECT_EQ(st().obj_zou1, 2);
  EXPECT_EQ(shownAmong({"zou1", "zou1_konagona", "man_zou", "man_zou_penki", target(7).c_str()}),
            (std::vector<std::string>{"zou1_konagona", "man_zou", target(7)}));
  EXPECT_EQ(play().clear_timer, 0);

  // 7. The paint on him: painted, the yakuza runs past from 2 s, the clear 5 s after the drop.
  dropOn(kPaint, 7);
  EXPECT_TRUE(g.world->log().contains("playCode.release:13"));
  EXPECT_EQ(st().obj_zou1, 3);
  EXPECT_EQ(slotOf(kPaint), -1);
  EXPECT_EQ(play().items[0], kHammer) << "the hammer is never used up";
  EXPECT_EQ(shownAmong({"zou1", "zou1_konagona", "man_zou", "man_zou_penki", target(7).c_str()}),
            (std::vector<std::string>{"zou1_konagona", "man_zou_penki"}));
  EXPECT_FLOAT_EQ(play().clear_timer, 5 - kDt) << "started with 5 s and counted in the drop's own frame";
  EXPECT_EQ(play().gameover_timer, 0);
  g.frames(118);  // just before 2 s
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  g.frames(3);
  EXPECT_TRUE(shown("anim_yakuza_run_move"));
  EXPECT_TRUE(playing("anim_yakuza_run_move"));
  // Nothing counts any more: statue 2 stays whole.
  drag(slot(0), at(target(8)));
  EXPECT_EQ(st().obj_zou2, 0);
  g.frames(framesToZero(3) - 8);
  EXPECT_TRUE(playing("anim_yakuza_run_move")) << "the run lasts until the clear screen";
  expectScreenAfter(5, MainProcessCode::STATE_SUCCESS, 1 + 118 + 3 + 4 + framesToZero(3) - 8);
}

TEST_F(Stage6, TheWindowClimbedFromTheChairTipsItOverAndMisses) {
  // The chair from beside the desk to its spot under the window.
  tapTarget(0);
  EXPECT_EQ(st().obj_isu, 1);
  EXPECT_EQ(play().items[0], kChair);
  closePopup();
  EXPECT_EQ(shownAmong({"isu", "isu_on0", target(0).c_str(), target(1).c_str(), target(2).c_str()}),
            (std::vector<std::string>{target(1)}));
  dropOn(kChair, 1);
  EXPECT_EQ(st().obj_isu, 2);
  EXPECT_EQ(st().obj_mado, 1);
  EXPECT_EQ(slotOf(kChair), -1);
  EXPECT_EQ(shownAmong({"isu_on0", "mado_close", target(1).c_str(), target(2).c_str()}),
            (std::vector<std::string>{"isu_on0", "mado_close", target(2)}));
  // The first window tap only opens it.
  tapTarget(2);
  EXPECT_EQ(st().obj_mado, 2);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(shownAmong({"mado_open", "mado_close", target(2).c_str()}), (std::vector<std::string>{"mado_open", target(2)}));
  g.frames(30);
  EXPECT_FALSE(shown("anim_man_nobori_loop"));

  // The second sends him up; at 2 s the chair tips over, at 5 s the miss.
  tapTarget(2);
  EXPECT_EQ(st().obj_mado, 3);
  EXPECT_FALSE(shown(target(2)));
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
  EXPECT_EQ(shownAmong({"isu", "isu_on0", "isu_on1", "man_sirimoti", target(0).c_str(), target(1).c_str()}),
            (std::vector<std::string>{"isu_on1", "man_sirimoti"}));
  expectScreenAfter(5, MainProcessCode::STATE_MISS, 1 + 1 + 117 + 3);
}

TEST_F(Stage6, TheLargeBoxFreedByStatue2HoldsTheYakuza) {
  takeHammer();
  // Shut under statue 2, the box does nothing.
  tapTarget(9);
  EXPECT_EQ(st().obj_danball2, 0);
  EXPECT_FALSE(shown("yakuza"));
  // Breaking statue 2 alone is no loss.
  dropOn(kHammer, 8);
  EXPECT_EQ(st().obj_zou2, 1);
  EXPECT_EQ(shownAmong({"zou2", "zou2_konagona", target(8).c_str()}), (std::vector<std::string>{"zou2_konagona"}));
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(play().items[0], kHammer);
  g.frames(60);
  EXPECT_EQ(g.hubState().change_state, 0);
  // Opened, it loses 2 s after the tap.
  tapTarget(9);
  EXPECT_EQ(st().obj_danball2, 1);
  EXPECT_EQ(shownAmong({"danball2_open", "danball2_close", "yakuza", target(9).c_str()}),
            (std::vector<std::string>{"danball2_open", "yakuza", target(9)}));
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
    g.hub().setChangeState(MainProcessCode::STATE_MISS, 1);
    g.frame();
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
      {"the small box while statue 0 stands", [](Stage6& t) { t.takeHammer(); }, [](Stage6& t) { t.tapTarget(4); }},
      {"the pedestal while statue 1 is whole", [](Stage6&) {}, [](Stage6& t) { t.tapTarget(7); }},
      {"the pedestal with the hero on it", [](Stage6& t) { t.takeHammer(); t.dropOn(kHammer, 7); t.tapTarget(7); },
       [](Stage6& t) { t.tapTarget(7); }},
      {"the paint on whole statue 1", [](Stage6& t) { t.takeHammer(); t.takePaint(); },
       [](Stage6& t) { t.dropOn(kPaint, 7); }},
      {"the paint on broken statue 1 before the hero stands there",
       [](Stage6& t) { t.takeHammer(); t.takePaint(); t.dropOn(kHammer, 7); }, [](Stage6& t) { t.dropOn(kPaint, 7); }},
      {"the paint on statue 2", [](Stage6& t) { t.takeHammer(); t.takePaint(); }, [](Stage6& t) { t.dropOn(kPaint, 8); }},
      {"the hammer on the hero", [](Stage6& t) { t.takeHammer(); t.dropOn(kHammer, 7); t.tapTarget(7); },
       [](Stage6& t) { t.dropOn(kHammer, 7); }},
      {"the hammer on the small box", [](Stage6& t) { t.takeHammer(); }, [](Stage6& t) { t.dropOn(kHammer, 4); }},
      {"the chair on statue 0", [](Stage6& t) { t.tapTarget(0); t.closePopup(); }, [](Stage6& t) { t.dropOn(kChair, 3); }},
      {"the hammer under the window", [](Stage6& t) { t.takeHammer(); t.tapTarget(0); t.closePopup(); },
       [](Stage6& t) { t.dropOn(kHammer, 1); }},
      {"the window before the chair is under it", [](Stage6&) {},
       [](Stage6& t) {
         t.obj(target(2)).setActive(true);  // the event it would post
         t.tapTarget(2);
       }},
      {"the desk once emptied", [](Stage6& t) { t.takeHammer(); },
       [](Stage6& t) {
         t.obj(target(5)).setActive(true);
         t.tapTarget(5);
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
    g.hub().setChangeState(MainProcessCode::STATE_MISS, 1);
    g.frame();
  }
}

TEST_F(Stage6, DropOnlyTargetsHaveNoTapRule) {
  takeHammer();
  tapTarget(0);
  closePopup();
  for (int n : {1, 3, 8}) {
    SCOPED_TRACE(n);
    tapTarget(n);
    EXPECT_EQ(st().obj_zou0, 0);
    EXPECT_EQ(st().obj_zou2, 0);
    EXPECT_EQ(st().obj_isu, 1);
    EXPECT_EQ(st().obj_mado, 0);
  }
}

TEST_F(Stage6, AnItemLetGoOverTheFloorStaysInItsSlot) {
  takeHammer();
  turnTo(PlayCode::PAGE_CENTER);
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
  tapTarget(7);
  dropOn(kHammer, 8);
  chairUnderWindow();
  ASSERT_EQ(st().obj_zou1, 2);
  g.hub().setChangeState(MainProcessCode::STATE_MISS, 1);
  g.frame();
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
  expectShowCalls(*this, calls);
  // The chair tips over: a target that changes state.
  StageScript& script = *play().objectStage->get<StageScript>();
  tapTarget(0);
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
  for (int n = 0; n < 10; ++n) obj(target(n)).setActive(true);
  std::vector<Rect> rects;
  for (int n = 0; n < 10; ++n) {
    float centre = pageOf(n) == PlayCode::PAGE_LEFT ? -9.0f : pageOf(n) == PlayCode::PAGE_RIGHT ? 9.0f : 0.0f;
    rects.push_back(checkedTargetArea(obj(target(n)), centre));
  }
  // Apart from each other, but for the desk and the hammer in it, never live together.
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (i == 5 && j == 6) continue;
      EXPECT_TRUE(apart(rects[i], rects[j])) << "targets " << i << " and " << j << " overlap";
    }
  // On its page, a tap at each target's centre reaches it and not a frame button.
  for (std::int32_t page : {PlayCode::PAGE_CENTER, PlayCode::PAGE_LEFT, PlayCode::PAGE_RIGHT}) {
    turnTo(page);
    for (int n = 0; n < 10; ++n) {
      if (pageOf(n) != page) continue;
      GameObject& o = obj(target(n));
      // The desk's target and the hammer's in its open drawer take turns.
      if (n == 5 || n == 6) obj(target(11 - n)).setActive(false);
      EXPECT_EQ(hitAt(g, o), &o) << o.name();
      if (n == 5 || n == 6) obj(target(11 - n)).setActive(true);
    }
  }
}

}  // namespace
}  // namespace escape::testing
