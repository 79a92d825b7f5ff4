// The inventory and the item drag on the play screen of stage 0, through the real frame loop with
// real touches: slots filled and emptied, the item popup, the distance at which a press grabs a
// slot's item, the dragged picture following the finger, drops on the floor and on a target no
// rule takes, and a drag whose touch the system cancels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_code.h"
#include "game_world.h"
#include "input/input_code.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "play/play_code.h"
#include "stages/stage0_code.h"

namespace escape::testing {
namespace {

// A world point on the floor of stage 0's room that no hit area covers.
constexpr Vec2 kFloor{-0.4f, -4.2f};

// Each test gets its own fixture object and with it its own GameWorld. The play state is looked up
// through that world, so slots and drags don't carry over from one test to the next. The accessors
// dereference what find returns without a check, so they are for use after SetUp has brought up
// the play screen.
struct Inventory : ::testing::Test {
  static GameWorldOptions options() {
    GameWorldOptions o;
    o.realControllers = {4000};
    o.registerTypes = [](ComponentRegistry& r) {
      r.add<PlayCode>("PlayCode");
      r.add<Stage0Code>("Stage0Code");
    };
    return o;
  }
  void SetUp() override {
    g.frame();
    DataCode::statics(*g.world).TRAP_CENTER_COUNT = 1000;  // popups here never bring the centre trap
    // The stage is chosen before the change to play is requested, and the two frames afterwards
    // let the change happen before a test reaches for play objects.
    g.hubState().selected_stage = 0;
    g.hub().setChangeState(MainProcessCode::STATE_PLAY, 1);
    g.frames(2);
  }
  PlayCode::Statics& s() { return PlayCode::statics(*g.world); }
  PlayCode& play() { return *g.world->find("System/PlayCode")->get<PlayCode>(); }
  Sprite& slot(int i) {
    return *s().objectPlayBase->find("anim/base/have_base/sprite" + std::to_string(i))->get<Sprite>();
  }
  Vec2 slotCentre(int i) { return s().items_pos[static_cast<std::size_t>(i)].xy(); }
  GameObject& grabPicture() { return *g.hubState().objectGrabBase; }
  Vec2 target(int n) {
    return s().objectStage->find("anim/base/obj/INPUT_BUTTON_EVENT_" + std::to_string(n))->worldPosition().xy();
  }
  std::vector<int> items() { return {s().items.begin(), s().items.end()}; }
  // Counts lines, not matches: each line adds 0 or 1. The text may stand anywhere in a line, so
  // "event_grab:" finds a drop on whichever target, while "event_grab:0" asks for target 0.
  int logged(const std::string& text) {
    int n = 0;
    for (const auto& l : g.world->log().lines()) n += l.find(text) != std::string::npos;
    return n;
  }

