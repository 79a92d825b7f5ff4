// The play screen through the real frame loop, around a probe stage script that records what
// play asks of it: building and leaving the screen, the timers and their precedence, page turns
// and arrows from ROOM_SIFT, the menu popup, the hint button's choice, the shake, and the two
// phases every stage script runs (taps, then drops) with their log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/data_code.h"
#include "game_world.h"
#include "input/input_code.h"
#include "platform/animation_player.h"
#include "platform/audio_source.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "play/play_code.h"
#include "play/stage_script.h"
#include "stages/stage0_code.h"

namespace escape::testing {
namespace {

// Tests that drive the play screen frame by frame and compare what the hub, PlayCode and a
// recording stage script hold afterwards. Each test builds its own PlayScreen, so its own world,
// and enter() must run before the frame, the room or the script can be looked up. From there a
// test taps objects, posts input codes or calls PlayCode directly, lets frames pass, and reads the
// results from the per-world Statics. ProbeStage writes to its Statics what the screen asked of
// it. Durations go through framesToZero, so that an expectation can name the exact frame in which
// a timer ends.
constexpr float kDt = 1.0f / 60;

// Frames until a timer of `seconds` counted down by the frame step falls to 0 or below.
int framesToZero(float seconds) {
  // Repeats the subtraction instead of dividing, so that float rounding is counted in. For 0.02
  // the first step leaves about 0.003, still above 0, and the second goes below it, which gives 2.
  // Zero or negative seconds give 0.
  int n = 0;
  for (float t = seconds; t > 0; t -= kDt) ++n;
  return n;
}

// A stage script that records its calls; each test gives it the tap rule it needs.
class ProbeStage : public StageScript {
 public:
  // Held by the world and not by the component, so the counts outlive the room: after leaving and
  // entering again, inits stands at 2. Deriving from Links puts the links to the hub and to play
  // in the same place.
  struct Statics : Links {
    int inits = 0, processes = 0, marks = 0;
    bool linkedAtFirstInit = false;
    // "tap <e>", "drop <t> <item>", "updateObj", in call order.
    std::vector<std::string> calls;
    // May stay empty, in which case a tap is only recorded. It can be set before enter(), since
    // the state does not depend on the room.
    std::function<void(ProbeStage&, std::int32_t)> onTap;
  };
  static Statics& statics(World& w) { return w.state<Statics>(); }

  // The post-increment lets only the first init record whether a link was already there; the state
  // outlives the room, so a later init could find links from the earlier visit. The updateObj call
  // at the end leaves an entry in calls, which is why tests of the call order clear the list after
  // enter().
  void init() override {
    Statics& s = statics(world());
    logInit(PlayCode::statics(world()).stage);
    if (s.inits++ == 0) s.linkedAtFirstInit = s.mainProcessCode || s.playCode;
    updateObj();
  }
  void updateObj() override { statics(world()).calls.push_back("updateObj"); }
  // Counts first and then hands over to the base class, which runs the tap and drop phases. A test
  // reads the count before and after some frames to tell whether the stage was stepped or held.
  void process() override {
    ++statics(world()).processes;
    StageScript::process();
  }
  // Makes the listed methods callable by name. The table is static because the returned span only
  // points to it. invoke_climb is left out on purpose of this list and is answered through
  // sceneSteps instead.
  std::span<const Method> methods() const override {
    static constexpr Method table[] = {ESCAPE_METHOD(ProbeStage, invoke_mark),
                                       ESCAPE_METHOD(ProbeStage, invoke_show_isu)};
    return table;
  }
  void invoke_mark() { ++statics(world()).marks; }
  void invoke_show_isu() { ++statics(world()).marks; }  // a step with its own logic under a scene step's name
  std::span<std::byte> stateBytes() override { return {}; }  // a probe with no puzzle state
  // Schedules by name, so the string must match an entry of the table in methods().
  void later(float seconds) { after(seconds, "invoke_mark"); }
  PlayCode& play() { return *playCode(); }

 protected:
  Links& links() override { return statics(world()); }
  std::span<const SceneStep> sceneSteps() const override {
    // A row gives the step's name, the object it acts on and whether it shows that object. It is
    // needed where the name does not contain the object: invoke_climb shows anim_man_nobori_loop.
    static constexpr SceneStep steps[] = {{"invoke_climb", "anim_man_nobori_loop", true}};
    return steps;
  }
  void tapRules(std::int32_t e) override {
    // Recorded before the test's own rule runs, so whatever that rule triggers comes later in
    // calls. The check on f matters because calling an empty std::function throws.
    statics(world()).calls.push_back("tap " + std::to_string(e));
    if (auto& f = statics(world()).onTap) f(*this, e);
  }
  void dropRules(std::int32_t t, std::int32_t item) override {
    statics(world()).calls.push_back("drop " + std::to_string(t) + " " + std::to_string(item));
  }
};

nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path);
  // A stream that fails to open reports nothing by itself; without this check the failure would
  // surface as a JSON parse error that does not name the path.
  if (!in) throw std::runtime_error("cannot read " + path);
  return nlohmann::json::parse(in);
}

