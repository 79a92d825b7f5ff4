// The hub on the bundled scene, driven through the real frame loop: the first frames, the fade
// and wait timing, the precedence of the end-of-frame step, the input checks, the animation
// operations and the small services.
#include <gtest/gtest.h>

#include "game_world.h"
#include "input/input_code.h"
#include "input/input_grab_code.h"
#include "platform/animation_player.h"
#include "platform/audio_source.h"

namespace escape::testing {
namespace {

// Step the tests assume for one frame. Every frame count below depends on the frame loop advancing
// its timers by this same float value.
constexpr float kDt = 1.0f / 60;

// Frames until a timer of `seconds` counted down by the frame step falls to 0 or below.
int framesToZero(float seconds) {
  // Repeats the subtraction instead of dividing, because 1/60 is rounded as a float and the error
  // builds up: 0.5 s is nominally 30 frames, but a tiny positive remainder would cost one more. A
  // time of 0 or less gives 0 frames.
  int n = 0;
  for (float t = seconds; t > 0; t -= kDt) ++n;
  return n;
}

// Dereferences each step unchecked, so the hub must already have been created and its fade object
// must have a child "anim" carrying the player. The reference is to the live player, so stopping
// it here affects the game.
AnimationPlayer& fade(GameWorld& g) { return *g.hubState().objectFadeBase->find("anim")->get<AnimationPlayer>(); }

TEST(HubStart, CreationBuildsOverlaysAndStartUpMessagesTheAdWrappers) {
  GameWorld g;
  auto& s = g.hubState();
  // No frame has run yet, so these values and the hidden overlays below come from creation alone.
  EXPECT_EQ(g.world->clock().targetFrameRate, 60);
  EXPECT_EQ(g.world->clock().vSyncCount, 0);
  EXPECT_FLOAT_EQ(g.world->clock().timeScale, 1);
  GameObject* overlays[] = {s.objectTrapCenterBase, s.objectNetworkBase,     s.objectItemBase,      s.objectGrabBase,
                            s.objectMenuBase,       s.objectReviewCheckBase, s.objectHintCheckBase, s.objectHintWait0Base,
                            s.objectHintWait1Base,  s.objectHintWait2Base,   s.objectHintWait3Base, s.objectHintBase};
  for (GameObject* o : overlays) {
    // Asserts rather than expects, since the next line dereferences the pointer.
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->activeSelf()) << o->name();
  }
  ASSERT_NE(s.objectFadeBase, nullptr);
  EXPECT_TRUE(s.objectFadeBase->activeInHierarchy());
  EXPECT_TRUE(g.world->log().contains("=== RESET DATA ==="));

