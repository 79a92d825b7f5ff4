// Stage 12 played through the real frame loop on its own template: the note from the chest to the
// yakuza, who walks out through the middle door (input held 3 s, the doorway empty at 1.5 s); the
// honey from the fridge into the doorway, where the bear's paw takes it (gone at 2 s, the bear at
// 5 s, input held 5 s); the run out and the clear screen 4 s after the tap. The three losing doors
// at every point of the play; the middle door and the drops that do nothing; a retry; and the
// layout of the eight tap targets over the three pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage12_code.h"

namespace escape::testing {
namespace {

using Strings = std::vector<std::string>;


struct Stage12 : StageFixture<Stage12Code, 12> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kLeft, kRight, kRight, kRight, kLeft, kLeft, kCenter, kCenter});
  }
  // The objects whose visibility the stage sets, shown ones listed.
  Strings shownObjects() override {
    return shownAmong({"door_side_open_left", "door_side_close_left", "kuma_front_left", "anim_man_sirimoti_loop_left",
                       "door_side_open_right", "door_side_close_right", "kuma_front_right",
                       "anim_man_sirimoti_loop_right", "reizouko_close", "reizouko_open", "hatimitsu", "tansu_close",
                       "tansu_open", "itiman", "door_open", "door_close", "hatimitsu_on", "anim_kuma_hand",
                       "yakuza_front", "yakuza_walk_door", "anim_man_run_loop", "kuma_front_center",
                       "anim_man_sirimoti_loop_center", "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1",
                       "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_4", "INPUT_BUTTON_EVENT_5",
                       "INPUT_BUTTON_EVENT_6", "INPUT_BUTTON_EVENT_7"});
  }
  // The middle door's objects, shown ones listed.
  Strings shownAtTheDoor() {
    return shownAmong({"door_open", "door_close", "hatimitsu_on", "anim_kuma_hand", "yakuza_front", "yakuza_walk_door",
                       "anim_man_run_loop", "kuma_front_center", "anim_man_sirimoti_loop_center",
                       "INPUT_BUTTON_EVENT_6", "INPUT_BUTTON_EVENT_7"});
  }
  // The honey from the fridge (right page), then the note from the chest (left page).
  void takeBoth() {
    tapOn(2);
    tapOn(3);
    closePopup();
    tapOn(4);
    tapOn(5);
    closePopup();
  }
  // The note given and the yakuza's walk waited out: the bear lurks behind the open door.
  void yakuzaGone() {
    takeBoth();
    dropOn(Stage12Code::ITEM_ITIMAN, 7);
    g.frames(framesToZero(Stage12Code::ITIMAN_WAIT) + 2);
  }
  // The honey given and the bear's visit waited out: the doorway is clear.
  void doorwayClear() {
    yakuzaGone();
    dropOn(Stage12Code::ITEM_HATIMITSU, 6);
    g.frames(framesToZero(Stage12Code::HATIMITSU_WAIT) + 2);
  }
};

const Strings kStart{"door_side_close_left", "door_side_close_right", "reizouko_close", "tansu_close",
                     "door_close",           "yakuza_front",          "INPUT_BUTTON_EVENT_0",
                     "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2",  "INPUT_BUTTON_EVENT_4",
                     "INPUT_BUTTON_EVENT_6", "INPUT_BUTTON_EVENT_7"};