// Stage 0's room with the probe on its root: its page clips and its three tap targets (0 the
// chair, 1 the spot under the window, 2 the window), all shown as the template has them.
nlohmann::json probeRoom(int stage) {
  nlohmann::json room = readJson(std::string(ESCAPE_ASSETS_DIR) + "/Prefabs/Stages/prefabStage0.json");
  room["name"] = "prefabStage" + std::to_string(stage);
  // Replaces the whole component list of the root, so the probe is the only component there. The
  // children keep theirs, among them the "anim" player with the page clips.
  room["components"] = nlohmann::json::array({{{"type", "ProbeStage"}}});
  return room;
}

GameWorldOptions playOptions(bool strict = true) {
  GameWorldOptions o;
  o.realControllers = {4000};
  // A template names its components by type, so a type has to be registered here before a room can
  // carry it. Stage 0's script is included because one of the page tests enters stage 0 without a
  // probe in its place.
  o.registerTypes = [](ComponentRegistry& r) {
    r.add<PlayCode>("PlayCode");
    r.add<Stage0Code>("Stage0Code");
    r.add<ProbeStage>("ProbeStage");
  };
  o.strict = strict;
  return o;
}

// The game past its first frame, with the probe room standing in for the stage templates of
// `probes`; enter() opens the play screen.
struct PlayScreen {
  // Rooms are defined before the first frame and well before enter(), which builds the chosen one.
  // Tests that provoke a fault pass strict as false, so that the fault is collected in faults()
  // and the frame loop goes on.
  explicit PlayScreen(std::vector<int> probes = {3}, bool strict = true) : g(playOptions(strict)) {
    for (int n : probes) g.world->templates().define("Prefabs/Stages/prefabStage" + std::to_string(n), probeRoom(n));
    g.frame();
    // Popups count as advertising moments; keep the centre trap out of these tests.
    DataCode::statics(*g.world).TRAP_CENTER_COUNT = 1000;
  }
  // Chooses the stage and switches to play; returns after its first frame of play.
  void enter(int stage) {
    // Has to be set before the switch, because the init in the next frame builds the room of the
    // stage chosen here.
    g.hubState().selected_stage = stage;
    g.hub().setChangeState(MainProcessCode::STATE_PLAY, 1);
    g.frame();  // PlayCode.init
    g.frame();  // the room's start-up step, the arrows, the first process
  }
  PlayCode::Statics& play() { return PlayCode::statics(*g.world); }
  PlayCode& code() { return *g.world->find("System/PlayCode")->get<PlayCode>(); }
  ProbeStage::Statics& probe() { return ProbeStage::statics(*g.world); }
  GameObject& frameObj(const std::string& name) { return need(play().objectPlayBase, "anim/base/" + name); }
  GameObject& roomObj(const std::string& name) { return need(play().objectStage, "anim/base/obj/" + name); }
  GameObject& menuObj(const std::string& name) { return need(g.hubState().objectMenuBase, "anim/base/" + name); }
  // Throws with the path when the root is null, as after leaving the screen, or when the child is
  // missing. A test then fails with a message that says which object it wanted.
  static GameObject& need(GameObject* root, const std::string& path) {
    GameObject* o = root ? root->find(path) : nullptr;
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Counts the starts since the world was made, so tests take the value before an action and
  // expect it plus one.
  int se0() {
    int n = 0;
    for (const auto& s : g.audio.starts()) n += s.clip == "sounds/se0.mp3";
    return n;
  }
  // Posts a button code as if it had been tapped this frame, then runs the frame.
  void post(std::int32_t code) {
    // Skips the hit test, so a code can be delivered even when its button is hidden. It must be
    // written before the frame that is to read it.
    InputCode::statics(*g.world).input_status[1] = code;
    g.frame();
  }
  GameWorld g;
};

// ---- building and leaving the screen

TEST(PlayScreenLife, InitBuildsTheFrameTheRoomAndAnEmptyInventory) {
  PlayScreen p;
  p.enter(3);
  auto& s = p.play();
  auto& hub = p.g.hubState();
  EXPECT_EQ(hub.main_state, MainProcessCode::STATE_PLAY);
  EXPECT_EQ(hub.sub_state, 0);
  ASSERT_NE(s.objectPlayBase, nullptr);
  ASSERT_NE(s.objectStage, nullptr);
  EXPECT_EQ(s.objectStage->name(), "prefabStage3");
  EXPECT_EQ(s.stage, 3);
  EXPECT_EQ(s.page, PlayCode::PAGE_CENTER);
  // The caption counts from 1 while stages count from 0, so stage 3 reads 4.
  EXPECT_EQ(p.frameObj("header/header_info/text").get<TextLabel>()->text, "ステージ 4");
  EXPECT_EQ(s.stageCode[3], s.objectStage->get<StageScript>());
  EXPECT_EQ(p.probe().inits, 1);
  EXPECT_TRUE(p.g.world->log().contains("stage 3 init..."));
  EXPECT_FALSE(p.probe().linkedAtFirstInit) << "init runs before the room's start-up step";
  EXPECT_EQ(p.probe().mainProcessCode, &p.g.hub());
  EXPECT_EQ(p.probe().playCode, &p.code());
  EXPECT_EQ(p.probe().processes, 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.items[i], -1);
    GameObject& slot = p.frameObj("have_base/sprite" + std::to_string(i));
    EXPECT_EQ(s.items_pos[i], slot.worldPosition());
    EXPECT_EQ(slot.get<Sprite>()->picture, "");
  }
  EXPECT_EQ(s.grab, -1);
  EXPECT_EQ(s.grab_release, -1);
}

