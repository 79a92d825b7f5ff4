// Stage 14 played through the real frame loop on its own template: the desk on the left page
// opened on the hammer; three strikes on crack A over the yakuza, each shaking the room for 0.3 s
// while the hammer stays in its slot, the third breaking the wall open, knocking him down and
// giving up the key; the key onto the side door on the right page and out, the clear screen 2 s
// later; the three losing moves (the standing yakuza tapped or struck, crack B struck) from
// several points of the play, each missing after 2 s; guards, wrong drops, a retry, the layout.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage14_code.h"

namespace escape::testing {
namespace {

const std::string kKeyTarget = "hibiA/hibi_open/INPUT_BUTTON_EVENT_6";

struct Stage14 : StageFixture<Stage14Code, 14> {
  std::vector<PageTarget> targets() const override {
    std::vector<PageTarget> out = eventTargets({kLeft, kLeft, kCenter, kCenter, kCenter, kRight});
    out.push_back({kKeyTarget, kCenter});
    return out;
  }
  // The objects whose visibility the stage sets, shown ones listed (the key's two only count
  // while the hole they sit in is shown).
  std::vector<std::string> shownObjects() override {
    std::vector<std::string> out =
        shownAmong({"desk_close", "desk_open", "kanazuti", "door_side_close", "door_side_open", "hibiA/hibi_close",
                    "hibiA/hibi_open", "hibiB/hibi_close", "hibiB/hibi_open", "yakuza_front", "yakuza_down",
                    "anim_yakuza_run_loop", "anim_man_sirimoti_loop2", "anim_man_run_loop", event(0).c_str(),
                    event(1).c_str(), event(4).c_str(), event(5).c_str()});
    if (shown("hibiA/hibi_open"))
      for (const std::string& n : {std::string("hibiA/hibi_open/key"), kKeyTarget})
        if (shown(n)) out.push_back(n);
    return out;
  }
  // From any page: the desk opened, the hammer taken (popup closed), back on the centre page.
  void takeHammer() {
    toPage(PlayCode::PAGE_LEFT);
    g.tap(obj(event(0)));
    g.tap(obj(event(1)));
    closePopup();
    toPage(PlayCode::PAGE_CENTER);
  }
  // The hammer (slot 0) dragged onto a target of the centre page.
  void hammerOn(int target) {
    toPage(PlayCode::PAGE_CENTER);
    drag(slot(0), at(event(target)));
  }
  // The hammer taken and crack A struck three times: the wall open, the yakuza down.
  void breakCrackA() {
    takeHammer();
    for (int n = 0; n < Stage14Code::STRIKES; ++n) hammerOn(2);
  }
  // Any shake of an earlier strike run out.
  void settle() { g.frames(framesToZero(Stage14Code::STRIKE_SHAKE)); }
  // The key taken from the hole (popup closed).
  void takeKey() {
    g.tap(obj(kKeyTarget));
    closePopup();
  }
  Vec2 roomOffset() { return play().objectStage->localPosition().xy(); }
};

const std::vector<std::string> kStart{"desk_close",   "door_side_close", "hibiA/hibi_close", "hibiB/hibi_close",
                                      "yakuza_front", event(0),          event(4),           event(5)};

TEST_F(Stage14, StartsWithTheDeskShutAndTheYakuzaStanding) {
  EXPECT_TRUE(g.world->log().contains("stage 14 init..."));
  const Stage14Code::Statics& s = st();
  for (std::int32_t v : {s.obj_desk, s.obj_hibi_a, s.obj_hibi_b, s.obj_key, s.obj_yakuza, s.obj_door, s.count})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().stageCode[14], play().objectStage->get<StageScript>());
  EXPECT_TRUE(shown(event(2))) << "the cracks always take drops";
  EXPECT_TRUE(shown(event(3)));
  EXPECT_FALSE(obj(kKeyTarget).activeInHierarchy()) << "the key is walled in";
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage14, PlayedThroughToTheClearScreen) {
  // 1. The desk on the left page opens on the hammer; the hammer.
  toPage(PlayCode::PAGE_LEFT);
  g.tap(obj(event(0)));
  EXPECT_EQ(st().obj_desk, 1);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"desk_open", "kanazuti", "door_side_close", "hibiA/hibi_close",
                                                       "hibiB/hibi_close", "yakuza_front", event(1), event(4),
                                                       event(5)}));
  EXPECT_EQ(hitAt(obj(event(1))), &obj(event(1)));
  g.tap(obj(event(1)));
  EXPECT_EQ(st().obj_desk, 2);
  EXPECT_EQ(play().items[0], Stage14Code::ITEM_KANAZUTI);
  EXPECT_TRUE(play().popup_item);
  EXPECT_EQ(popupText(), "かなづちをゲット！");
  closePopup();
  EXPECT_TRUE(shown("desk_open"));
  EXPECT_FALSE(shown("kanazuti"));
  EXPECT_FALSE(shown(event(0)));
  EXPECT_FALSE(shown(event(1)));

  // 2. Two strikes on crack A only shake the room; the hammer stays in its slot.
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    hammerOn(2);
    EXPECT_TRUE(g.world->log().contains("event_grab:2"));
    EXPECT_TRUE(g.world->log().contains("playCode.release:12"));
    EXPECT_EQ(st().count, n);
    EXPECT_EQ(st().obj_hibi_a, 0);
    EXPECT_EQ(st().obj_yakuza, 0);
    EXPECT_FLOAT_EQ(play().vib_stage_timer, Stage14Code::STRIKE_SHAKE);
    EXPECT_EQ(play().items[0], Stage14Code::ITEM_KANAZUTI);
    EXPECT_EQ(play().gameover_timer, 0);
    EXPECT_EQ(play().wait_timer, 0);
    EXPECT_TRUE(shown("hibiA/hibi_close"));
    EXPECT_TRUE(shown("yakuza_front"));
    g.frames(framesToZero(Stage14Code::STRIKE_SHAKE));
    EXPECT_EQ(play().vib_stage_timer, 0);
  }

  // 3. The third breaks the wall open: the yakuza is knocked down, the key lies in the hole.
  hammerOn(2);
  EXPECT_EQ(st().count, 3);
  EXPECT_EQ(st().obj_hibi_a, 1);
  EXPECT_EQ(st().obj_yakuza, 1);
  EXPECT_FLOAT_EQ(play().vib_stage_timer, Stage14Code::STRIKE_SHAKE);
  EXPECT_EQ(play().items[0], Stage14Code::ITEM_KANAZUTI) << "never used up";
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"desk_open", "door_side_close", "hibiA/hibi_open",
                                                       "hibiB/hibi_close", "yakuza_down", event(5),
                                                       "hibiA/hibi_open/key", kKeyTarget}));
  EXPECT_EQ(hitAt(obj(kKeyTarget)), &obj(kKeyTarget));

  // 4. The key.
  g.tap(obj(kKeyTarget));
  EXPECT_EQ(st().obj_key, 1);
  EXPECT_EQ(play().items[1], Stage14Code::ITEM_KEY);
  EXPECT_EQ(popupText(), "鍵をゲット！");
  closePopup();
  EXPECT_FALSE(shown("hibiA/hibi_open/key"));
  EXPECT_FALSE(shown(kKeyTarget));
  EXPECT_TRUE(shown("hibiA/hibi_open"));

  // 5. The closed side door does nothing when tapped; the key opens it.
  toPage(PlayCode::PAGE_RIGHT);
  g.tap(obj(event(5)));
  EXPECT_EQ(st().obj_door, 0);
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_FALSE(shown("anim_man_run_loop"));
  drag(slot(1), at(event(5)));
  EXPECT_TRUE(g.world->log().contains("playCode.release:1"));
  EXPECT_EQ(st().obj_door, 1);
  EXPECT_EQ(play().items[1], -1);
  EXPECT_EQ(play().items[0], Stage14Code::ITEM_KANAZUTI);
  EXPECT_TRUE(shown("door_side_open"));
  EXPECT_FALSE(shown("door_side_close"));
  EXPECT_TRUE(shown(event(5))) << "the door stays tappable";
  EXPECT_EQ(play().clear_timer, 0) << "opening is not leaving";

  // 6. Out: the hero runs at once, the clear screen 2 s after the tap.
  g.tap(obj(event(5)));
  EXPECT_TRUE(shown("anim_man_run_loop")) << "in the tap's own frame, not by a delayed call";
  EXPECT_TRUE(playing("anim_man_run_loop"));
  EXPECT_FLOAT_EQ(play().clear_timer, Stage14Code::CLEAR_TIME - kDt);
  EXPECT_EQ(play().gameover_timer, 0);
  g.frames(framesToZero(Stage14Code::CLEAR_TIME) - 2);
  EXPECT_TRUE(playing("anim_man_run_loop")) << "the run lasts until the clear screen";
  expectScreenNextFrame(MainProcessCode::STATE_SUCCESS);
}

