// Animation clips: keyframed tracks sampled at the clip's time, looping or stopping at the end,
// speed and the enabled flag, play/stop, the autoplay clip on each show, and a missing track path.
//
// A clip begun before a frame shows its first pose (time 0) in that frame; each later frame adds
// 1/60 s, so after n frames its time is (n - 1) / 60 s.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

#include "platform/animation_player.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "test_world.h"

namespace escape {
namespace {

using ::testing::HasSubstr;

// Frames after a clip begins until its time is `seconds`.
int framesFor(double seconds) { return 1 + static_cast<int>(seconds * 60 + 0.5); }

// Fixture over the stage prefab. GoogleTest builds a fresh one for each test, so speeds, clip
// times and poses changed by one test never reach the next. The raw pointers are looked up once in
// the constructor and point into the world held by w.
struct AnimationTest : ::testing::Test {
  AnimationTest() {
    stage = w.world.instantiate("Prefabs/Anim/stage");
    player = stage->get<AnimationPlayer>();
    box = stage->find("box");
    pic = stage->find("box/pic")->get<Sprite>();
    flag = stage->find("flag");
  }
  // x and y are interpolated and get a tolerance; z is compared exactly because the track must not
  // write it at all.
  void expectPosition(float x, float y, const std::string& when) {
    EXPECT_NEAR(box->localPosition().x, x, 1e-4) << when;
    EXPECT_NEAR(box->localPosition().y, y, 1e-4) << when;
    EXPECT_EQ(box->localPosition().z, 3) << when << ": a track of two values keeps z";
  }
  TestWorld w;
  GameObject* stage;
  AnimationPlayer* player;
  GameObject* box;
  Sprite* pic;
  GameObject* flag;
};

TEST_F(AnimationTest, KeysAreInterpolatedLinearlyAndHitExactlyAtTheirTimes) {
  ASSERT_TRUE(player->play("slide"));
  struct Case {
    double t;
    float x, y;
  };
  // The expected points lie on x = 4t, y = 2t: at 0.6 s that gives 2.4 and 1.2.
  const Case cases[] = {{0, 0, 0}, {0.25, 1, 0.5f}, {0.5, 2, 1}, {0.6, 2.4f, 1.2f}, {0.75, 3, 1.5f}};
  int done = 0;
  for (const auto& c : cases) {
    // done counts the frames already run, so each case advances only by the difference: 1, 15, 15,
    // 6 and 9 frames. The cases must therefore stay in ascending time.
    w.frames(framesFor(c.t) - done);
    done = framesFor(c.t);
    expectPosition(c.x, c.y, "t = " + std::to_string(c.t));
    EXPECT_NEAR(player->state("slide")->time, c.t, 1e-5);
  }
}

TEST_F(AnimationTest, AClipThatDoesNotLoopStopsInTheFrameItReachesItsEndAtItsLastPose) {
  player->play("slide");
  // 60 frames bring the clip to 59/60 s; the next one reaches 1 s and ends it.
  w.frames(framesFor(1) - 1);
  EXPECT_TRUE(player->isPlaying("slide")) << "one frame short of its length";
  w.frames(1);
  EXPECT_FALSE(player->isPlaying("slide")) << "a 1 s clip ends after 60 frames of 1/60 s";
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(box->localPosition(), (Vec3{4, 2, 3})) << "exactly the last key";
  EXPECT_EQ(player->state("slide")->time, 0) << "rewound";
  w.frames(30);
  EXPECT_EQ(box->localPosition(), (Vec3{4, 2, 3})) << "the pose stays";
}

TEST_F(AnimationTest, ALoopingClipWrapsAround) {
  player->play("spin");
  w.frames(framesFor(1));
  EXPECT_TRUE(player->isPlaying("spin"));
  EXPECT_NEAR(player->state("spin")->time, 0, 1e-5);
  EXPECT_NEAR(box->localScale().x, 1, 1e-4) << "at its length a loop is back at its start";
  w.frames(15);
  EXPECT_NEAR(player->state("spin")->time, 0.25, 1e-5);
  EXPECT_NEAR(box->localScale().x, 1.5f, 1e-4);
  EXPECT_NEAR(box->localScale().y, 2, 1e-4);
  EXPECT_EQ(box->localScale().z, 1);
}

TEST_F(AnimationTest, SpeedScalesTheClipsTime) {
  // The state can be reached and changed before the clip is played, and play keeps the speed set
  // here.
  player->state("slide")->speed = 2;
  player->play("slide");
  // 16 frames are 15 steps of 1/60 s, doubled to a clip time of 0.5 s; the 15 frames after that
  // reach 1 s, the clip's end.
  w.frames(framesFor(0.25));
  expectPosition(2, 1, "a quarter second at double speed");
  w.frames(15);
  EXPECT_FALSE(player->isPlaying("slide"));
  expectPosition(4, 2, "ended after half a second");
}

TEST_F(AnimationTest, TheEnabledFlagPausesAndResumesTime) {
  player->play("slide");
  w.frames(framesFor(0.25));
  ClipState* s = player->state("slide");
  s->enabled = false;
  // Had time gone on, these 30 frames would have taken the clip to 0.75 s and x to 3.
  w.frames(30);
  EXPECT_FALSE(player->isPlaying("slide"));
  EXPECT_NEAR(s->time, 0.25, 1e-5) << "paused, not rewound";
  expectPosition(1, 0.5f, "paused");
  // Setting the flag is enough to go on, without another play: 15 frames lead from 0.25 s to 0.5
  // s.
  s->enabled = true;
  w.frames(15);
  expectPosition(2, 1, "resumed where it was");
}

TEST_F(AnimationTest, PlayStartsFromTheCurrentTimeAndStopsTheOthers) {
  // A time set beforehand survives play, and the first frame shows the pose at that time without
  // adding a step.
  player->state("slide")->time = 0.5f;
  player->play("slide");
  w.frames(1);
  expectPosition(2, 1, "played from 0.5 s");

  player->play("spin");
  EXPECT_FALSE(player->isPlaying("slide"));
  EXPECT_EQ(player->state("slide")->time, 0) << "a clip stopped by play is rewound";
  w.frames(framesFor(0.5));
  // The spin clip changes the scale, so the position keeps what slide last wrote.
  expectPosition(2, 1, "the stopped clip moves nothing");
  EXPECT_NEAR(box->localScale().x, 2, 1e-4);
}

TEST_F(AnimationTest, PlayingTheClipThatPlaysNeitherRewindsNorHoldsIt) {
  player->play("slide");
  w.frames(framesFor(0.25));
  // A rewind here would leave x near 1 after the next 15 frames, and one held frame would give
  // 29/60 s and x of about 1.93; both miss the expected 2.
  player->play("slide");
  w.frames(15);
  expectPosition(2, 1, "a quarter second later");
}

TEST_F(AnimationTest, StopRewindsEveryClipAndKeepsThePose) {
  player->play("slide");
  w.frames(framesFor(0.25));
  player->stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->state("slide")->time, 0);
  w.frames(10);
  expectPosition(1, 0.5f, "stopped");
  // The box still stands at (1, 0.5), so reaching (0, 0) in one frame shows that the first pose is
  // applied anew.
  player->play("slide");
  w.frames(1);
  expectPosition(0, 0, "plays again from its start");
}

TEST_F(AnimationTest, TheActiveTrackStepsAndTheOthersMoveWithIt) {
  player->play("blink");
  struct Case {
    double t;
    bool shown;
  };
  // A value holds until the next key instead of blending: the flag is still off at 0.7 s and on at
  // 0.75 s.
  const Case cases[] = {{0, true}, {0.25, true}, {0.5, false}, {0.7, false}, {0.75, true}, {1, true}};
  int done = 0;
  for (const auto& c : cases) {
    w.frames(framesFor(c.t) - done);
    done = framesFor(c.t);
    EXPECT_EQ(flag->activeSelf(), c.shown) << "t = " << c.t;
  }
}

TEST_F(AnimationTest, ColourAndAlphaTracksTintTheSprites) {
  player->play("tint");
  w.frames(framesFor(0.5));
  EXPECT_NEAR(pic->color.r, 0.5f, 1e-4);
  EXPECT_NEAR(pic->color.g, 0, 1e-4);
  EXPECT_NEAR(pic->color.b, 0.5f, 1e-4);
  EXPECT_EQ(pic->color.a, 0.8f) << "a colour of three values keeps the alpha";

  // Playing fade stops tint, so red stays at the 0.5 that tint last wrote while only alpha moves.
  player->play("fade");
  w.frames(framesFor(0.25));
  EXPECT_NEAR(pic->color.a, 0.75f, 1e-4);
  EXPECT_NEAR(pic->color.r, 0.5f, 1e-4) << "alpha alone leaves the colour";
}

TEST_F(AnimationTest, TheAutoplayClipPlaysFromItsStartEachTimeItsObjectIsShown) {
  // A second prefab beside the stage; play is never called on it, so whatever moves comes from
  // autoplay.
  GameObject* anim = w.world.instantiate("Prefabs/Anim/climb");
  ASSERT_NE(anim, nullptr);
  auto* climber = anim->get<AnimationPlayer>();
  GameObject* man = anim->find("man");
  EXPECT_TRUE(climber->isPlaying("climb")) << "shown when built";
  w.frames(framesFor(0.5));
  EXPECT_NEAR(man->localPosition().y, 1, 1e-4);

  anim->setActive(false);
  w.frames(20);
  EXPECT_NEAR(man->localPosition().y, 1, 1e-4) << "a hidden player does not advance";
  anim->setActive(true);
  w.frames(1);
  EXPECT_NEAR(climber->state("climb")->time, 0, 1e-6) << "from its start again";
  EXPECT_NEAR(man->localPosition().y, 0, 1e-4);
  w.frames(30);
  EXPECT_NEAR(man->localPosition().y, 1, 1e-4);

  // No frame runs between the two calls, so a check of the active flag once per frame would miss
  // the change. The man stands at y = 1 before it, which makes the restart visible as 0.
  anim->setActive(false);
  anim->setActive(true);  // hidden and shown within one frame
  w.frames(1);
  EXPECT_NEAR(man->localPosition().y, 0, 1e-4);
}

TEST_F(AnimationTest, ATrackPathThatDoesNotExistIsAFaultOnce) {
  // Play itself raises nothing here; the fault comes in the frame that applies the track, and its
  // text names the clip, the object and the path.
  player->play("lost");
  std::string text = faultOf([&] { w.frames(1); });
  EXPECT_THAT(text, HasSubstr("'lost'"));
  EXPECT_THAT(text, HasSubstr("'stage'"));
  EXPECT_THAT(text, HasSubstr("'box/nowhere'"));
  player->play("lost");
  EXPECT_NO_THROW(w.frames(70));
  // Playing the clip again for 70 frames adds no second entry to the world's faults.
  EXPECT_EQ(w.world.faults().size(), 1u);
}

TEST_F(AnimationTest, AnUnknownClipIsAFault) {
  EXPECT_THAT(faultOf([&] { player->play("jump"); }), HasSubstr("'jump'"));
  EXPECT_THAT(faultOf([&] { player->state("jump"); }), HasSubstr("'jump'"));
  // Asking whether an unknown clip plays is no fault, so the count below comes from play and state
  // alone, one each.
  EXPECT_FALSE(player->isPlaying("jump"));
  EXPECT_EQ(w.world.faults().size(), 2u);
}

}  // namespace
}  // namespace escape