// Leaves with an item held and a failure timer running, so that both would show up in the second
// visit if init did not reset them. The probe's inits goes on to 2 because its state belongs to
// the world, not to the destroyed room.
TEST(PlayScreenLife, LeavingDestroysFrameAndRoomAndARetryStartsAfresh) {
  PlayScreen p;
  p.enter(3);
  p.code().addItem(4);
  p.code().setGameoverTimer(5);
  p.g.hub().setChangeState(MainProcessCode::STATE_STAGE, 1);
  p.g.frame();
  EXPECT_EQ(p.play().objectPlayBase, nullptr);
  EXPECT_EQ(p.play().objectStage, nullptr);
  EXPECT_EQ(p.g.world->find("prefabStage3"), nullptr);
  EXPECT_EQ(p.g.world->find("prefabPlayBase"), nullptr);
  p.enter(3);
  EXPECT_EQ(p.probe().inits, 2);
  EXPECT_EQ(p.play().items[0], -1) << "the inventory does not survive leaving the play screen";
  EXPECT_EQ(p.play().gameover_timer, 0);
}

TEST(PlayScreenLife, AStageWithoutTemplateOrScriptIsAFaultAndPlayGoesOn) {
  struct Case {
    int stage;
    bool defineRoomWithoutScript;
    const char* fault;
  };
  const Case cases[] = {
      {20, false, "Prefabs/Stages/prefabStage20"},
      {5, true, "no stage script"},
  };
  for (const auto& c : cases) {
    // No probe rooms here: stage 20 has no template at all, and stage 5 gets a room whose root has
    // no script. In both cases the frame and its caption must still be built.
    PlayScreen p({}, /*strict=*/false);
    if (c.defineRoomWithoutScript)
      p.g.world->templates().define(
          "Prefabs/Stages/prefabStage" + std::to_string(c.stage),
          {{"name", "prefabStage5"}, {"children", nlohmann::json::array({nlohmann::json{{"name", "anim"}}})}});
    p.enter(c.stage);
    ASSERT_FALSE(p.g.world->faults().empty()) << c.stage;
    EXPECT_NE(p.g.world->faults().back().find(c.fault), std::string::npos) << p.g.world->faults().back();
    EXPECT_NE(p.play().objectPlayBase, nullptr);
    EXPECT_EQ(p.frameObj("header/header_info/text").get<TextLabel>()->text, "ステージ " + std::to_string(c.stage + 1));
    // The screen still answers its buttons.
    p.g.tap(p.frameObj("INPUT_BUTTON_CONFIG"));
    EXPECT_TRUE(p.play().popup_menu) << c.stage;
    p.g.frames(3);
  }
}

// A room whose page slide is missing: the turn is an authoring fault naming the template and
// the clip (thrown in tests, logged in the game), not a page that turns without moving.
TEST(PlayScreenLife, AMissingPageClipIsAFaultNamingTheTemplateAndTheClip) {
  struct Case {
    const char* without;  // the clip taken out, or "anim" for no player at all
    const char* fault;
  } cases[] = {{"stage_center_to_right", "prefabStage3: no clip \"stage_center_to_right\""},
               {"anim", "prefabStage3: no \"anim\" child"}};
  for (const auto& c : cases) {
    PlayScreen p({}, /*strict=*/false);
    nlohmann::json room = probeRoom(3);
    for (auto& child : room["children"])
      if (child["name"] == "anim") {
        for (auto it = child["components"].begin(); it != child["components"].end(); ++it)
          if ((*it)["type"] == "AnimationPlayer") {
            if (std::string(c.without) == "anim") {
              child["components"].erase(it);
            } else {
              // Both loops break right after erase, since erasing invalidates the iterator they
              // run on.
              auto& clips = (*it)["clips"];
              for (auto k = clips.begin(); k != clips.end(); ++k)
                if ((*k)["name"] == c.without) {
                  clips.erase(k);
                  break;
                }
            }
            break;
          }
      }
    p.g.world->templates().define("Prefabs/Stages/prefabStage3", room);
    auto& sift = DataCode::statics(*p.g.world).ROOM_SIFT;
    // The table holds three entries per stage, left, centre and right, so stage 3 starts at 3 * 3
    // = 9. Without this the turn could be refused by the table before any clip is looked up.
    sift[9] = sift[10] = sift[11] = 1;  // the room table allows every turn from the centre
    p.enter(3);
    p.code().toRight();
    ASSERT_FALSE(p.g.world->faults().empty()) << c.without;
    EXPECT_NE(p.g.world->faults().back().find(c.fault), std::string::npos) << p.g.world->faults().back();
    EXPECT_TRUE(p.g.world->log().contains("error: Prefabs/Stages/prefabStage3")) << "one log line in the game";
  }
}

