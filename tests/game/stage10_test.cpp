// Stage 10 played through the real frame loop on its own template: the four containers and the
// five bags of food they hold, any bag feeding any cat, the run of the fed cats at 3 s and the key
// at 6 s while play is held, the key on the side door and the walk out to the clear screen at 3 s;
// the drops that are ignored, a full inventory, a retry, and the layout of the room's three pages.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage10_code.h"

namespace escape::testing {
namespace {

std::string nekoTarget(int i) { return "neko" + std::to_string(i) + "/" + event(i); }

// The page each cat lies on.
constexpr std::array<std::int32_t, 5> kNekoPage{kCenter, kCenter, kCenter, kLeft, kRight};

struct Stage10 : StageFixture<Stage10Code, 10> {
  std::vector<PageTarget> targets() const override {
    std::vector<PageTarget> out;
    for (int i = 0; i < 5; ++i) out.push_back({nekoTarget(i), kNekoPage[static_cast<std::size_t>(i)]});
    for (const PageTarget& t :
         eventTargets({kRight, kCenter, kCenter, kCenter, kCenter, kLeft, kLeft, kLeft, kLeft, kLeft, kCenter}, 5))
      out.push_back(t);
    return out;
  }
  // The containers, the door and the key, shown ones listed (the cats, bags and run have their own).
  std::vector<std::string> shownObjects() override {
    return shownAmong({"danball_close0", "danball_open0", "danball_close1", "danball_open1", "tansu_close",
                       "tansu_open", "reizouko_close", "reizouko_open", "door_side_close", "door_side_open", "gero",
                       "gero/key", "anim_man_run_loop", "anim_neko_gero_loop"});
  }
  void tapAndClose(const std::string& name) {
    g.tap(obj(name));
    closePopup();
  }
  // Opens every container and takes the five bags: items 22, 23 (box 1), 23 (chest), 24, 25.
  void takeAllBags() {
    toPage(PlayCode::PAGE_CENTER);
    g.tap(obj(event(6)));
    tapAndClose(event(7));
    g.tap(obj(event(8)));
    tapAndClose(event(9));
    toPage(PlayCode::PAGE_LEFT);
    g.tap(obj(event(10)));
    tapAndClose(event(11));
    g.tap(obj(event(12)));
    tapAndClose(event(13));
    tapAndClose(event(14));
  }
  // Drags item from its slot onto cat i, on the cat's page.
  void feed(int i, std::int32_t item) { dropOn(item, nekoTarget(i)); }
  // All five cats fed; returns right after the frame of the fifth drop.
  void feedAll() {
    takeAllBags();
    const std::int32_t items[] = {22, 23, 23, 24, 25};
    for (int i = 0; i < 5; ++i) feed(i, items[i]);
  }
  // The key held, 6 s after the fifth feed.
  void takeKey() {
    feedAll();
    g.frames(framesToZero(Stage10Code::RUN_END_TIME) + 2);
    toPage(PlayCode::PAGE_CENTER);
    tapAndClose(event(15));
  }
  std::vector<std::string> shownBags() {
    return shownAmong({"nekokan0", "nekokan1", "nekokan2", "nekokan3", "nekokan4"});
  }
  // Cat i's objects that are shown, its target last.
  std::vector<std::string> shownCat(int i) {
    std::string n = "neko" + std::to_string(i) + "/";
    std::vector<std::string> out;
    for (const char* part : {"neko_goron", "neko_taberu", "esa_off", "esa_on"})
      if (shown(n + part)) out.push_back(part);
    if (shown(nekoTarget(i))) out.push_back("target");
    return out;
  }
  std::vector<std::string> shownRun() {
    return shownAmong({"anim_neko_run_naname_move0", "anim_neko_run_naname_move1", "anim_neko_run_naname_move2",
                       "anim_neko_run_naname_move3", "anim_neko_run_naname_move4"});
  }
};

const std::vector<std::string> kHungry{"neko_goron", "esa_off", "target"};
const std::vector<std::string> kEating{"neko_taberu", "esa_on"};
const std::vector<std::string> kGone{"esa_off"};

TEST_F(Stage10, StartsWithHungryCatsAndEveryContainerShut) {
  EXPECT_TRUE(g.world->log().contains("stage 10 init..."));
  EXPECT_EQ(st().obj_neko, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shownCat(i), kHungry) << "cat " << i;
  EXPECT_EQ(shownObjects(),
            (std::vector<std::string>{"danball_close0", "danball_close1", "tansu_close", "reizouko_close",
                                      "door_side_close"}));
  EXPECT_TRUE(shownBags().empty());
  EXPECT_TRUE(shownRun().empty());
  EXPECT_EQ(shownAmong({"INPUT_BUTTON_EVENT_5", "INPUT_BUTTON_EVENT_6", "INPUT_BUTTON_EVENT_7", "INPUT_BUTTON_EVENT_8",
                        "INPUT_BUTTON_EVENT_9", "INPUT_BUTTON_EVENT_10", "INPUT_BUTTON_EVENT_11",
                        "INPUT_BUTTON_EVENT_12", "INPUT_BUTTON_EVENT_13", "INPUT_BUTTON_EVENT_14",
                        "INPUT_BUTTON_EVENT_15"}),
            (std::vector<std::string>{"INPUT_BUTTON_EVENT_5", "INPUT_BUTTON_EVENT_6", "INPUT_BUTTON_EVENT_8",
                                      "INPUT_BUTTON_EVENT_10", "INPUT_BUTTON_EVENT_12"}));
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage10, EachContainerOpensOnceOnItsBags) {
  struct Case {
    int event;
    std::int32_t page;
    const char* closed;
    const char* open;
    std::vector<std::string> bags;
  };
  const std::vector<Case> cases{
      {6, PlayCode::PAGE_CENTER, "danball_close0", "danball_open0", {"nekokan0"}},
      {8, PlayCode::PAGE_CENTER, "danball_close1", "danball_open1", {"nekokan1"}},
      {10, PlayCode::PAGE_LEFT, "tansu_close", "tansu_open", {"nekokan2"}},
      {12, PlayCode::PAGE_LEFT, "reizouko_close", "reizouko_open", {"nekokan3", "nekokan4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    enter();  // a fresh room each time
    toPage(c.page);
    g.tap(obj(event(c.event)));
    EXPECT_TRUE(shown(c.open));
    EXPECT_FALSE(shown(c.closed));
    EXPECT_FALSE(shown(event(c.event)));
    EXPECT_EQ(shownBags(), c.bags);
    EXPECT_FALSE(play().popup_item) << "opening gives nothing";
    // Its event again (the target is hidden, so posted by hand): nothing changes.
    obj(event(c.event)).setActive(true);
    g.tap(obj(event(c.event)));
    EXPECT_TRUE(shown(c.open));
    EXPECT_FALSE(shown(event(c.event)));
    EXPECT_EQ(shownBags(), c.bags);
  }
}

TEST_F(Stage10, EachBagIsTakenOnceForItsItem) {
  struct Case {
    int container;
    int event;
    const char* bag;
    std::int32_t page;
    std::int32_t item;
  };
  const Case cases[] = {
      {6, 7, "nekokan0", PlayCode::PAGE_CENTER, 22},  {8, 9, "nekokan1", PlayCode::PAGE_CENTER, 23},
      {10, 11, "nekokan2", PlayCode::PAGE_LEFT, 23},  {12, 13, "nekokan3", PlayCode::PAGE_LEFT, 24},
      {12, 14, "nekokan4", PlayCode::PAGE_LEFT, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bag);
    enter();
    toPage(c.page);
    // Before its container is open the bag's event does nothing.
    obj(event(c.event)).setActive(true);
    g.tap(obj(event(c.event)));
    EXPECT_FALSE(play().popup_item);
    EXPECT_EQ(slotOf(c.item), -1);
    g.tap(obj(event(c.container)));
    ASSERT_TRUE(shown(event(c.event)));
    g.tap(obj(event(c.event)));
    EXPECT_TRUE(play().popup_item);
    EXPECT_EQ(play().items[0], c.item);
    closePopup();
    EXPECT_FALSE(shown(c.bag));
    EXPECT_FALSE(shown(event(c.event)));
    obj(event(c.event)).setActive(true);
    g.tap(obj(event(c.event)));
    EXPECT_FALSE(play().popup_item) << "taken once";
    EXPECT_EQ(play().items[1], -1);
  }
}

TEST_F(Stage10, TheFiveBagsFillTheInventoryExactlyAndTheTwoItem23sAreTwoMeals) {
  takeAllBags();
  EXPECT_EQ(play().items, (std::array<std::int32_t, 5>{22, 23, 23, 24, 25}));
  EXPECT_EQ(st().obj_nekokan0, 2);
  EXPECT_EQ(st().obj_nekokan4, 2);
  EXPECT_TRUE(shownBags().empty());
  // Each copy of item 23 feeds one cat: the lower slot goes first.
  feed(1, 23);
  EXPECT_EQ(play().items, (std::array<std::int32_t, 5>{22, -1, 23, 24, 25}));
  feed(0, 23);
  EXPECT_EQ(play().items, (std::array<std::int32_t, 5>{22, -1, -1, 24, 25}));
  EXPECT_EQ(st().obj_neko, (std::array<std::int32_t, 5>{1, 1, 0, 0, 0}));
  EXPECT_EQ(shownCat(0), kEating);
  EXPECT_EQ(shownCat(1), kEating);
}

TEST_F(Stage10, AnyBagFeedsAnyCatAndOnlyAWaitingOne) {
  takeAllBags();
  // The fridge's bag to the cat on the right page, box 0's to the one on the left.
  feed(4, 24);
  feed(3, 22);
  EXPECT_EQ(st().obj_neko, (std::array<std::int32_t, 5>{0, 0, 0, 1, 1}));
  EXPECT_TRUE(g.world->log().contains("event_grab:3"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:22"));
  // A second bag on a cat that is eating stays in its slot.
  feed(3, 25);
  EXPECT_EQ(slotOf(25), 4);
  EXPECT_EQ(st().obj_neko[3], 1);
  EXPECT_EQ(play().wait_timer, 0);
}

TEST_F(Stage10, Item26FeedsACatThoughNoBagGivesIt) {
  play().items[0] = 26;
  drag(slot(0), at(nekoTarget(2)));
  EXPECT_EQ(st().obj_neko[2], 1);
  EXPECT_EQ(play().items[0], -1);
}

TEST_F(Stage10, DropsAwayFromAWaitingCatAreIgnored) {
  takeAllBags();
  struct Case {
    const char* name;
    std::int32_t page;
    std::string onto;  // empty: the floor
  };
  const Case cases[] = {
      {"the floor", PlayCode::PAGE_CENTER, ""},
      {"the door", PlayCode::PAGE_RIGHT, event(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toPage(c.page);
    drag(slot(0), c.onto.empty() ? kFloor : at(c.onto));
    EXPECT_EQ(play().items[0], 22);
    EXPECT_EQ(play().grab_release, -1);
    EXPECT_EQ(st().obj_door, 0);
    EXPECT_EQ(st().obj_neko, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
  }
  // The key is no food.
  toPage(PlayCode::PAGE_CENTER);
  play().items[0] = Stage10Code::ITEM_KEY;
  drag(slot(0), at(nekoTarget(0)));
  EXPECT_EQ(play().items[0], Stage10Code::ITEM_KEY);
  EXPECT_EQ(st().obj_neko[0], 0);
}

TEST_F(Stage10, TheFifthFeedHoldsPlayWhileTheCatsRunOffAndOneBringsUpTheKey) {
  feedAll();
  EXPECT_EQ(st().obj_neko, (std::array<std::int32_t, 5>{1, 1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(play().wait_timer, 6 - kDt) << "started with 6 s and counted in the drop's own frame";
  EXPECT_EQ(play().items, (std::array<std::int32_t, 5>{-1, -1, -1, -1, -1}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shownCat(i), kEating) << "cat " << i;
  // Just before 3 s nothing has moved; just after, the cats are gone and running.
  g.frames(framesToZero(Stage10Code::RUN_START_TIME) - 3);
  EXPECT_EQ(st().obj_neko[0], 1);
  EXPECT_TRUE(shownRun().empty());
  g.frames(4);
  EXPECT_EQ(st().obj_neko, (std::array<std::int32_t, 5>{2, 2, 2, 2, 2}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shownCat(i), kGone) << "cat " << i;
  EXPECT_EQ(shownRun().size(), 5u);
  EXPECT_TRUE(playing("anim_neko_run_naname_move4"));
  EXPECT_FALSE(shown("gero"));
  // Play is held: the page button does nothing (the fifth cat lies on the right page).
  g.tap(frameButton(PlayCode::kLeftButtonPath));
  g.frames(2);
  EXPECT_EQ(play().page, PlayCode::PAGE_RIGHT);
  // ...until 6 s: the run is over and the key lies in view.
  g.frames(framesToZero(Stage10Code::RUN_END_TIME - Stage10Code::RUN_START_TIME) - 8);
  EXPECT_EQ(st().obj_gero, 0);
  EXPECT_EQ(shownRun().size(), 5u);
  g.frames(4);
  EXPECT_TRUE(shownRun().empty());
  EXPECT_EQ(st().obj_gero, 1);
  EXPECT_EQ(shownAmong({"gero", "gero/key", "INPUT_BUTTON_EVENT_15", "anim_neko_gero_loop"}),
            (std::vector<std::string>{"gero", "gero/key", "INPUT_BUTTON_EVENT_15", "anim_neko_gero_loop"}));
  EXPECT_TRUE(playing("anim_neko_gero_loop"));
  EXPECT_EQ(play().wait_timer, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shownCat(i), kGone) << "their targets stay hidden";
  // A later drop does not start the run again.
  toPage(PlayCode::PAGE_CENTER);
  tapAndClose(event(15));
  toPage(PlayCode::PAGE_RIGHT);
  drag(slot(0), at(event(5)));
  EXPECT_EQ(st().obj_door, 1);
  EXPECT_EQ(play().wait_timer, 0);
}

TEST_F(Stage10, PlayedThroughToTheClearScreen) {
  takeKey();
  EXPECT_EQ(st().obj_gero, 2);
  EXPECT_EQ(play().items[0], Stage10Code::ITEM_KEY);
  EXPECT_EQ(shownAmong({"gero", "gero/key", "INPUT_BUTTON_EVENT_15"}), (std::vector<std::string>{"gero"}));
  // The closed door does not open to a tap.
  toPage(PlayCode::PAGE_RIGHT);
  g.tap(obj(event(5)));
  EXPECT_EQ(st().obj_door, 0);
  EXPECT_EQ(play().clear_timer, 0);
  // The key opens it.
  drag(slot(0), at(event(5)));
  EXPECT_TRUE(g.world->log().contains("event_grab:5"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:1"));
  EXPECT_EQ(st().obj_door, 1);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_EQ(shownAmong({"door_side_close", "door_side_open", "INPUT_BUTTON_EVENT_5"}),
            (std::vector<std::string>{"door_side_open", "INPUT_BUTTON_EVENT_5"}));
  EXPECT_EQ(play().clear_timer, 0);
  // Out through it.
  g.tap(obj(event(5)));
  EXPECT_EQ(st().obj_door, 2);
  EXPECT_FLOAT_EQ(play().clear_timer, 3 - kDt);
  EXPECT_TRUE(shown("door_side_open")) << "the door stays open";
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_man_run_loop"));
  EXPECT_TRUE(playing("anim_man_run_loop"));
  expectScreenAfter(3, MainProcessCode::STATE_SUCCESS, 1 + 1);
}

TEST_F(Stage10, ARetryStartsFromTheBeginning) {
  takeKey();
  leave();
  enter();
  EXPECT_EQ(st().obj_neko, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(st().obj_danball0 + st().obj_danball1 + st().obj_tansu + st().obj_reizouko, 0);
  EXPECT_EQ(st().obj_nekokan0 + st().obj_nekokan1 + st().obj_nekokan2 + st().obj_nekokan3 + st().obj_nekokan4, 0);
  EXPECT_EQ(st().obj_gero, 0);
  EXPECT_EQ(st().obj_door, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shownCat(i), kHungry) << "cat " << i;
  EXPECT_TRUE(shownRun().empty());
  EXPECT_FALSE(shown("anim_neko_gero_loop"));
  EXPECT_FALSE(shown("gero"));
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the room

// A container's target covers it while it is shut and goes when it opens; its can's shows then.
TEST_F(Stage10, EveryTapTargetIsReachableOnItsPageAndClearOfTheBannerAndTheOthers) {
  // The key comes up where cats 1 and 2 lay, once the cats have run off.
  expectTargetsLaidOut({{event(6), event(7)}, {event(8), event(9)}, {event(10), event(11)}, {event(12), event(13)},
                        {event(12), event(14)}, {nekoTarget(1), event(15)}, {nekoTarget(2), event(15)}});
}

}  // namespace
}  // namespace escape::testing