TEST_F(Stage12, StartsWithTheYakuzaBeforeTheMiddleDoorAndAllThreePagesOpen) {
  EXPECT_TRUE(g.world->log().contains("stage 12 init..."));
  for (std::int32_t f : {st().obj_side_door_left, st().obj_side_door_right, st().obj_reizouko, st().obj_hatimistu,
                         st().obj_tansu, st().obj_itiman, st().obj_center})
    EXPECT_EQ(f, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(headerText(), "ステージ 13");
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage12, PlayedThroughToTheClearScreen) {
  // 1. The fridge on the right page opens on the honey; take it.
  tapOn(2);
  EXPECT_EQ(st().obj_reizouko, 1);
  EXPECT_EQ(st().obj_hatimistu, 1);
  EXPECT_TRUE(shown("reizouko_open"));
  EXPECT_FALSE(shown("reizouko_close"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_2"));
  EXPECT_TRUE(shown("hatimitsu"));
  tapOn(3);
  EXPECT_EQ(st().obj_hatimistu, 2);
  EXPECT_EQ(play().items[0], Stage12Code::ITEM_HATIMITSU);
  EXPECT_EQ(popupText(), "ハチミツをゲット！");
  closePopup();
  EXPECT_FALSE(shown("hatimitsu"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_3"));
  EXPECT_TRUE(shown("reizouko_open")) << "the fridge stays open";

  // 2. The chest on the left page opens on the note; take it.
  tapOn(4);
  EXPECT_EQ(st().obj_tansu, 1);
  EXPECT_EQ(st().obj_itiman, 1);
  EXPECT_TRUE(shown("tansu_open"));
  EXPECT_TRUE(shown("itiman"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_4"));
  tapOn(5);
  EXPECT_EQ(st().obj_itiman, 2);
  EXPECT_EQ(play().items[1], Stage12Code::ITEM_ITIMAN);
  EXPECT_EQ(popupText(), "一万円札をゲット！");
  closePopup();
  EXPECT_FALSE(shown("itiman"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_5"));

  // 3. The note to the yakuza: he walks out through the opened door; input is held for 3 s.
  dropOn(Stage12Code::ITEM_ITIMAN, 7);
  EXPECT_TRUE(g.world->log().contains("event_grab:7"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:32"));
  EXPECT_EQ(st().obj_center, 1);
  EXPECT_EQ(play().items[1], -1);
  EXPECT_EQ(play().items[0], Stage12Code::ITEM_HATIMITSU);
  EXPECT_FLOAT_EQ(play().wait_timer, Stage12Code::ITIMAN_WAIT - kDt);
  EXPECT_EQ(shownAtTheDoor(), (Strings{"door_open", "yakuza_walk_door", "INPUT_BUTTON_EVENT_6"}));
  int since = 0;  // frames run since the move's frame
  auto runTo = [&](int frame) {
    g.frames(frame - since);
    since = frame;
  };
  runTo(88);
  EXPECT_EQ(st().obj_center, 1);
  runTo(91);
  EXPECT_EQ(st().obj_center, 2) << "the doorway is empty 1.5 s after the note";
  EXPECT_EQ(shownAtTheDoor(), (Strings{"door_open", "INPUT_BUTTON_EVENT_6"}));
  runTo(178);
  EXPECT_GT(play().wait_timer, 0) << "input is still held";
  runTo(181);
  EXPECT_EQ(play().wait_timer, 0);

  // 4. The honey into the doorway: the paw takes it at 2 s, the bear is gone at 5 s.
  dropOn(Stage12Code::ITEM_HATIMITSU, 6);
  since = 0;
  EXPECT_TRUE(g.world->log().contains("playCode.release:8"));
  EXPECT_EQ(st().obj_center, 4);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_FLOAT_EQ(play().wait_timer, Stage12Code::HATIMITSU_WAIT - kDt);
  EXPECT_EQ(shownAtTheDoor(), (Strings{"door_open", "hatimitsu_on", "anim_kuma_hand", "INPUT_BUTTON_EVENT_6"}));
  EXPECT_TRUE(playing("anim_kuma_hand"));
  runTo(118);
  EXPECT_TRUE(shown("hatimitsu_on"));
  runTo(121);
  EXPECT_FALSE(shown("hatimitsu_on")) << "taken by the paw at 2 s";
  EXPECT_EQ(st().obj_center, 4) << "while the bear is still there";
  EXPECT_TRUE(shown("anim_kuma_hand"));
  runTo(298);
  EXPECT_EQ(st().obj_center, 4);
  EXPECT_GT(play().wait_timer, 0);
  runTo(301);
  EXPECT_EQ(st().obj_center, 5) << "the bear has gone 5 s after the honey";
  EXPECT_EQ(shownAtTheDoor(), (Strings{"door_open", "INPUT_BUTTON_EVENT_6"}));
  EXPECT_EQ(play().wait_timer, 0);

  // 5. Out through the middle door: the hero is gone at 2 s, the clear screen at 4 s.
  g.tap(obj("INPUT_BUTTON_EVENT_6"));
  EXPECT_EQ(st().obj_center, 6);
  EXPECT_FLOAT_EQ(play().clear_timer, Stage12Code::CLEAR_TIME - kDt);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(shownAtTheDoor(), (Strings{"door_open", "anim_man_run_loop"}));
  EXPECT_TRUE(playing("anim_man_run_loop"));
  since = 0;
  runTo(118);
  EXPECT_EQ(st().obj_center, 6);
  runTo(121);
  EXPECT_EQ(st().obj_center, 7);
  EXPECT_EQ(shownAtTheDoor(), (Strings{"door_open"}));
  // The tap's own frame counted the clear timer once.
  runTo(framesToZero(Stage12Code::CLEAR_TIME) - 2);
  expectScreenNextFrame(MainProcessCode::STATE_SUCCESS);
}

// Each side door is a miss at any point of the play; the middle door is one while the bear lurks.
TEST_F(Stage12, TheLosingDoorsMissAfterTwoSeconds) {
  struct Case {
    const char* name;
    std::function<void(Stage12&)> setup;
    int event;
    Strings shownAfter;  // among the losing scenes' objects and the open middle door
  };
  const Strings left{"door_side_open_left", "kuma_front_left", "anim_man_sirimoti_loop_left"};
  const Strings right{"door_side_open_right", "kuma_front_right", "anim_man_sirimoti_loop_right"};
  const Strings leftOpen{"door_side_open_left", "kuma_front_left", "anim_man_sirimoti_loop_left", "door_open"};
  const Strings rightOpen{"door_side_open_right", "kuma_front_right", "anim_man_sirimoti_loop_right", "door_open"};
  const std::vector<Case> cases{
      {"the left door at the start", [](Stage12&) {}, 0, left},
      {"the right door at the start", [](Stage12&) {}, 1, right},
      {"the left door with both items", [](Stage12& t) { t.takeBoth(); }, 0, left},
      {"the right door with the yakuza gone", [](Stage12& t) { t.yakuzaGone(); }, 1, rightOpen},
      {"the left door with the doorway clear", [](Stage12& t) { t.doorwayClear(); }, 0, leftOpen},
      {"the middle door with the bear lurking", [](Stage12& t) { t.yakuzaGone(); }, 6,
       {"door_open", "kuma_front_center", "anim_man_sirimoti_loop_center"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    const std::int32_t center = st().obj_center;
    tapOn(c.event);
    EXPECT_EQ(shownAmong({"door_side_open_left", "kuma_front_left", "anim_man_sirimoti_loop_left",
                          "door_side_open_right", "kuma_front_right", "anim_man_sirimoti_loop_right", "door_open",
                          "kuma_front_center", "anim_man_sirimoti_loop_center"}),
              c.shownAfter);
    if (c.event == 0) {
      EXPECT_EQ(st().obj_side_door_left, 1);
      EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_0"));
    } else if (c.event == 1) {
      EXPECT_EQ(st().obj_side_door_right, 1);
      EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_1"));
    } else {
      EXPECT_EQ(st().obj_center, 3);
      EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_6")) << "the door's target stays up in state 3";
    }
    if (c.event != 6) {
      EXPECT_EQ(st().obj_center, center) << "a side door leaves the middle door alone";
    }
    // The miss screen follows a losing move's 2 s: not one frame early.
    EXPECT_FLOAT_EQ(play().gameover_timer, Stage12Code::GAMEOVER_TIME - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    expectScreenAfter(Stage12Code::GAMEOVER_TIME, MainProcessCode::STATE_MISS, 1);
  }
}

TEST_F(Stage12, TheMiddleDoorDoesNothingWhileTheYakuzaStandsOrTheBearIsThere) {
  // In play, states 1 and 4 run under a wait timer that keeps taps away; here the state is set alone.
  for (std::int32_t center : {0, 1, 4}) {
    SCOPED_TRACE(center);
    st().obj_center = center;
    play().objectStage->get<StageScript>()->updateObj();
    const Strings before = shownAtTheDoor();
    g.tap(obj("INPUT_BUTTON_EVENT_6"));
    EXPECT_EQ(st().obj_center, center);
    EXPECT_EQ(play().gameover_timer, 0);
    EXPECT_EQ(play().clear_timer, 0);
    EXPECT_EQ(play().wait_timer, 0);
    EXPECT_EQ(shownAtTheDoor(), before);
  }
}

TEST_F(Stage12, TakingTwiceAndOpeningTwiceDoNothing) {
  takeBoth();
  // The targets are gone; the events they would post change nothing.
  for (int n : {2, 3, 4, 5}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_" + std::to_string(n)));
    obj("INPUT_BUTTON_EVENT_" + std::to_string(n)).setActive(true);
    tapOn(n);
    EXPECT_FALSE(play().popup_item);
    EXPECT_EQ(play().items[2], -1) << "no second item";
  }
  EXPECT_EQ(st().obj_reizouko, 1);
  EXPECT_EQ(st().obj_hatimistu, 2);
  EXPECT_EQ(st().obj_tansu, 1);
  EXPECT_EQ(st().obj_itiman, 2);
  EXPECT_FALSE(shown("hatimitsu"));
  EXPECT_FALSE(shown("itiman"));
}

TEST_F(Stage12, AFullInventoryLosesTheHoneyButTheFridgeMovesOn) {
  play().items = {40, 39, 38, 37, 36};
  tapOn(2);
  tapOn(3);
  EXPECT_EQ(st().obj_hatimistu, 2);
  EXPECT_TRUE(play().popup_item) << "the popup opens all the same";
  closePopup();
  EXPECT_FALSE(shown("hatimitsu"));
  for (std::int32_t item : play().items) EXPECT_NE(item, Stage12Code::ITEM_HATIMITSU);
}

// A drop that matches no rule takes nothing and changes nothing.
TEST_F(Stage12, WrongDropsLeaveTheItemInItsSlot) {
  struct Case {
    const char* name;
    bool yakuzaGone;  // the note given first (the honey then sits in slot 0)
    int slotIndex;
    std::int32_t item;
    int target;
  };
  const std::vector<Case> cases{
      {"the honey on the door while the yakuza stands there", false, 0, Stage12Code::ITEM_HATIMITSU, 6},
      {"the honey on the yakuza", false, 0, Stage12Code::ITEM_HATIMITSU, 7},
      {"the note on the door", false, 1, Stage12Code::ITEM_ITIMAN, 6},
      {"the honey on the right side door", false, 0, Stage12Code::ITEM_HATIMITSU, 1},
      {"the note on the chest's target", false, 1, Stage12Code::ITEM_ITIMAN, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    takeBoth();
    if (c.target == 4) obj("INPUT_BUTTON_EVENT_4").setActive(true);
    dropOn(c.item, c.target);
    EXPECT_TRUE(g.world->log().contains("event_grab:" + std::to_string(c.target)));
    EXPECT_EQ(play().items[static_cast<std::size_t>(c.slotIndex)], c.item);
    EXPECT_EQ(play().grab_release, -1);
    EXPECT_EQ(st().obj_center, 0);
    EXPECT_EQ(st().obj_side_door_right, 0) << "a drop is not a tap";
    EXPECT_EQ(play().wait_timer, 0);
    EXPECT_EQ(play().gameover_timer, 0);
  }
}

TEST_F(Stage12, TheNoteOnTheYakuzaOnceHeHasGoneDoesNothing) {
  yakuzaGone();
  // A second note, as if one more were held: the yakuza's target is down and the door rules need 8.
  play().items[1] = Stage12Code::ITEM_ITIMAN;
  obj("INPUT_BUTTON_EVENT_7").setActive(true);
  dropOn(Stage12Code::ITEM_ITIMAN, 7);
  EXPECT_EQ(st().obj_center, 2);
  EXPECT_EQ(play().items[1], Stage12Code::ITEM_ITIMAN);
  EXPECT_EQ(play().wait_timer, 0);
}

TEST_F(Stage12, AStateOutsideTheDoorsRowsLeavesItsObjectsAsTheyAre) {
  st().obj_center = 8;
  const Strings before = shownAtTheDoor();
  play().objectStage->get<StageScript>()->updateObj();
  EXPECT_EQ(shownAtTheDoor(), before);
}

TEST_F(Stage12, ARetryStartsFromTheBeginning) {
  yakuzaGone();
  tapOn(0);
  g.frames(framesToZero(Stage12Code::GAMEOVER_TIME) + framesToZero(0.5f) + 2);
  ASSERT_EQ(g.hubState().main_state, MainProcessCode::STATE_MISS);
  enter();
  for (std::int32_t f : {st().obj_side_door_left, st().obj_side_door_right, st().obj_reizouko, st().obj_hatimistu,
                         st().obj_tansu, st().obj_itiman, st().obj_center})
    EXPECT_EQ(f, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the room

TEST_F(Stage12, EveryTapTargetIsReachableOnItsPageAndClearOfTheFrameAndTheBanner) {
  // The yakuza stands in front of the middle door: his target lies on the door's lower half.
  // The fridge's and the chest's targets cover them while they are shut and go when they open,
  // where the honey and the note then show; the yakuza stands in front of the middle door.
  expectTargetsLaidOut({{event(2), event(3)}, {event(4), event(5)}}, {{event(6), event(7)}});
  expectTargetsClearOfThePageButtonColumns();
  // The honey and the note, reached in the open fridge and chest.
  enter();
  tapOn(2);
  expectReached(3);
  tapOn(4);
  expectReached(5);
}

}  // namespace
}  // namespace escape::testing