// ---- timers

TEST(PlayTimers, WaitCountsBeforeFailureAndTheScriptRestsUntilBothAreDone) {
  PlayScreen p;
  p.enter(3);
  auto& s = p.play();
  p.code().setWaitTimer(0.5f);
  p.code().setGameoverTimer(0.5f);
  int before = p.probe().processes;
  int wait = framesToZero(0.5f);
  p.g.frames(wait);
  // Exactly 0 although repeated float subtraction seldom lands there: a timer that drops below 0
  // is set to 0.
  EXPECT_EQ(s.wait_timer, 0);
  EXPECT_FLOAT_EQ(s.gameover_timer, 0.5f) << "only one timer counts in a frame, the wait first";
  // Stops one frame short, so the next single frame must be the one that ends the timer and asks
  // for the miss screen. The change itself waits for the fade, hence the further half second
  // before that controller's init is counted.
  p.g.frames(framesToZero(0.5f) - 1);
  EXPECT_GT(s.gameover_timer, 0);
  EXPECT_EQ(p.g.hubState().change_state, 0);
  p.g.frame();
  EXPECT_EQ(s.gameover_timer, 0);
  EXPECT_EQ(p.g.hubState().change_state, MainProcessCode::STATE_MISS);
  EXPECT_EQ(p.probe().processes, before) << "no stage step while a timer runs";
  p.g.frames(framesToZero(0.5f));
  EXPECT_EQ(p.g.controller(MainProcessCode::STATE_MISS).inits, 1);
}

// The frame in which the wait reaches 0 still belongs to the wait. The stage gets its next step
// one frame later.
TEST(PlayTimers, AWaitAloneHandsBackToTheScript) {
  PlayScreen p;
  p.enter(3);
  p.code().setWaitTimer(0.25f);
  int before = p.probe().processes;
  p.g.frames(framesToZero(0.25f));
  EXPECT_EQ(p.probe().processes, before);
  p.g.frame();
  EXPECT_EQ(p.probe().processes, before + 1);
}

// The success timer is the shorter one, 0.2 against 0.3, and would win if both counted. It is
// still at 0.2 when the failure timer ends, so failure is counted ahead of success, as the wait is
// ahead of failure.
TEST(PlayTimers, FailureAndSuccessTogetherEndOnTheMissScreen) {
  PlayScreen p;
  p.enter(3);
  p.code().setClearTimer(0.2f);
  p.code().setGameoverTimer(0.3f);
  p.g.frames(framesToZero(0.3f));
  EXPECT_EQ(p.g.hubState().change_state, MainProcessCode::STATE_MISS);
  EXPECT_FLOAT_EQ(p.play().clear_timer, 0.2f);
}

TEST(PlayTimers, TheSuccessTimerLeadsToTheClearScreenAndOnlyStage29ToTheEnding) {
  struct Case {
    int stage;
    int next;
  };
  for (const Case c : {Case{3, 5000}, Case{15, 5000}, Case{29, 7000}}) {
    PlayScreen p({3, 15});
    // Stage 29 has no script; a bare room stands in for its template.
    p.g.world->templates().define("Prefabs/Stages/prefabStage29", {{"name", "prefabStage29"}});
    p.enter(c.stage);
    p.code().setClearTimer(1);
    // One frame short of the second, then a single frame: the change is requested in exactly the
    // frame where the timer runs out, and the fade starts in that same frame. The new controller's
    // init follows half a second later.
    p.g.frames(framesToZero(1) - 1);
    EXPECT_EQ(p.g.hubState().change_state, 0) << c.stage;
    p.g.frame();
    EXPECT_EQ(p.g.hubState().change_state, c.next) << c.stage;
    EXPECT_TRUE(p.g.hubState().objectFadeBase->find("anim")->get<AnimationPlayer>()->isPlaying("fade_out"));
    p.g.frames(framesToZero(0.5f));
    EXPECT_EQ(p.g.controller(c.next).inits, 1) << c.stage;
  }
}

TEST(PlayTimers, APopupHoldsTheStageAndEveryTimerButTheShake) {
  PlayScreen p;
  p.enter(3);
  auto& s = p.play();
  int processes = p.probe().processes;
  p.code().showItemPopup(1);
  p.g.frames(5);
  EXPECT_EQ(p.probe().processes, processes);
  p.code().hideItemPopup();
  p.code().setClearTimer(1);
  p.code().setVibStageTimer(1);
  p.code().showItemPopup(1);
  // Thirty frames take about 0.5 off the shake's 1 second, so a value below 0.6 shows that it ran,
  // with some slack. The success timer must not have moved at all in that time, and it starts
  // counting only once the popup is closed.
  p.g.frames(30);
  EXPECT_FLOAT_EQ(s.clear_timer, 1);
  EXPECT_LT(s.vib_stage_timer, 0.6f);
  p.g.tap(*p.g.hubState().objectItemBase->find("anim/base/INPUT_BUTTON_CLOSE"));
  EXPECT_FALSE(s.popup_item);
  p.g.frame();
  EXPECT_LT(s.clear_timer, 1);
}