TEST_F(Stage14, EachStrikeShakesTheRoomForAThirdOfASecondThenItSettles) {
  takeHammer();
  ASSERT_EQ(roomOffset(), (Vec2{0, 0}));
  hammerOn(2);
  bool moved = false;
  const int shaking = framesToZero(Stage14Code::STRIKE_SHAKE);
  for (int f = 1; f < shaking; ++f) {
    g.frame();
    Vec2 p = roomOffset();
    EXPECT_LE(std::abs(p.x), PlayCode::kVibRange);
    EXPECT_LE(std::abs(p.y), PlayCode::kVibRange);
    moved = moved || p.x != 0 || p.y != 0;
  }
  EXPECT_TRUE(moved);
  EXPECT_GT(play().vib_stage_timer, 0);
  g.frame();
  EXPECT_EQ(play().vib_stage_timer, 0);
  EXPECT_EQ(roomOffset(), (Vec2{0, 0})) << "settled in the frame the shake ran out";
  // A strike while the room still shakes starts the shake over, and counts.
  hammerOn(2);
  g.frames(shaking / 2);
  hammerOn(2);
  EXPECT_FLOAT_EQ(play().vib_stage_timer, Stage14Code::STRIKE_SHAKE);
  EXPECT_EQ(st().count, 3);
  EXPECT_EQ(st().obj_hibi_a, 1);
}