  g.frame();  // start-up steps, then the first dispatch
  // Comparing the whole list fixes the order as well as the content, and an extra message fails it
  // too.
  EXPECT_EQ(g.messages(), (std::vector<std::string>{
                              "AdMobBannerCode init", "AdMobBannerCode show", "AdMobSmartBannerCode init 0",
                              "AdMobSmartBannerCode init 1", "AdMobInterstitialCode init",
                              "System/MainProcessCode setInterstitialClosed false", "AdBrixRmiOSCode init"}));
  EXPECT_TRUE(g.world->log().contains("### adbrix rm init!"));
  EXPECT_EQ(s.suspend_resume_key, 123456);
  EXPECT_EQ(g.controller(1000).inits, 1);
  // The start-up steps and the first controller's init share frame 1; no frame is spent between
  // them.
  EXPECT_EQ(g.controller(1000).initFrame, 1);
  EXPECT_EQ(s.main_state, 1000);
  // Only the banner shows; the rectangles and the interstitial wait hidden.
  auto shown = g.ads.onScreen();
  // Must stop the test on an empty list, because the next line reads element 0.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, "banner");
}

TEST(HubStart, FirstDispatchAppliesTheSavedVolumeToEveryChannel) {
  // Declared before the world, which is given a pointer to it, so that it is destroyed after the
  // world.
  MemoryStore store;
  store.setInt("check", 1);
  store.setFloat("data_volume", 0);
  GameWorld g({.store = &store});
  g.frame();
  for (const char* path : {"System/AudioBGM", "System/AudioSE0", "System/AudioSE1", "System/AudioSE2", "System/AudioSE3"}) {
    auto* src = g.world->find(path)->get<AudioSource>();
    EXPECT_FLOAT_EQ(src->volume(), 0) << path;
  }
}

TEST(HubStart, StageCopiesStandingInTheSceneAreHidden) {
  // The copies are put into the scene data before the world is built, and no frame follows, so the
  // hiding has to happen during creation. Number 30 lies just past the hidden numbers and must
  // stay active.
  GameWorld g({.editScene = [](nlohmann::json& scene) {
    scene["objects"].push_back({{"name", "prefabStage3"}});
    scene["objects"].push_back({{"name", "prefabStage29"}});
    scene["objects"].push_back({{"name", "prefabStage30"}});
  }});
  EXPECT_FALSE(g.world->find("prefabStage3")->activeSelf());
  EXPECT_FALSE(g.world->find("prefabStage29")->activeSelf());
  EXPECT_TRUE(g.world->find("prefabStage30")->activeSelf());
}

TEST(HubFade, FadeRunsNoControllerForHalfASecondThenInitsTheNextScreen) {
  GameWorld g;
  g.frame();
  auto& res = g.controller(1000);
  auto& stage = g.controller(3000);
  // Baseline taken after the first frame, so that only calls made during the fade would change it.
  int before = res.processes;
  g.hub().setChangeState(3000, 0);
  EXPECT_TRUE(fade(g).isPlaying("fade_out"));
  int n = framesToZero(0.5f);
  // Stops one frame short of the end, where the timer is still just above 0: neither the old
  // screen nor the new one may have been called.
  g.frames(n - 1);
  EXPECT_EQ(res.processes, before) << "no controller runs during the fade";
  EXPECT_EQ(stage.inits, 0);
  g.frame();  // the timer falls to 0 or below
  EXPECT_EQ(stage.inits, 1);
  EXPECT_TRUE(fade(g).isPlaying("fade_in"));
  // The frame that ends the fade only calls init and starts the fade-in; the new screen's first
  // process comes one frame later.
  EXPECT_EQ(stage.processes, 0);
  g.frame();
  EXPECT_EQ(stage.processes, 1);
  EXPECT_EQ(g.hubState().main_state, 3000);
}

TEST(HubFade, ImmediateChangeInitsNextFrameWithoutClips) {
  GameWorld g;
  g.frame();
  // Clears any clip left over from start-up, so that a playing clip further down could only come
  // from the immediate change.
  fade(g).stop();
  g.hub().setChangeState(4000, 1);
  EXPECT_FALSE(fade(g).isPlaying());
  g.frame();
  EXPECT_EQ(g.controller(4000).inits, 1);
  EXPECT_FALSE(fade(g).isPlaying());
}

TEST(HubFade, ATargetOfZeroPlaysTheFadeButChangesNothing) {
  GameWorld g;
  g.frame();
  int processes = g.controller(1000).processes;
  // 0 is also the value of change_state when no change is pending, so this request starts the clip
  // without holding back the current screen.
  g.hub().setChangeState(0, 0);
  EXPECT_TRUE(fade(g).isPlaying("fade_out"));
  g.frame();
  EXPECT_EQ(g.controller(1000).processes, processes + 1) << "nothing is pending, so the screen runs";
  EXPECT_EQ(g.hubState().main_state, 1000);
}

TEST(HubFade, ATargetOutsideTheTableIsDroppedAtTheEndOfItsTimer) {
  GameWorld g;
  g.frame();
  g.hub().setChangeState(4500, 0);
  g.frames(framesToZero(0.5f));
  // The pending target has to be cleared even though no controller matches 4500; otherwise the
  // change would remain outstanding.
  EXPECT_EQ(g.hubState().change_state, 0);
  EXPECT_EQ(g.hubState().main_state, 1000);
  // Starts at 2000 because screen 1000 already had its init in the first frame.
  for (int st = 2000; st <= 8000; st += 1000) EXPECT_EQ(g.controller(st).inits, 0);
}

TEST(HubFade, InitDestroysEveryControllersScreenFirst) {
  GameWorld g;
  g.frame();
  auto& calls = g.world->state<StandInLog>().calls;
  // Drops the calls logged at start-up, so the list compared below holds only what this change
  // caused.
  calls.clear();
  g.hub().setChangeState(2000, 1);
  g.frame();
  // Destroy reaches all eight controllers, including the target itself and screens that were never
  // initialised, so a controller's destroy has to cope with having nothing to tear down.
  EXPECT_EQ(calls, (std::vector<std::string>{"destroy 1000", "destroy 2000", "destroy 3000", "destroy 4000",
                                             "destroy 5000", "destroy 6000", "destroy 7000", "destroy 8000",
                                             "init 2000"}));
}

TEST(HubWait, WaitTimerSetByInitDelaysTheFirstProcess) {
  GameWorld g({.resourceWait = 2});
  g.frame();  // init sets wait_timer = 2 in the first dispatch
  auto& res = g.controller(1000);
  int n = framesToZero(2);
  g.frames(n);  // the frame in which it reaches 0 still runs nothing
  EXPECT_EQ(res.processes, 0);
  // The timer ends at 0 itself, not at the small negative value that the last subtraction could
  // leave.
  EXPECT_FLOAT_EQ(g.hubState().wait_timer, 0);
  g.frame();
  EXPECT_EQ(res.processes, 1);
}

TEST(HubInput, EventChecksDoNotConsumeButtonChecksDo) {
  GameWorld g;
  g.frame();
  auto& in = InputCode::statics(*g.world).input_status;
  std::vector<int> seen;
  // The checks run inside the controller's process because the slots are already cleared once the
  // frame returns.
  g.controller(1000).onProcess = [&](StandInController&) {
    auto& hub = g.hub();
    seen.push_back(hub.checkEventInput());
    seen.push_back(hub.checkEventInput());
    seen.push_back(hub.checkInput(InputCode::INPUT_BUTTON_OK));
    seen.push_back(hub.checkInput(InputCode::INPUT_BUTTON_OK));
  };
  in = {InputCode::INPUT_BUTTON_OK, InputCode::INPUT_BUTTON_EVENT_ + 4};
  g.frame();
  // The event code reads as 4 both times since looking at it leaves the slot alone, while OK is
  // found once and then gone.
  EXPECT_EQ(seen, (std::vector<int>{4, 4, 1, 0}));
  EXPECT_EQ(in, (std::array<std::int32_t, 2>{0, 0})) << "the dispatch clears what is left";
}

TEST(HubInput, NumberedCodesTakeTheLastSlotInRange) {
  GameWorld g;
  auto& hub = g.hub();
  auto& in = InputCode::statics(*g.world).input_status;
  // A result is the code minus its base, 20000000 for events and 40000000 for cells, with 64 the
  // highest accepted; -1 means none. With 20000003 and 20000007 the later slot wins and gives 7.
  // 20000065 and 19999999 fall just outside, and {40000002, 20000001} shows that the two ranges do
  // not disturb each other.
  struct Case {
    std::array<std::int32_t, 2> slots;
    int event, cell;
  } cases[] = {
      {{20000003, 20000007}, 7, -1},
      {{20000003, 0}, 3, -1},
      {{20000065, 19999999}, -1, -1},
      {{20000000, 20000064}, 64, -1},
      {{40000002, 20000001}, 1, 2},
      {{40000065, 39999999}, -1, -1},
      {{0, 40000064}, -1, 64},
  };
  for (const auto& c : cases) {
    in = c.slots;
    EXPECT_EQ(hub.checkEventInput(), c.event) << c.slots[0] << "," << c.slots[1];
    EXPECT_EQ(hub.checkCellInput(), c.cell) << c.slots[0] << "," << c.slots[1];
  }
}

TEST(HubInput, ButtonChecksTakeEveryMatchingSlot) {
  GameWorld g;
  auto& hub = g.hub();
  auto& in = InputCode::statics(*g.world).input_status;
  in = {InputCode::INPUT_BUTTON_OK, InputCode::INPUT_BUTTON_OK};
  EXPECT_TRUE(hub.checkInputNotChangeNull(InputCode::INPUT_BUTTON_OK));
  EXPECT_EQ(in[0], InputCode::INPUT_BUTTON_OK);
  // One call empties both slots, so a press posted twice cannot be taken twice.
  EXPECT_TRUE(hub.checkInput(InputCode::INPUT_BUTTON_OK));
  EXPECT_EQ(in, (std::array<std::int32_t, 2>{0, 0}));
  auto& down = InputCode::statics(*g.world).input_down_status;
  down = {0, InputCode::INPUT_BUTTON_TOP};
  // A check for a different button must leave the posted code in place for the check that follows.
  EXPECT_FALSE(hub.checkDownInput(InputCode::INPUT_BUTTON_UNDER));
  EXPECT_TRUE(hub.checkDownInput(InputCode::INPUT_BUTTON_TOP));
  EXPECT_EQ(down[1], 0);
  auto& grab = InputGrabCode::statics(*g.world);
  grab.input_status = {InputGrabCode::INPUT_UP, 0};
  EXPECT_TRUE(hub.checkInputGrab(InputGrabCode::INPUT_UP));
  EXPECT_FALSE(hub.checkInputGrab(InputGrabCode::INPUT_UP));
  grab.input_status_for_event = {20000007, 20000002};
  // The later slot wins again, even with the smaller number: 2, not 7. A 0 in that slot is out of
  // range and lets the 7 through.
  EXPECT_EQ(hub.checkEventInputGrabForEvent(), 2);
  grab.input_status_for_event = {20000007, 0};
  EXPECT_EQ(hub.checkEventInputGrabForEvent(), 7);
}

TEST(HubInput, CodesPostedDuringAFadeStayUntilADispatchFrameEnds) {
  GameWorld g;
  g.frame();
  g.hub().setChangeState(2000, 0);
  auto& in = InputCode::statics(*g.world).input_status;
  in[1] = InputCode::INPUT_BUTTON_START;  // slot 1: the input layer only writes slot 0
  in[0] = InputCode::INPUT_BUTTON_START;
  g.frames(framesToZero(0.5f));  // the fade completes; no dispatch yet
  EXPECT_EQ(in[0], InputCode::INPUT_BUTTON_START);
  int got = 0;
  // Adds the result of each process call, so the total would exceed 1 if the press were delivered
  // in more than one frame.
  g.controller(2000).onProcess = [&](StandInController&) { got += g.hub().checkInput(InputCode::INPUT_BUTTON_START); };
  g.frame();
  EXPECT_EQ(got, 1);
  EXPECT_EQ(in[0], 0);
}

TEST(HubOverlays, AnOpenOverlayKeepsTheScreenFromRunning) {
  GameWorld g;
  g.frame();
  auto& s = g.hubState();
  // Pointers to members let one loop raise each flag by itself. Only the flag is set, so the
  // screen must be held back by the flag and not by the overlay object being visible.
  bool MainProcessCode::Statics::*flags[] = {
      &MainProcessCode::Statics::trap_center_flag, &MainProcessCode::Statics::review_check_flag,
      &MainProcessCode::Statics::hint_check_flag,  &MainProcessCode::Statics::hint_wait0_flag,
      &MainProcessCode::Statics::hint_wait1_flag,  &MainProcessCode::Statics::hint_wait2_flag,
      &MainProcessCode::Statics::hint_wait3_flag,  &MainProcessCode::Statics::hint_flag,
      &MainProcessCode::Statics::network_flag};
  auto& in = InputCode::statics(*g.world).input_status;
  for (auto flag : flags) {
    int before = g.controller(1000).processes;
    s.*flag = true;
    in[1] = InputCode::INPUT_BUTTON_OK;
    g.frame();
    EXPECT_EQ(g.controller(1000).processes, before);
    // Lowered again before the next round, so that each flag is shown to block the screen without
    // help from another.
    s.*flag = false;
    if (flag == &MainProcessCode::Statics::trap_center_flag) {
      EXPECT_EQ(in[1], InputCode::INPUT_BUTTON_OK) << "the centre trap lets no one below take OK";
    }
  }
}

TEST(HubAnimation, OperationsSetSpeedAndTimeThenPlayOrStop) {
  GameWorld g;
  auto& hub = g.hub();
  AnimationPlayer& a = fade(g);
  hub.setAnimationWithSpeed(&a, "fade_out", 2);
  EXPECT_TRUE(hub.checkIsPlayAnimation(&a, "fade_out"));
  EXPECT_FLOAT_EQ(a.state("fade_out")->speed, 2);
  g.frame();
  g.frame();
  // Two frames at speed 2 would give 4 * kDt if both counted. The expected 2 * kDt means that only
  // one of them moves the clip forward.
  EXPECT_NEAR(a.state("fade_out")->time, 2 * kDt, 1e-5);
  hub.enabledAnimation(&a, "fade_out", false);
  EXPECT_FALSE(hub.checkIsPlayAnimation(&a, "fade_out"));
  // Disabling a clip keeps its time, so the value must hold over the next frame. Stopping, checked
  // at the end, rewinds to 0 instead.
  float paused = a.state("fade_out")->time;
  g.frame();
  EXPECT_FLOAT_EQ(a.state("fade_out")->time, paused);
  // Resumed first, so that setAnimation has a running clip to replace.
  hub.enabledAnimation(&a, "fade_out", true);
  hub.setAnimation(&a, "fade_in");
  EXPECT_FALSE(hub.checkIsPlayAnimation(&a, "fade_out"));
  EXPECT_FLOAT_EQ(a.state("fade_in")->speed, 1);
  hub.stopAnimation(&a, "fade_in");
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FLOAT_EQ(a.state("fade_in")->time, 0);
}

TEST(HubServices, HitCheckIsStrictOverlap) {
  // A hit needs a centre distance below the sum of the radii: 1.9 is under 1 + 1, 2 is not. The
  // 0.51 row lies right on the limit of 0.01 + 0.5, where a rearranged formula could round the
  // other way.
  struct Case {
    float ax, ay, ar, bx, by, br;
    bool hit;
  } cases[] = {
      {0, 0, 1, 2, 0, 1, false},   // touching circles do not overlap
      {0, 0, 1, 1.9f, 0, 1, true},
      {0, 0, 0.01f, 0.5f, 0, 0.5f, true},  // the play screen's drop radii at 0.5 and 0.51
      {0, 0, 0.01f, 0.51f, 0, 0.5f, false},
      {1, 1, 0.5f, 1, 1, 0.5f, true},
  };
  for (const auto& c : cases) EXPECT_EQ(MainProcessCode::hitCheck(c.ax, c.ay, c.ar, c.bx, c.by, c.br), c.hit);
}

TEST(HubServices, SubParamsSurviveUntilReset) {
  GameWorld g;
  auto& hub = g.hub();
  hub.setSubParams(1, 5);
  hub.setSubParams(7, -2);
  hub.setSubParams(8, 9);  // outside the eight: ignored
  EXPECT_EQ(hub.getSubParams(1), 5);
  EXPECT_EQ(hub.getSubParams(7), -2);
  // Reading outside the range gives 0, the same as a parameter that was reset, so a caller cannot
  // tell the two apart.
  EXPECT_EQ(hub.getSubParams(8), 0);
  hub.resetSubParams();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(hub.getSubParams(i), 0);
}

TEST(HubServices, ClosedInterstitialIsRenewedInTheNextDispatchOnly) {
  GameWorld g;
  g.frame();
  // Counted after the first frame to leave the start-up messages out.
  auto before = g.messages().size();
  g.world->sendMessage("System/MainProcessCode", "setInterstitialClosed", true);
  g.frame();
  g.frame();
  auto m = g.messages();
  // The four are the message sent above, at index before, and the three checked below. The second
  // frame must add nothing, as the closed flag has been set back to false by then.
  ASSERT_EQ(m.size(), before + 4);
  EXPECT_EQ(m[before + 1], "AdMobInterstitialCode destroy");
  EXPECT_EQ(m[before + 2], "AdMobInterstitialCode init");
  EXPECT_EQ(m[before + 3], "System/MainProcessCode setInterstitialClosed false");
}

}  // namespace
}  // namespace escape::testing