TEST(PlayTimers, TheShakeJittersTheRoomEveryFrameAndSettlesItWhenItRunsOut) {
  PlayScreen p;
  p.enter(3);
  GameObject* room = p.play().objectStage;
  p.code().setVibStageTimer(0.25f);
  int n = framesToZero(0.25f);
  bool moved = false;
  // Leaves out the last frame, which has its own check below: there the room must be back at
  // exactly the origin. Movement is gathered over the whole loop, so a single offset of 0 does not
  // fail the test.
  for (int i = 0; i < n - 1; ++i) {
    p.g.frame();
    Vec3 at = room->worldPosition();
    EXPECT_LE(std::fabs(at.x), 0.1f);
    EXPECT_LE(std::fabs(at.y), 0.1f);
    moved = moved || at.x != 0 || at.y != 0;
  }
  EXPECT_TRUE(moved);
  EXPECT_GT(p.probe().processes, n / 2) << "the stage goes on during a shake";
  p.g.frame();
  EXPECT_EQ(p.play().vib_stage_timer, 0);
  EXPECT_EQ(room->worldPosition(), (Vec3{0, 0, 0}));
}

// ---- pages

struct SiftCase {
  int stage;
  bool left, right;  // the arrows on the centre page
};

TEST(PlayPages, TheCentrePageShowsTheArrowsItsRoomAllows) {
  // ROOM_SIFT: stage 0 {0,1,0}, 1 {0,1,1}, 4 {1,1,0}, 2 {1,1,1}.
  for (const SiftCase c : {SiftCase{0, false, false}, SiftCase{1, false, true}, SiftCase{4, true, false},
                           SiftCase{2, true, true}}) {
    // Stage 0 is not in the list, so it is entered with its own room and not with a probe. The
    // other three stages get probe rooms.
    PlayScreen p({1, 2, 4});
    p.enter(c.stage);
    EXPECT_EQ(p.frameObj("INPUT_BUTTON_LEFT").activeSelf(), c.left) << c.stage;
    EXPECT_EQ(p.frameObj("INPUT_BUTTON_RIGHT").activeSelf(), c.right) << c.stage;
  }
}

// Walks each stage through a series of turns, each starting from the page the last one ended on.
// Stage 1 has the row {0,1,1}: left from the centre is refused and the page stays, then right is
// allowed, and on the right page only the left arrow is shown.
TEST(PlayPages, TurnsFollowTheTableAndRefusedTurnsDoNothing) {
  struct Step {
    bool right;        // toRight, else toLeft
    int page;          // the page after it
    const char* clip;  // played on the room's "anim", or nullptr for a refused turn
    bool left, rightShown;  // the arrows once the slide is over
  };
  struct Case {
    int stage;
    std::vector<Step> steps;
  };
  const int L = PlayCode::PAGE_LEFT, C = PlayCode::PAGE_CENTER, R = PlayCode::PAGE_RIGHT;
  const Case cases[] = {
      {2,
       {{false, L, "stage_center_to_left", false, true},
        {false, L, nullptr, false, true},
        {true, C, "stage_left_to_center", true, true},
        {true, R, "stage_center_to_right", true, false},
        {true, R, nullptr, true, false},
        {false, C, "stage_right_to_center", true, true}}},
      {1, {{false, C, nullptr, false, true}, {true, R, "stage_center_to_right", true, false}}},
      {4, {{true, C, nullptr, true, false}, {false, L, "stage_center_to_left", false, true}}},
  };
  for (const auto& c : cases) {
    PlayScreen p({1, 2, 4});
    p.enter(c.stage);
    auto* anim = p.play().objectStage->find("anim")->get<AnimationPlayer>();
    for (const auto& st : c.steps) {
      // Stops the clip and clears the hub's wait left by the step before. Otherwise a refused turn
      // could look like one that started a slide.
      anim->stop();
      p.g.hubState().wait_timer = 0;
      if (st.right) p.code().toRight();
      else p.code().toLeft();
      std::string what = "stage " + std::to_string(c.stage) + (st.right ? " right" : " left");
      EXPECT_EQ(p.play().page, st.page) << what;
      if (st.clip) {
        EXPECT_TRUE(anim->isPlaying(st.clip)) << what;
        EXPECT_FLOAT_EQ(p.g.hubState().wait_timer, 0.5f) << what;
      } else {
        EXPECT_FALSE(anim->isPlaying()) << what;
        EXPECT_EQ(p.g.hubState().wait_timer, 0) << what;
      }
      // Half a second for the slide, during which the hub runs no controller, and one more frame
      // in which play sets the arrows.
      p.g.frames(framesToZero(0.5f) + 1);
      EXPECT_EQ(p.frameObj("INPUT_BUTTON_LEFT").activeSelf(), st.left) << what;
      EXPECT_EQ(p.frameObj("INPUT_BUTTON_RIGHT").activeSelf(), st.rightShown) << what;
    }
  }
}

