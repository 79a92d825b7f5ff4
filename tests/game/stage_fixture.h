#pragma once
// What every stage's test needs: the play screen with the real PlayCode and the stage's script on
// its own template, entered through the hub; the room's objects found, tapped and dragged onto,
// each tap target from its own page as a player would reach it; the screen a timer leads to; and
// the layout rules every room's tap targets keep.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_code.h"
#include "game_world.h"
#include "input/input_code.h"
#include "input/input_grab_code.h"
#include "input/input_hit.h"
#include "platform/animation_player.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "play/play_code.h"
#include "play/stage_script.h"

namespace escape::testing {

constexpr float kDt = 1.0f / 60;
constexpr Vec2 kFloor{-0.4f, -4.2f};  // no hit area of any room covers it, on any page
constexpr float kBannerTop = -6.45f;  // world y of the banner ad's top edge

// Frames until a countdown of seconds falls to 0 or below.
inline int framesToZero(float seconds) {
  int n = 0;
  for (float t = seconds; t > 0; t -= kDt) ++n;
  return n;
}

// The name of tap target n.
inline std::string event(int n) { return "INPUT_BUTTON_EVENT_" + std::to_string(n); }

constexpr std::int32_t kLeft = PlayCode::PAGE_LEFT;
constexpr std::int32_t kCenter = PlayCode::PAGE_CENTER;
constexpr std::int32_t kRight = PlayCode::PAGE_RIGHT;

// World x of a page's centre while the centre page is in view.
inline float pageCentre(std::int32_t page) {
  return page == PlayCode::PAGE_LEFT ? -9.0f : page == PlayCode::PAGE_RIGHT ? 9.0f : 0.0f;
}

inline bool apart(const Rect& a, const Rect& b) {
  return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

// A tap target of a room by its path below "anim/base/obj/", and the page it lies on.
struct PageTarget {
  std::string name;
  std::int32_t page;
};

// The buttons of the play frame that take taps.
constexpr const char* kFrameButtons[] = {PlayCode::kLeftButtonPath, PlayCode::kRightButtonPath,
                                         "anim/base/INPUT_BUTTON_CONFIG", "anim/base/INPUT_BUTTON_HINT"};

// Tap targets first, first + 1, ... by event number, each on the page listed for it.
inline std::vector<PageTarget> eventTargets(std::initializer_list<std::int32_t> pages, int first = 0) {
  std::vector<PageTarget> out;
  for (std::int32_t page : pages) out.push_back({event(first++), page});
  return out;
}

// Two tap targets by name.
using TargetPair = std::pair<std::string, std::string>;

// A delayed-call target that shows (and so plays) or hides one object.
struct ShowCall {
  const char* method;
  const char* object;
  bool shows;
};

// Code: the stage's script; Stage: its number; alsoReal: the states whose real controllers run
// beside the play screen's (the duel's, for a test that fights it).
template <class Code, int Stage, int... alsoReal>
struct StageFixture : ::testing::Test {
  static GameWorldOptions options() {
    GameWorldOptions o;
    o.realControllers = {MainProcessCode::STATE_PLAY, alsoReal...};
    o.registerTypes = [](ComponentRegistry& r) {
      r.add<PlayCode>("PlayCode");
      r.add<Code>("Stage" + std::to_string(Stage) + "Code");
    };
    return o;
  }
  void SetUp() override {
    g.frame();
    DataCode::statics(*g.world).TRAP_CENTER_COUNT = 1000;  // no centre trap in these tests
    enter();
  }
  void enter() {
    g.hubState().selected_stage = Stage;
    g.hub().setChangeState(MainProcessCode::STATE_PLAY, 1);
    g.frames(2);
  }
  // Enters again when the last move left the play screen (a retry after a case's miss or clear).
  void reenter() {
    if (g.hubState().main_state != MainProcessCode::STATE_PLAY) enter();
  }
  // Leaves the room at once, as a cut to the miss screen does.
  void leave() {
    g.hub().setChangeState(MainProcessCode::STATE_MISS, 1);
    g.frame();
  }

  // Every tap target of the room with the page it lies on.
  virtual std::vector<PageTarget> targets() const = 0;
  // The objects whose visibility the stage sets, the shown ones in a fixed order.
  virtual std::vector<std::string> shownObjects() = 0;

  typename Code::Statics& st() { return Code::statics(*g.world); }
  PlayCode::Statics& play() { return PlayCode::statics(*g.world); }
  GameObject& obj(const std::string& name) {
    GameObject* o = play().objectStage->find("anim/base/obj/" + name);
    if (!o) throw std::runtime_error("no anim/base/obj/" + name + " in prefabStage" + std::to_string(Stage));
    return *o;
  }
  GameObject& target(int n) { return obj(event(n)); }
  GameObject& frameButton(std::string_view path) { return *play().objectPlayBase->find(path); }
  bool shown(const std::string& name) { return obj(name).activeSelf(); }
  // Those of names that are shown, in the order given.
  std::vector<std::string> shownAmong(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names)
      if (shown(n)) out.push_back(n);
    return out;
  }
  bool playing(const std::string& name) { return obj(name).template get<AnimationPlayer>()->isPlaying(name); }
  Vec2 at(const std::string& name) { return obj(name).worldPosition().xy(); }
  Vec2 slot(int i) { return play().items_pos[static_cast<std::size_t>(i)].xy(); }
  // The first inventory slot holding item, or -1.
  int slotOf(std::int32_t item) {
    for (int i = 0; i < DataCode::ITEM_MAX; ++i)
      if (play().items[static_cast<std::size_t>(i)] == item) return i;
    return -1;
  }
  bool holds(std::int32_t item) { return slotOf(item) != -1; }
  // The text of the item popup and of the play frame's header.
  std::string popupText() { return g.hubState().objectItemBase->find("anim/base/text")->get<TextLabel>()->text; }
  std::string headerText() {
    return play().objectPlayBase->find(PlayCode::kHeaderTextPath)->template get<TextLabel>()->text;
  }
  void closePopup() { g.tap(*g.hubState().objectItemBase->find("anim/base/INPUT_BUTTON_CLOSE")); }
  // The stage script's puzzle state.
  std::vector<std::byte> state() {
    auto b = play().stageCode[Stage]->stateBytes();
    return {b.begin(), b.end()};
  }
  std::size_t logLines() { return g.world->log().lines().size(); }
  // The log lines written after the first `from`.
  std::vector<std::string> logSince(std::size_t from) {
    const auto& all = g.world->log().lines();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }

  // The page the room's target name lies on.
  std::int32_t pageOf(const std::string& name) const {
    for (const PageTarget& t : targets())
      if (t.name == name) return t.page;
    throw std::runtime_error(name + " is not a tap target of stage " + std::to_string(Stage));
  }
  // Taps the frame's page buttons, each slide waited out, until page is in view (at most two turns).
  void toPage(std::int32_t page) {
    for (int turns = 0; turns < 2 && play().page != page; ++turns) {
      g.tap(frameButton(play().page > page ? PlayCode::kLeftButtonPath : PlayCode::kRightButtonPath));
      g.frames(framesToZero(PlayCode::kPageSlideWait) + 2);
    }
    ASSERT_EQ(play().page, page);
  }
  // Turns to the page of target name, then taps it there, on screen.
  void tapOn(const std::string& name) {
    toPage(pageOf(name));
    Vec2 p = g.screenPointOf(obj(name));
    ASSERT_TRUE(p.x > 0 && p.x < 720 && p.y > 0 && p.y < 1280) << name << " off screen";
    g.tap(obj(name));
  }
  void tapOn(int n) { tapOn(event(n)); }
  // Turns to the page of target name, then drags item from the first slot that holds it onto it.
  void dropOn(std::int32_t item, const std::string& name) {
    toPage(pageOf(name));
    const int s = slotOf(item);
    ASSERT_NE(s, -1) << "item " << item << " is in no slot";
    drag(slot(s), at(name));
  }
  void dropOn(std::int32_t item, int n) { dropOn(item, event(n)); }
  // Press, move and release, one frame each, then the frame of the stage's drop phase.
  void drag(Vec2 from, Vec2 to) {
    g.touchAt(TouchPhase::Began, from);
    g.touchAt(TouchPhase::Moved, to);
    g.touchAt(TouchPhase::Ended, to);
    g.frame();
  }
  // Event n posted as if tapped, whatever is shown, in input slot 1 (which the input layer never
  // writes); the stage sees it in this frame.
  void postEvent(int n) {
    InputCode::statics(*g.world).input_status[1] = InputCode::INPUT_BUTTON_EVENT_ + n;
    g.frame();
  }
  // item let go over target n as if dragged there, whether held or not; the stage sees it in this frame.
  void releaseOver(std::int32_t item, int n) {
    play().grab_release = item;
    InputGrabCode::statics(*g.world).input_status_for_event[0] = InputGrabCode::INPUT_BUTTON_EVENT_ + n;
    g.frame();
  }

  // What a tap at o's hit-area centre on the screen reaches first.
  GameObject* hitAt(const GameObject& o) {
    Vec2 screen = g.screenPointOf(o);
    return g.world->resolve(
        colliderAt(*g.world, g.world->mainCamera()->screenToWorld({screen.x, screen.y, 0}).xy()).object);
  }
  // On its page, target name is live and a tap at its centre reaches it.
  void expectReached(const std::string& name) {
    toPage(pageOf(name));
    GameObject& o = obj(name);
    ASSERT_TRUE(o.activeInHierarchy()) << name;
    EXPECT_EQ(hitAt(o), &o) << name;
  }
  void expectReached(int n) { expectReached(event(n)); }

  // The timer that leads to state runs out in the next frame and not before: the fade starts
  // then, and half a second later that screen is up and the room is gone.
  void expectScreenNextFrame(std::int32_t state) {
    EXPECT_EQ(g.hubState().change_state, 0) << "too early";
    g.frame();
    EXPECT_EQ(g.hubState().change_state, state);
    g.frames(framesToZero(0.5f));
    EXPECT_EQ(g.hubState().main_state, state);
    EXPECT_EQ(play().objectStage, nullptr);
  }
  // A timer of `seconds` that has counted `counted` frames (its own first frame included) leads
  // to state exactly when it runs out.
  void expectScreenAfter(float seconds, std::int32_t state, int counted) {
    g.frames(framesToZero(seconds) - counted - 1);
    expectScreenNextFrame(state);
  }

  void expectNoPopupNorTimer() {
    EXPECT_FALSE(play().popup_item);
    EXPECT_EQ(play().wait_timer, 0);
    EXPECT_EQ(play().gameover_timer, 0);
    EXPECT_EQ(play().clear_timer, 0);
  }
  // A tap on target n from its page, made live for it when hidden, that has no rule or whose guard
  // fails: it changes no state field and no visibility (the refresh hides the target again), takes
  // or gives no item, opens no popup and starts no timer. Returns the log lines it wrote.
  std::vector<std::string> expectTapChangesNothing(int n) {
    const std::vector<std::byte> before = state();
    const std::vector<std::string> seen = shownObjects();
    const auto items = play().items;
    toPage(pageOf(event(n)));
    target(n).setActive(true);
    const std::size_t lines = logLines();
    g.tap(target(n));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(shownObjects(), seen) << "the refresh puts every target back";
    EXPECT_EQ(play().items, items);
    expectNoPopupNorTimer();
    return logSince(lines);
  }
  // item dropped on target n from its page where no rule takes it: no state field changes, the
  // item stays in its slot, and the drop still logs the target and the item.
  void expectDropChangesNothing(std::int32_t item, int n) {
    const std::vector<std::byte> before = state();
    const auto items = play().items;
    const std::size_t lines = logLines();
    dropOn(item, n);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(play().items, items);
    EXPECT_EQ(play().grab_release, -1);
    expectNoPopupNorTimer();
    EXPECT_EQ(logSince(lines),
              (std::vector<std::string>{"event_grab:" + std::to_string(n), "playCode.release:" + std::to_string(item)}))
        << "the drop still logs the target and the item";
  }

  // Calls each method by name on the stage's script and checks the object it shows or hides.
  void expectShowCalls(std::span<const ShowCall> calls) {
    StageScript& script = *play().objectStage->template get<StageScript>();
    for (const ShowCall& c : calls) {
      SCOPED_TRACE(c.method);
      obj(c.object).setActive(!c.shows);
      g.world->invoke(script, c.method, 0);
      g.frame();
      EXPECT_EQ(shown(c.object), c.shows);
      if (c.shows) {
        EXPECT_TRUE(playing(c.object));
      }
    }
  }

  // The stricter layout of some rooms: every target clear of the page buttons' column of its page
  // (x within 3.2 of the page centre) at any height.
  void expectTargetsClearOfThePageButtonColumns() {
    toPage(PlayCode::PAGE_CENTER);  // the page centres below hold with the centre page in view
    for (const PageTarget& t : targets()) {
      SCOPED_TRACE(t.name);
      const Rect r = obj(t.name).template get<Collider>()->bounds();
      EXPECT_GE(r.x, pageCentre(t.page) - 3.2f);
      EXPECT_LE(r.x + r.w, pageCentre(t.page) + 3.2f);
    }
  }

  // The layout rules of the room's tap targets, each made live for the check:
  // - a drawn hit area of at least 1.2 x 1.2 units (96 px), inside its page, above the inventory
  //   and the banner, below the header;
  // - no two overlap, except the pairs in neverTogether (never live at the same time) and in
  //   liveOverlapping (live together, each clear of the other's centre);
  // - on each page of the room the fixture's kFloor stays bare, no target there lies even partly
  //   under a frame button shown on that page, and a tap at the centre of each of its targets, with
  //   every target live that can be live beside it, reaches that target.
  void expectTargetsLaidOut(const std::vector<TargetPair>& neverTogether = {},
                            const std::vector<TargetPair>& liveOverlapping = {}) {
    auto listed = [](const std::vector<TargetPair>& pairs, const std::string& a, const std::string& b) {
      for (const auto& [x, y] : pairs)
        if ((x == a && y == b) || (x == b && y == a)) return true;
      return false;
    };
    toPage(PlayCode::PAGE_CENTER);  // the page centres below hold with the centre page in view
    const std::vector<PageTarget> all = targets();
    for (const auto& pairs : {neverTogether, liveOverlapping})
      for (const auto& [a, b] : pairs) (void)pageOf(a), (void)pageOf(b);  // both name targets of the room
    for (const PageTarget& t : all) obj(t.name).setActive(true);
    std::vector<Rect> rects;
    for (const PageTarget& t : all) {
      GameObject& o = obj(t.name);
      SCOPED_TRACE(t.name);
      EXPECT_NE(o.template get<Sprite>(), nullptr) << "drawn, so that the hit test sees it on top";
      ASSERT_NE(o.template get<Collider>(), nullptr);
      ASSERT_TRUE(o.activeInHierarchy());
      const Rect r = o.template get<Collider>()->bounds();
      const float x0 = pageCentre(t.page);
      EXPECT_GE(r.w, 1.2f);
      EXPECT_GE(r.h, 1.2f);
      EXPECT_GE(r.x, x0 - 4.5f) << "inside its page";
      EXPECT_LE(r.x + r.w, x0 + 4.5f) << "inside its page";
      EXPECT_GT(r.y, -4.75f) << "above the inventory";
      EXPECT_GT(r.y, kBannerTop);
      EXPECT_LT(r.y + r.h, 6.6f) << "below the header";
      rects.push_back(r);
    }
    for (std::size_t i = 0; i < all.size(); ++i)
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        if (listed(neverTogether, all[i].name, all[j].name) || listed(liveOverlapping, all[i].name, all[j].name))
          continue;
        EXPECT_TRUE(apart(rects[i], rects[j])) << all[i].name << " and " << all[j].name << " overlap";
      }
    // The room's pages: the centre one and those its page buttons lead to.
    std::vector<std::int32_t> pages{PlayCode::PAGE_CENTER};
    if (frameButton(PlayCode::kLeftButtonPath).activeSelf()) pages.insert(pages.begin(), PlayCode::PAGE_LEFT);
    if (frameButton(PlayCode::kRightButtonPath).activeSelf()) pages.push_back(PlayCode::PAGE_RIGHT);
    for (const PageTarget& t : all)
      EXPECT_NE(std::find(pages.begin(), pages.end(), t.page), pages.end()) << t.name << " on a page the room lacks";
    for (std::int32_t page : pages) {
      SCOPED_TRACE("page " + std::to_string(page));
      toPage(page);
      for (const PageTarget& t : all) obj(t.name).setActive(true);
      EXPECT_FALSE(colliderAt(*g.world, kFloor)) << "the bare floor";
      for (const PageTarget& t : all) {
        if (t.page != page) continue;
        SCOPED_TRACE(t.name);
        for (const char* b : kFrameButtons) {
          const GameObject& button = frameButton(b);
          if (!button.activeInHierarchy()) continue;
          EXPECT_TRUE(apart(obj(t.name).template get<Collider>()->bounds(), button.get<Collider>()->bounds()))
              << "under " << b;
        }
        for (const PageTarget& u : all)
          obj(u.name).setActive(u.name == t.name || !listed(neverTogether, u.name, t.name));
        EXPECT_EQ(hitAt(obj(t.name)), &obj(t.name)) << "reached, not covered by a frame button or a target";
      }
    }
  }

  GameWorld g{options()};
};

}  // namespace escape::testing