// The three losing moves, each from several points of the play: after 2 s the miss screen.
TEST_F(Stage14, TouchingTheYakuzaOrStrikingCrackBMisses) {
  enum class Move { TapYakuza, HammerOnYakuza, HammerOnCrackB };
  struct Case {
    const char* name;
    std::function<void(Stage14&)> setup;
    Move move;
  };
  const std::vector<Case> cases{
      {"the yakuza tapped at once", [](Stage14&) {}, Move::TapYakuza},
      {"the yakuza tapped, the desk open",
       [](Stage14& t) {
         t.toPage(PlayCode::PAGE_LEFT);
         t.g.tap(t.obj(event(0)));
         t.toPage(PlayCode::PAGE_CENTER);
       },
       Move::TapYakuza},
      {"the yakuza tapped after two strikes",
       [](Stage14& t) {
         t.takeHammer();
         t.hammerOn(2);
         t.hammerOn(2);
       },
       Move::TapYakuza},
      {"the yakuza struck", [](Stage14& t) { t.takeHammer(); }, Move::HammerOnYakuza},
      {"the yakuza struck after a strike on crack A",
       [](Stage14& t) {
         t.takeHammer();
         t.hammerOn(2);
       },
       Move::HammerOnYakuza},
      {"crack B struck", [](Stage14& t) { t.takeHammer(); }, Move::HammerOnCrackB},
      {"crack B struck after two strikes on crack A",
       [](Stage14& t) {
         t.takeHammer();
         t.hammerOn(2);
         t.hammerOn(2);
       },
       Move::HammerOnCrackB},
      {"crack B struck with crack A open and the key taken",
       [](Stage14& t) {
         t.breakCrackA();
         t.takeKey();
       },
       Move::HammerOnCrackB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    toPage(PlayCode::PAGE_CENTER);
    settle();
    const std::int32_t strikes = st().count;
    const std::int32_t yakuza = st().obj_yakuza;
    switch (c.move) {
      case Move::TapYakuza:
        g.tap(obj(event(4)));
        break;
      case Move::HammerOnYakuza:
        hammerOn(4);
        break;
      case Move::HammerOnCrackB:
        hammerOn(3);
        break;
    }
    EXPECT_FLOAT_EQ(play().gameover_timer, Stage14Code::GAMEOVER_TIME - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    EXPECT_EQ(st().count, strikes) << "not a strike on crack A";
    if (c.move == Move::HammerOnCrackB) {
      EXPECT_EQ(st().obj_hibi_b, 1);
      EXPECT_EQ(st().obj_yakuza, yakuza) << "the yakuza does not move";
      EXPECT_FLOAT_EQ(play().vib_stage_timer, Stage14Code::STRIKE_SHAKE);
      EXPECT_TRUE(shown("hibiB/hibi_open"));
      EXPECT_FALSE(shown("hibiB/hibi_close"));
      EXPECT_FALSE(shown("anim_yakuza_run_loop"));
    } else {
      EXPECT_EQ(st().obj_yakuza, 2);
      EXPECT_EQ(st().obj_hibi_b, 0);
      EXPECT_EQ(play().vib_stage_timer, 0) << "only a strike on a crack shakes the room";
      EXPECT_EQ(shownAmong({"yakuza_front", "yakuza_down", "anim_yakuza_run_loop", "anim_man_sirimoti_loop2"}),
                (std::vector<std::string>{"anim_yakuza_run_loop", "anim_man_sirimoti_loop2"}));
      EXPECT_FALSE(shown(event(4)));
      EXPECT_TRUE(playing("anim_yakuza_run_loop"));
      EXPECT_TRUE(playing("anim_man_sirimoti_loop2"));
    }
    if (c.move != Move::TapYakuza) {
      EXPECT_EQ(play().items[0], Stage14Code::ITEM_KANAZUTI);
    }
    g.frames(framesToZero(Stage14Code::GAMEOVER_TIME) - 2);
    if (c.move != Move::HammerOnCrackB) {
      EXPECT_TRUE(playing("anim_yakuza_run_loop")) << "the chase lasts until the miss screen";
      EXPECT_TRUE(playing("anim_man_sirimoti_loop2"));
    }
    expectScreenNextFrame(MainProcessCode::STATE_MISS);
  }
}

TEST_F(Stage14, OnceDownTheYakuzaCanNoLongerCauseAMiss) {
  breakCrackA();
  EXPECT_FALSE(shown(event(4)));
  // His target forced live: neither a tap nor the hammer sets him chasing.
  obj(event(4)).setActive(true);
  g.tap(obj(event(4)));
  obj(event(4)).setActive(true);
  drag(slot(0), at(event(4)));
  EXPECT_TRUE(g.world->log().contains("event_grab:4"));
  EXPECT_EQ(st().obj_yakuza, 1);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_TRUE(shown("yakuza_down"));
  EXPECT_FALSE(shown(event(4)));
}

TEST_F(Stage14, MovesWhoseGuardsFailDoNothing) {
  struct Case {
    const char* name;
    std::function<void(Stage14&)> setup;
    std::function<void(Stage14&)> move;
  };
  const std::vector<Case> cases{
      {"the cracks tapped", [](Stage14&) {},
       [](Stage14& t) {
         t.g.tap(t.obj(event(2)));
         t.g.tap(t.obj(event(3)));
       }},
      {"the hammer tapped in the shut desk",
       [](Stage14& t) { t.toPage(PlayCode::PAGE_LEFT); },
       [](Stage14& t) { t.postEvent(1); }},
      {"the desk tapped again once open",
       [](Stage14& t) {
         t.toPage(PlayCode::PAGE_LEFT);
         t.g.tap(t.obj(event(0)));
       },
       [](Stage14& t) { t.postEvent(0); }},
      {"the hammer tapped again once taken", [](Stage14& t) { t.takeHammer(); }, [](Stage14& t) { t.postEvent(1); }},
      {"the key tapped in the closed crack", [](Stage14&) {}, [](Stage14& t) { t.postEvent(6); }},
      {"the key tapped again once taken",
       [](Stage14& t) {
         t.breakCrackA();
         t.takeKey();
       },
       [](Stage14& t) { t.postEvent(6); }},
      {"a fourth strike on the open crack", [](Stage14& t) { t.breakCrackA(); }, [](Stage14& t) { t.hammerOn(2); }},
      {"a second key on the open door",
       [](Stage14& t) {
         t.breakCrackA();
         t.takeKey();
         t.toPage(PlayCode::PAGE_RIGHT);
         t.drag(t.slot(1), t.at(event(5)));
         t.play().items[1] = Stage14Code::ITEM_KEY;  // a second key, as if there were one
       },
       [](Stage14& t) { t.drag(t.slot(1), t.at(event(5))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    c.setup(*this);
    settle();
    const Stage14Code::Statics before = st();
    const auto items = play().items;
    const std::vector<std::string> objects = shownObjects();
    c.move(*this);
    const Stage14Code::Statics& s = st();
    EXPECT_EQ(s.obj_desk, before.obj_desk);
    EXPECT_EQ(s.obj_hibi_a, before.obj_hibi_a);
    EXPECT_EQ(s.obj_hibi_b, before.obj_hibi_b);
    EXPECT_EQ(s.obj_key, before.obj_key);
    EXPECT_EQ(s.obj_yakuza, before.obj_yakuza);
    EXPECT_EQ(s.obj_door, before.obj_door);
    EXPECT_EQ(s.count, before.count);
    EXPECT_EQ(play().items, items);
    EXPECT_EQ(shownObjects(), objects);
    EXPECT_FALSE(play().popup_item);
    EXPECT_EQ(play().gameover_timer, 0);
    EXPECT_EQ(play().clear_timer, 0);
    EXPECT_EQ(play().vib_stage_timer, 0) << "no shake";
  }
}

TEST_F(Stage14, WrongDropsLeaveEverythingAsItWas) {
  breakCrackA();
  takeKey();
  settle();
  struct Case {
    const char* name;
    int fromSlot;
    int target;
    std::int32_t page;
  };
  // The hammer on the door, the key on either crack; the key on the desk's forced-live target.
  const std::vector<Case> cases{
      {"the hammer on the side door", 0, 5, PlayCode::PAGE_RIGHT},
      {"the key on crack A", 1, 2, PlayCode::PAGE_CENTER},
      {"the key on crack B", 1, 3, PlayCode::PAGE_CENTER},
      {"the key on the desk", 1, 0, PlayCode::PAGE_LEFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toPage(c.page);
    if (c.target == 0) obj(event(0)).setActive(true);
    const std::string logged = "event_grab:" + std::to_string(c.target);
    drag(slot(c.fromSlot), at(event(c.target)));
    EXPECT_TRUE(g.world->log().contains(logged));
    EXPECT_EQ(play().items[0], Stage14Code::ITEM_KANAZUTI);
    EXPECT_EQ(play().items[1], Stage14Code::ITEM_KEY);
    EXPECT_EQ(st().obj_door, 0);
    EXPECT_EQ(st().obj_hibi_b, 0);
    EXPECT_EQ(st().obj_desk, 2);
    EXPECT_EQ(st().count, 3);
    EXPECT_EQ(play().gameover_timer, 0);
    EXPECT_EQ(play().vib_stage_timer, 0);
  }
  // On the floor: not even logged.
  toPage(PlayCode::PAGE_CENTER);
  const std::size_t lines = logLines();
  drag(slot(1), kFloor);
  EXPECT_EQ(logLines(), lines);
  EXPECT_EQ(play().grab_release, -1);
  EXPECT_EQ(play().items[1], Stage14Code::ITEM_KEY);
}

TEST_F(Stage14, AHammerThatIsNotHeldStrikesNothing) {
  // Released over crack A, crack B and the yakuza with no hammer in the inventory.
  for (int target : {2, 3, 4}) {
    SCOPED_TRACE(target);
    releaseOver(Stage14Code::ITEM_KANAZUTI, target);
    EXPECT_TRUE(g.world->log().contains("event_grab:" + std::to_string(target)));
    EXPECT_EQ(play().grab_release, -1);
  }
  EXPECT_EQ(st().count, 0);
  EXPECT_EQ(st().obj_hibi_b, 0);
  EXPECT_EQ(st().obj_yakuza, 0);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(play().vib_stage_timer, 0);
}

TEST_F(Stage14, ARetryStartsFromTheBeginning) {
  breakCrackA();
  takeKey();
  toPage(PlayCode::PAGE_RIGHT);
  drag(slot(1), at(event(5)));
  ASSERT_EQ(st().obj_door, 1);
  leave();
  enter();
  const Stage14Code::Statics& s = st();
  for (std::int32_t v : {s.obj_desk, s.obj_hibi_a, s.obj_hibi_b, s.obj_key, s.obj_yakuza, s.obj_door, s.count})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
  // The strikes count from nothing again: two do not open the crack.
  takeHammer();
  hammerOn(2);
  hammerOn(2);
  EXPECT_EQ(st().obj_hibi_a, 0);
}

// ---- layout of the room

TEST_F(Stage14, EveryTapTargetFitsItsPageAndReachesAFinger) {
  obj("hibiA/hibi_open").setActive(true);  // the hole the key's target sits in
  // Never live together: the shut desk (0) and the hammer (1); the standing yakuza (4) and the key.
  expectTargetsLaidOut({{event(0), event(1)}, {event(4), kKeyTarget}});
}

}  // namespace
}  // namespace escape::testing