TEST(PlayPages, TheArrowSlidesTheRoomWhileNoControllerRuns) {
  PlayScreen p({2});
  p.enter(2);
  GameObject* anim = p.play().objectStage->find("anim");
  int se = p.se0();
  p.g.tap(p.frameObj("INPUT_BUTTON_RIGHT"));
  EXPECT_EQ(p.se0(), se + 1);
  EXPECT_EQ(p.play().page, PlayCode::PAGE_RIGHT);
  int processes = p.probe().processes;
  p.g.frames(framesToZero(0.5f));
  EXPECT_EQ(p.probe().processes, processes) << "the hub waits out the slide";
  p.g.frame();
  EXPECT_EQ(p.probe().processes, processes + 1);
  // Turning right moves the room to the left: the right page lies 9 units from the centre, so the
  // room ends at -9.
  EXPECT_FLOAT_EQ(anim->localPosition().x, -9);
}

TEST(PlayPages, AnArrowCodeOnTheLastPagePlaysItsSoundAndTurnsNothing) {
  PlayScreen p({2});
  p.enter(2);
  p.code().toLeft();
  p.g.frames(framesToZero(0.5f) + 1);
  ASSERT_EQ(p.play().page, PlayCode::PAGE_LEFT);
  int se = p.se0();
  // The left arrow is hidden on the left page and cannot be tapped, so its code is posted. The
  // sound answers the code itself, while the page and the hub's wait stay as they were because the
  // turn is refused.
  p.post(InputCode::INPUT_BUTTON_LEFT);
  EXPECT_EQ(p.se0(), se + 1);
  EXPECT_EQ(p.play().page, PlayCode::PAGE_LEFT);
  EXPECT_EQ(p.g.hubState().wait_timer, 0);
}

// ---- the menu popup

TEST(PlayMenu, ConfigOpensTheMenuWhichPausesTheStageAndTogglesTheSound) {
  PlayScreen p;
  p.enter(3);
  auto& hub = p.g.hubState();
  ASSERT_EQ(hub.data_volume, 1);
  // Remembers how many messages had been sent, so that the search below looks only at those sent
  // after the tap on the config button.
  auto at = p.g.messages().size();
  p.g.tap(p.frameObj("INPUT_BUTTON_CONFIG"));
  EXPECT_TRUE(p.play().popup_menu);
  EXPECT_TRUE(hub.objectMenuBase->activeSelf());
  auto sent = p.g.messages();
  EXPECT_NE(std::find(sent.begin() + static_cast<std::ptrdiff_t>(at), sent.end(), "AdMobBannerCode hide"), sent.end())
      << "the menu is an advertising moment";
  EXPECT_TRUE(p.menuObj("INPUT_BUTTON_SOUND_ON").activeSelf());
  EXPECT_FALSE(p.menuObj("INPUT_BUTTON_SOUND_OFF").activeSelf());
  int processes = p.probe().processes;

  p.g.tap(p.menuObj("INPUT_BUTTON_SOUND_ON"));
  EXPECT_EQ(hub.data_volume, 0);
  // The fallback of -1 separates a stored 0 from a value that was never stored.
  EXPECT_EQ(p.g.memory.getFloat("data_volume", -1), 0);
  EXPECT_FLOAT_EQ(p.g.world->find("System/AudioBGM")->get<AudioSource>()->volume(), 0);
  EXPECT_FLOAT_EQ(p.g.world->find("System/AudioSE0")->get<AudioSource>()->volume(), 0);
  EXPECT_FALSE(p.menuObj("INPUT_BUTTON_SOUND_ON").activeSelf());
  EXPECT_TRUE(p.menuObj("INPUT_BUTTON_SOUND_OFF").activeSelf());

  p.g.tap(p.menuObj("INPUT_BUTTON_SOUND_OFF"));
  EXPECT_EQ(hub.data_volume, 1);
  EXPECT_EQ(p.g.memory.getFloat("data_volume", -1), 1);
  EXPECT_FLOAT_EQ(p.g.world->find("System/AudioSE3")->get<AudioSource>()->volume(), 1);
  EXPECT_TRUE(p.menuObj("INPUT_BUTTON_SOUND_ON").activeSelf());

  int se = p.se0();
  p.g.tap(p.menuObj("INPUT_BUTTON_SHARE"));
  EXPECT_EQ(p.se0(), se + 1);
  sent = p.g.messages();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "AndroidImageShare setImage \"share_image.png\""), sent.end());
  EXPECT_EQ(p.probe().processes, processes) << "the stage rests while the menu is open";

  p.g.tap(p.menuObj("INPUT_BUTTON_CLOSE"));
  EXPECT_FALSE(p.play().popup_menu);
  EXPECT_FALSE(hub.objectMenuBase->activeSelf());
  EXPECT_FALSE(hub.trap_flag);
  p.g.frame();
  EXPECT_EQ(p.probe().processes, processes + 1);
}