  GameWorld g{options()};
};

TEST_F(Inventory, ItemsFillTheFirstEmptySlotAndAFullInventoryLosesTheNext) {
  // Five adds fill the five slots in order, with item 3 in slots 0 and 2. The sixth add finds no
  // -1 left, returns false and changes nothing.
  for (int item : {3, 8, 3, 12, 40}) EXPECT_TRUE(play().addItem(item));
  EXPECT_EQ(items(), (std::vector<int>{3, 8, 3, 12, 40})) << "the same item may take two slots";
  EXPECT_FALSE(play().addItem(21));
  EXPECT_EQ(items(), (std::vector<int>{3, 8, 3, 12, 40}));
  EXPECT_FALSE(play().checkItem(21));
  EXPECT_EQ(slot(1).picture, "items/item8.svg");
  EXPECT_EQ(slot(4).picture, "items/item40.svg");

  // Only slot 0 goes back to -1. The other slots don't move up, and the 3 in slot 2 is why
  // checkItem(3) still holds.
  EXPECT_TRUE(play().removeItem(3));
  EXPECT_EQ(items(), (std::vector<int>{-1, 8, 3, 12, 40})) << "the lower of two slots goes first";
  EXPECT_TRUE(play().checkItem(3));
  EXPECT_EQ(slot(0).picture, "");
  EXPECT_FALSE(play().removeItem(21));
  EXPECT_EQ(items(), (std::vector<int>{-1, 8, 3, 12, 40}));
  // The hole at slot 0 is the first empty slot again, so 21 lands there and not behind the 40.
  EXPECT_TRUE(play().addItem(21));
  EXPECT_EQ(items(), (std::vector<int>{21, 8, 3, 12, 40}));
  EXPECT_EQ(slot(0).picture, "items/item21.svg");
  EXPECT_EQ(slot(0).color, (Color{1, 1, 1, 1}));
}

TEST_F(Inventory, ThePopupNamesTheItemAndOnlyItsCloseButtonIsHandled) {
  GameObject& popup = *g.hubState().objectItemBase;
  struct Case {
    int item;
    const char* text;
  };
  for (const Case c : {Case{1, "鍵をゲット！"}, Case{32, "一万円札をゲット！"}}) {
    // Item 1 stays in slot 0 during the second pass, where 32 goes to slot 1. The press on slot 0
    // below therefore has an item to grab in both passes, and only the open popup can prevent it.
    play().addItem(c.item);
    play().showItemPopup(c.item);
    EXPECT_TRUE(s().popup_item);
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_EQ(popup.find("anim/base/text")->get<TextLabel>()->text, c.text);
    EXPECT_EQ(popup.find("anim/base/sprite")->get<Sprite>()->picture, "items/item" + std::to_string(c.item) + ".svg");
    // A press on a slot starts no drag while the popup is up.
    g.touchAt(TouchPhase::Began, slotCentre(0));
    g.touchAt(TouchPhase::Ended, slotCentre(0));
    EXPECT_EQ(s().grab, -1);
    EXPECT_EQ(s().grab_release, -1);
    g.tap(*popup.find("anim/base/INPUT_BUTTON_CLOSE"));
    EXPECT_FALSE(s().popup_item);
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_FALSE(g.hubState().trap_flag);
  }
}

TEST_F(Inventory, APressGrabsASlotsItemOnlyCloserThan051) {
  struct Case {
    Vec2 offset;
    bool grabs;
  };
  // The limit is on straight distance, not on each axis: (-0.35, 0.35) is about 0.495 away and
  // grabs, while (0.4, 0.4) is about 0.566 away and doesn't, though both its parts are below 0.51.
  // An offset of 0.51 along one axis is already too far.
  const Case cases[] = {
      {{0, 0}, true},     {{0.5f, 0}, true},   {{0, -0.5f}, true},   {{-0.35f, 0.35f}, true},
      {{0.51f, 0}, false}, {{0, 0.51f}, false}, {{0.4f, 0.4f}, false},
  };
  play().addItem(5);
  play().addItem(6);
  play().addItem(7);
  for (const auto& c : cases) {
    Vec2 at = slotCentre(2) + c.offset;
    g.touchAt(TouchPhase::Began, at);
    std::string what = std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y);
    // grab holds the item's number, not its slot: the press is on slot 2 and the value is 7.
    EXPECT_EQ(s().grab, c.grabs ? 7 : -1) << what;
    EXPECT_EQ(grabPicture().activeSelf(), c.grabs) << what;
    EXPECT_EQ(slot(2).color.a, c.grabs ? 0 : 1) << "the slot looks empty while its item is dragged: " << what;
    EXPECT_EQ(slot(1).color.a, 1) << what;
    if (c.grabs) {
      EXPECT_EQ(grabPicture().find("anim/base/sprite")->get<Sprite>()->picture, "items/item7.svg");
      // The picture appears under the finger, off the slot's centre by the case's offset.
      EXPECT_NEAR(grabPicture().worldPosition().x, at.x, 1e-4f);
      EXPECT_NEAR(grabPicture().worldPosition().y, at.y, 1e-4f);
    }
    g.touchAt(TouchPhase::Ended, kFloor);
    // These frames let the stage script consume the release, so the next case starts with no drag
    // pending.
    g.frames(2);
    EXPECT_EQ(s().grab, -1);
  }
  EXPECT_EQ(items(), (std::vector<int>{5, 6, 7, -1, -1}));
}

TEST_F(Inventory, APressOnAnEmptySlotGrabsNothing) {
  play().addItem(5);
  g.touchAt(TouchPhase::Began, slotCentre(1));
  EXPECT_EQ(s().grab, -1);
  EXPECT_FALSE(grabPicture().activeSelf());
  // Ends over a target on purpose: had the press grabbed something, the frame that follows would
  // log an event_grab line.
  g.touchAt(TouchPhase::Ended, target(0));
  g.frame();
  EXPECT_EQ(logged("event_grab:"), 0);
}

TEST_F(Inventory, TheDraggedPictureFollowsTheFingerAndADropOnTheFloorKeepsTheItem) {
  play().addItem(9);
  g.touchAt(TouchPhase::Began, slotCentre(0));
  ASSERT_EQ(s().grab, 9);
  Vec2 mid{1.0f, -1.0f};
  g.touchAt(TouchPhase::Moved, mid);
  EXPECT_NEAR(grabPicture().worldPosition().x, mid.x, 1e-4f);
  EXPECT_NEAR(grabPicture().worldPosition().y, mid.y, 1e-4f);
  g.touchAt(TouchPhase::Stationary, mid);
  EXPECT_NEAR(grabPicture().worldPosition().x, mid.x, 1e-4f);
  g.touchAt(TouchPhase::Moved, kFloor);
  g.touchAt(TouchPhase::Ended, kFloor);
  // Lifting the finger moves the item number from grab to grab_release at once. The item never
  // leaves its slot during the drag; the slot's picture is only made transparent.
  EXPECT_EQ(s().grab, -1);
  EXPECT_EQ(s().grab_release, 9) << "set for the stage script's next step";
  EXPECT_FALSE(grabPicture().activeSelf());
  g.frame();
  // The release lasts for one step. Left set, it would be taken for a new drop on the next frame.
  EXPECT_EQ(s().grab_release, -1);
  EXPECT_EQ(logged("event_grab:"), 0) << "a drop outside every target writes no line";
  EXPECT_EQ(items(), (std::vector<int>{9, -1, -1, -1, -1}));
  EXPECT_EQ(slot(0).color.a, 1);
  // And it can be dragged again.
  g.touchAt(TouchPhase::Began, slotCentre(0));
  EXPECT_EQ(s().grab, 9);
}

TEST_F(Inventory, ADropOnATargetWithoutARuleLogsAndKeepsTheItem) {
  play().addItem(7);
  g.touchAt(TouchPhase::Began, slotCentre(0));
  g.touchAt(TouchPhase::Moved, target(0));
  g.touchAt(TouchPhase::Ended, target(0));
  g.frame();
  // Exactly one line each: the drop is handled once, with the target's number in one line and the
  // item's in the other.
  EXPECT_EQ(logged("event_grab:0"), 1);
  EXPECT_EQ(logged("playCode.release:7"), 1);
  EXPECT_EQ(s().grab_release, -1);
  EXPECT_EQ(items(), (std::vector<int>{7, -1, -1, -1, -1}));
  EXPECT_EQ(Stage0Code::statics(*g.world).obj_isu, 0);
  EXPECT_EQ(slot(0).color.a, 1);
}

TEST_F(Inventory, ACancelledTouchLeavesTheDragOpenForTheNextTouch) {
  play().addItem(7);
  g.touchAt(TouchPhase::Began, slotCentre(0));
  g.touchAt(TouchPhase::Moved, {0, -2});
  g.touchAt(TouchPhase::Canceled, {0, -2});
  // Frames without a touch neither finish the drag nor turn it into a release.
  g.frames(3);
  EXPECT_EQ(s().grab, 7);
  EXPECT_EQ(s().grab_release, -1);
  EXPECT_TRUE(grabPicture().activeSelf());
  EXPECT_EQ(slot(0).color.a, 0);
  // The next touch, wherever it begins, drags the same picture and drops the item.
  g.touchAt(TouchPhase::Began, {-3, 3});
  EXPECT_EQ(s().grab, 7);
  // The picture is still at x 0, where the last move before the cancel left it, although the new
  // finger is at x -3. It catches up at the next move.
  EXPECT_NEAR(grabPicture().worldPosition().x, 0, 1e-4f) << "a press does not move the picture";
  g.touchAt(TouchPhase::Moved, target(0));
  EXPECT_NEAR(grabPicture().worldPosition().x, target(0).x, 1e-4f);
  g.touchAt(TouchPhase::Ended, target(0));
  EXPECT_EQ(s().grab_release, 7);
  g.frame();
  EXPECT_EQ(logged("event_grab:0"), 1);
  EXPECT_EQ(slot(0).color.a, 1);
}

// A drag left open by a cancelled touch when a timer then leaves play: the dragged picture goes
// with the play screen instead of floating over the clear screen.
TEST_F(Inventory, AnOpenDragsPictureGoesWithThePlayScreen) {
  play().addItem(7);
  g.touchAt(TouchPhase::Began, slotCentre(0));
  g.touchAt(TouchPhase::Moved, {0, -2});
  g.touchAt(TouchPhase::Canceled, {0, -2});
  g.frames(3);
  ASSERT_TRUE(grabPicture().activeSelf());
  play().setClearTimer(0.1f);
  g.frames(60);
  // Makes sure play has really been left; otherwise the checks below would say nothing about the
  // clear screen.
  ASSERT_EQ(g.hubState().main_state, MainProcessCode::STATE_SUCCESS);
  EXPECT_FALSE(grabPicture().activeSelf()) << "no item picture over the clear screen";
  // The drag itself has ended too, not just its picture.
  EXPECT_EQ(s().grab, -1);
}

}  // namespace
}  // namespace escape::testing