// Runs the same scene twice. When the player stays, the menu is left open and the call still comes
// due, so a popup holds the stage's process but not the calls it has scheduled. When the player
// leaves, the room is destroyed and its pending call goes with it.
TEST(PlayMenu, TheStageButtonLeavesForStageSelectAndPendingStageCallsDie) {
  for (bool leave : {false, true}) {
    PlayScreen p;
    // At 60 frames a second, 1.5 seconds are 90 frames, the number run at the end. The fade must
    // be over before that, so the room is gone when the call would have come due.
    p.probe().onTap = [](ProbeStage& stage, std::int32_t) { stage.later(1.5f); };
    p.enter(3);
    p.g.tap(p.roomObj("INPUT_BUTTON_EVENT_2"));
    p.g.tap(p.frameObj("INPUT_BUTTON_CONFIG"));
    if (leave) {
      p.g.tap(p.menuObj("INPUT_BUTTON_STAGE"));
      EXPECT_FALSE(p.play().popup_menu);
      EXPECT_FALSE(p.g.hubState().objectMenuBase->activeSelf());
      EXPECT_EQ(p.g.hubState().change_state, MainProcessCode::STATE_STAGE);
      p.g.frames(framesToZero(0.5f));
      EXPECT_EQ(p.g.controller(MainProcessCode::STATE_STAGE).inits, 1);
      EXPECT_EQ(p.play().objectStage, nullptr);
    }
    p.g.frames(90);
    EXPECT_EQ(p.probe().marks, leave ? 0 : 1) << (leave ? "left through the menu" : "stayed");
  }
}

// ---- the hint button

TEST(PlayHint, TheHintButtonAsksForAReviewOnlyWhenItIsDue) {
  struct Case {
    // A review is asked for when none was given, the switch is on and look_count is at least
    // review_to_hint_count - 1. With a count of 3, one earlier look is too few and two are enough.
    int is_review, review_to_hint, look_count, review_to_hint_count;
    bool review;
  };
  const Case cases[] = {
      {0, 1, 0, 1, true},   // the defaults: the first hint asks for a review
      {1, 1, 0, 1, false},  // reviewed already
      {0, 0, 0, 1, false},  // reviews switched off
      {0, 1, 1, 3, false},  // not yet: 1 < 3 - 1
      {0, 1, 2, 3, true},
  };
  for (const auto& c : cases) {
    PlayScreen p;
    p.enter(3);
    auto& hub = p.g.hubState();
    auto& d = DataCode::statics(*p.g.world);
    hub.data_is_review = c.is_review;
    hub.data_hint_look_count = c.look_count;
    d.REVIEW_TO_HINT = c.review_to_hint;
    d.REVIEW_TO_HINT_COUNT = c.review_to_hint_count;
    int se = p.se0();
    p.g.tap(p.frameObj("INPUT_BUTTON_HINT"));
    EXPECT_EQ(p.se0(), se + 1);
    // The two flags exclude each other: a tap leads either to the review or to the hint.
    EXPECT_EQ(hub.review_check_flag, c.review) << c.is_review << c.review_to_hint << c.look_count;
    EXPECT_EQ(hub.hint_check_flag, !c.review) << c.is_review << c.review_to_hint << c.look_count;
  }
}

// ---- the two phases of a stage script

TEST(StageScriptPhases, ATapRunsTheTapRulesThenUpdateObjAndNoEventRunsNeither) {
  PlayScreen p;
  p.enter(3);
  // Drops the updateObj entry that init made. The five idle frames then show that updateObj is not
  // called each frame, only after an event.
  p.probe().calls.clear();
  p.g.frames(5);
  EXPECT_TRUE(p.probe().calls.empty());
  p.g.tap(p.roomObj("INPUT_BUTTON_EVENT_2"));
  EXPECT_EQ(p.probe().calls, (std::vector<std::string>{"tap 2", "updateObj"}));
}

TEST(StageScriptPhases, ADropOverATargetLogsBothLinesEvenWithoutARule) {
  PlayScreen p;
  p.enter(3);
  p.code().addItem(7);
  p.probe().calls.clear();
  Vec2 slot = p.play().items_pos[0].xy();
  Vec2 target = p.roomObj("INPUT_BUTTON_EVENT_1").worldPosition().xy();
  p.g.touchAt(TouchPhase::Began, slot);
  p.g.touchAt(TouchPhase::Moved, target);
  p.g.touchAt(TouchPhase::Ended, target);
  EXPECT_EQ(p.play().grab_release, 7) << "stored by play in the frame of the release";
  EXPECT_TRUE(p.probe().calls.empty());
  // Play stores the released item in one frame and the stage handles it in the next, so the probe
  // has seen nothing until now. Handling it also resets grab_release to -1, which keeps the drop
  // from being run again.
  p.g.frame();
  EXPECT_EQ(p.probe().calls, (std::vector<std::string>{"drop 1 7", "updateObj"}));
  EXPECT_TRUE(p.g.world->log().contains("event_grab:1"));
  EXPECT_TRUE(p.g.world->log().contains("playCode.release:7"));
  EXPECT_EQ(p.play().grab_release, -1);
  EXPECT_EQ(p.play().items[0], 7) << "a drop no rule takes leaves the item in its slot";
}

// The release leaves a drop waiting, and the posted code puts a tap into the very frame that will
// handle it. The tap phase comes first, and each phase is followed by its own updateObj, hence
// four entries.
TEST(StageScriptPhases, AnEventInTheFrameAfterADropIsHandledFirst) {
  PlayScreen p;
  p.enter(3);
  p.code().addItem(9);
  p.probe().calls.clear();
  Vec2 target = p.roomObj("INPUT_BUTTON_EVENT_0").worldPosition().xy();
  p.g.touchAt(TouchPhase::Began, p.play().items_pos[0].xy());
  p.g.touchAt(TouchPhase::Ended, target);
  p.post(InputCode::INPUT_BUTTON_EVENT_ + 2);
  EXPECT_EQ(p.probe().calls, (std::vector<std::string>{"tap 2", "updateObj", "drop 0 9", "updateObj"}));
}

// ---- scene steps answered by name

TEST(StageScriptSteps, AStepThatOnlyShowsOrHidesOneObjectIsAnsweredByItsName) {
  struct Case {
    const char* step;
    const char* object;
    bool shows;
  };
  const Case cases[] = {
      {"invoke_hide_isu", "isu", false},
      {"invoke_show_isu_on", "isu_on", true},
      {"invoke_hide_INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_2", false},
      {"invoke_climb", "anim_man_nobori_loop", true},  // the stage's alias row
  };
  PlayScreen p;
  p.enter(3);
  StageScript& stage = *p.play().objectStage->get<StageScript>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Starts from the opposite state, so the final check can pass only if the step did its work.
    // Half a second is 30 frames: nothing may change after 29, and the thirtieth makes the change
    // and removes the call from the schedule.
    p.roomObj(c.object).setActive(!c.shows);
    p.g.world->invoke(stage, c.step, 0.5f);
    EXPECT_TRUE(p.g.world->isInvoking(stage, c.step));
    p.g.frames(29);
    EXPECT_EQ(p.roomObj(c.object).activeSelf(), !c.shows) << "not before its time";
    p.g.frames(1);
    EXPECT_EQ(p.roomObj(c.object).activeSelf(), c.shows);
    EXPECT_FALSE(p.g.world->isInvoking(stage, c.step));
  }
}

// This name fits both ways of answering: it is in the probe's method table and it also reads as
// showing isu. The table comes first, so marks goes up and the object stays hidden. Even with a
// delay of 0 the step is given a frame to run in.
TEST(StageScriptSteps, AStepTheTableListsRunsItsOwnLogic) {
  PlayScreen p;
  p.enter(3);
  StageScript& stage = *p.play().objectStage->get<StageScript>();
  p.roomObj("isu").setActive(false);
  p.g.world->invoke(stage, "invoke_show_isu", 0);
  p.g.frame();
  EXPECT_EQ(p.probe().marks, 1);
  EXPECT_FALSE(p.roomObj("isu").activeSelf());
}

TEST(StageScriptSteps, AMistypedStepIsAFaultNamingItAndSchedulesNothing) {
  struct Case {
    const char* step;
    std::vector<std::string> said;
  };
  // The faults differ by how far the name can be read. With invoke_show_ or invoke_hide_ and an
  // object name, the fault gives the path that was looked for. With no object name after the
  // prefix, or with a misspelt prefix, it is an unknown method.
  const Case cases[] = {
      {"invoke_show_isu_no", {"'invoke_show_isu_no'", "ProbeStage", "shows \"anim/base/obj/isu_no\"", "no such object"}},
      // stage 0's alias row is its own, not the probe's
      {"invoke_hide_anim_man_nobiri_loop",
       {"'invoke_hide_anim_man_nobiri_loop'", "hides \"anim/base/obj/anim_man_nobiri_loop\""}},
      {"invoke_show_", {"unknown method 'invoke_show_'"}},
      {"invoke_shwo_isu", {"unknown method 'invoke_shwo_isu'"}},
  };
  PlayScreen p({3}, /*strict=*/false);
  p.enter(3);
  StageScript& stage = *p.play().objectStage->get<StageScript>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Taken anew for each case because the list keeps growing in the shared world. The fault must
    // be there right after invoke, with no frame run, so the name is checked when the step is
    // scheduled and not when it is due.
    const std::size_t faults = p.g.world->faults().size();
    p.g.world->invoke(stage, c.step, 0);
    ASSERT_EQ(p.g.world->faults().size(), faults + 1);
    for (const std::string& part : c.said)
      EXPECT_NE(p.g.world->faults().back().find(part), std::string::npos) << p.g.world->faults().back();
    EXPECT_FALSE(p.g.world->isInvoking(stage, ""));
  }
}

}  // namespace
}  // namespace escape::testing
