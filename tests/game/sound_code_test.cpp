// SoundCode: the author's clip arrays, the channels found at start-up, the music channel, the
// rotating effect channels, volumes, and the "sound" entries of the journal.
#include "sound/sound_code.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio_source.h"
#include "platform/fake_services.h"
#include "platform/fault.h"
#include "platform/game_object.h"
#include "platform/journal.h"
#include "platform/offline_services.h"
#include "platform/world.h"

namespace escape {
namespace {

using ::testing::HasSubstr;

// ESCAPE_FIXTURES_DIR has to come from the build as a string literal. The error tests reuse this
// path as the prefix of the file names they expect in a message.
std::string fixtureAssets() { return std::string(ESCAPE_FIXTURES_DIR) + "/game/sound/assets"; }

constexpr const char* kBgm = "System/AudioBGM";
constexpr const char* kSe[] = {"System/AudioSE0", "System/AudioSE1", "System/AudioSE2", "System/AudioSE3"};

// Takes the bundle by value and changes only its audio pointer, so the other services stay the
// offline ones. The bundle holds a bare pointer, so the recorder must outlive the world that uses
// it.
Services withAudio(Services s, AudioOutput& audio) {
  s.audio = &audio;
  return s;
}

// A strict world over the sound fixture, audio going to a recorder. The scene is loaded (creation
// steps done); the first frame runs the start-up steps.
struct SoundWorld {
  // Pass false for an empty world in which a test instantiates a prefab or builds its own objects.
  // The component type is registered before the scene loads, because content refers to it by name.
  // No frame is run here, so a test that needs the channels must call frame() first.
  explicit SoundWorld(bool loadScene = true)
      : world(WorldConfig{.assetsDir = fixtureAssets(), .strict = true},
              withAudio(services.bundle(), audio)) {
    world.registry().add<SoundCode>("SoundCode");
    if (loadScene) {
      EXPECT_TRUE(world.loadScene("scene"));
    }
  }
  void frame() { world.frame(1.0f / 60); }
  SoundCode::Statics& s() { return SoundCode::statics(world); }
  SoundCode& component() { return *world.find("System/SoundCode")->get<SoundCode>(); }
  // What the recorder holds for the source of the channel object at path (nullptr: never touched).
  const RecordingAudio::Source* on(const char* path) const {
    // The path must name an existing object with an AudioSource, since neither lookup is checked.
    // A test that destroys a channel object therefore can't ask about that path afterwards.
    return audio.source(world.find(path)->get<AudioSource>()->channel());
  }
  bool playing(const char* path) const { return audio.isPlaying(world.find(path)->get<AudioSource>()->channel()); }
  // Gives the clip only while it plays. A source that was never touched and one that has stopped
  // both give "", so a match proves the right clip and that it is running.
  std::string clipOn(const char* path) const {
    const auto* src = on(path);
    return src && src->playing ? src->clip : "";
  }
  std::vector<nlohmann::ordered_json> sounds() const { return journal.values("sound"); }

  // The order of these members matters. The services take the journal by reference, and the world
  // is built from the services and the recorder, so the world comes last and is destroyed first.
  Journal journal;
  RecordingAudio audio;
  OfflineServices services{journal};
  World world;
};

// Expected journal entry for an effect. ordered_json keeps the keys in insertion order and
// compares them in that order, so kind, num, channel must match the order in which the entry is
// written.
nlohmann::ordered_json se(int num, int channel) { return {{"kind", "se"}, {"num", num}, {"channel", channel}}; }
nlohmann::ordered_json bgm(int num) { return {{"kind", "bgm"}, {"num", num}, {"channel", 0}}; }

// The title screen's rule for its music: started unless music 0 is the one last started.
void arriveAtTitle(World& w) {
  // After a stop checkBGM gives -1, which also differs from 0, so the music starts again. While
  // music 0 is the current one, the call is skipped and the clip plays on.
  if (SoundCode::checkBGM(w) != 0) SoundCode::playBGM(w, 0, true);
}

// ---- the author's arrays

TEST(SoundCodeClips, ShortArraysFillTheirSlotsAndLeaveTheRestEmpty) {
  SoundWorld t;
  const SoundCode& c = t.component();
  EXPECT_EQ(c.bgmClip[0], "sounds/bgm0.ogg");
  EXPECT_EQ(c.bgmClip[3], "sounds/bgm3.ogg");
  for (int n = 4; n < SoundCode::kBgmClipSlots; ++n) EXPECT_EQ(c.bgmClip[n], "") << "bgm slot " << n;
  EXPECT_EQ(c.seClip[5], "") << "null is an empty slot";
  // Entry 21 is still found at index 21 although entry 5 is null: a null holds its place and does
  // not shift the later clips down.
  EXPECT_EQ(c.seClip[21], "sounds/se21.ogg");
  EXPECT_EQ(c.seClip[22], "");
  EXPECT_EQ(c.seClip[23], "");
}

TEST(SoundCodeClips, ArraysThatFillEverySlotLoad) {
  SoundWorld t(false);
  GameObject* o = t.world.instantiate("Prefabs/full_clips");
  ASSERT_NE(o, nullptr);
  // 7 and 23 are the last indexes of the 8 music slots and 24 effect slots. One clip more in
  // either array is the error case of the next test.
  EXPECT_EQ(o->get<SoundCode>()->bgmClip[7], "b7");
  EXPECT_EQ(o->get<SoundCode>()->seClip[23], "s23");
}

TEST(SoundCodeClips, BadArraysAreContentErrorsNamingTheField) {
  const std::string dir = fixtureAssets() + "/Prefabs/Bad/";
  struct Case {
    const char* resource;
    // Each of these pieces must occur somewhere in the message.
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {"Prefabs/Bad/too_many_bgm", {dir + "too_many_bgm.json: root: SoundCode: field 'bgmClip'", "9 clips", "8"}},
      {"Prefabs/Bad/too_many_se", {dir + "too_many_se.json: root: SoundCode: field 'seClip'", "25 clips", "24"}},
      {"Prefabs/Bad/clip_not_path", {"field 'seClip'", "entry 1"}},
      {"Prefabs/Bad/clips_not_array", {"field 'bgmClip'", "expected an array"}},
  };
  for (const auto& c : cases) {
    SoundWorld t(false);
    // Stays empty if instantiate throws no Fault, and then every substring check below fails. That
    // is how a bad array accepted silently is caught.
    std::string text;
    try {
      t.world.instantiate(c.resource);
    } catch (const Fault& f) {
      text = f.what();
    }
    for (const auto& s : c.says) EXPECT_THAT(text, HasSubstr(s)) << c.resource;
  }
}

// ---- start-up

TEST(SoundCodeStartUp, OnlyMusicZeroToTwoAndEffectsZeroToTwentyArePlayable) {
  SoundWorld t;
  // This frame copies the playable part of the component's arrays into the statics, which are what
  // the play calls read.
  t.frame();
  EXPECT_EQ(t.s().audioClipBgm[2], "sounds/bgm2.ogg");
  EXPECT_EQ(t.s().audioClipBgm[3], "") << "slot 3 of the author's array is not copied";
  EXPECT_EQ(t.s().audioClipSe[20], "sounds/se20.ogg");
  EXPECT_EQ(t.s().audioClipSe[21], "") << "slot 21 of the author's array is not copied";

  SoundCode::playBGM(t.world, 3, true);
  EXPECT_FALSE(t.playing(kBgm));
  // The number is remembered even though no clip was there to start, so checkBGM tells which music
  // was last asked for, not whether it is heard.
  EXPECT_EQ(SoundCode::checkBGM(t.world), 3);
  SoundCode::playSE(t.world, 21, true);
  SoundCode::playSE(t.world, 5, true);  // an empty slot inside the filled range
  // The two counted calls above would have used channels 0 and 1, so these are the ones to look
  // at.
  EXPECT_FALSE(t.playing(kSe[0]));
  EXPECT_FALSE(t.playing(kSe[1]));
  EXPECT_TRUE(t.audio.starts().empty());
  EXPECT_TRUE(t.sounds().empty()) << "nothing started, nothing recorded";
}

TEST(SoundCodeStartUp, CallsBeforeTheChannelsAreFoundDoNothing) {
  // Without the scene there is no SoundCode component at all; with it the component exists but has
  // not started. The static calls must cope with both.
  for (bool withScene : {false, true}) {
    SoundWorld t(withScene);  // the scene is built but no frame has run its start-up steps
    World& w = t.world;
    SoundCode::playBGM(w, 0, true);
    SoundCode::setBGMVolume(w, 0);
    SoundCode::setBGMPitch(w, 2);
    SoundCode::stopBGM(w);
    SoundCode::playBGM(w, 1, false);
    SoundCode::playSE(w, 0, true);
    SoundCode::playSE(w, 1, false);
    SoundCode::setSEVolume(w, 0);
    SoundCode::stopSE(w);
    // A play call made this early is not remembered, unlike one after start-up for a number with
    // no clip. Otherwise the title would take music 0 for already started and stay silent.
    EXPECT_EQ(SoundCode::checkBGM(w), -1) << withScene;
    EXPECT_EQ(t.s().se_count, 0) << withScene;
    EXPECT_TRUE(t.audio.starts().empty()) << withScene;
    EXPECT_TRUE(t.sounds().empty()) << withScene;
    if (withScene) {
      // A null source is stricter than silence: no volume, pitch or stop call reached the recorder
      // either. The check needs the scene, as the lookup by path needs the objects.
      for (const char* path : {kBgm, kSe[0], kSe[1], kSe[2], kSe[3]})
        EXPECT_EQ(t.on(path), nullptr) << path << " was touched before start-up";
      t.frame();
      SoundCode::playSE(w, 0, true);
      EXPECT_EQ(t.clipOn(kSe[0]), "sounds/se0.ogg") << "the first counted effect after start-up uses channel 0";
    }
  }
}

TEST(SoundCodeStartUp, AMissingChannelIsAFaultNamingItsPath) {
  struct Case {
    const char* name;
    const char* without;  // the channel object left out
    bool bareObject;      // kept, but with no AudioSource
    const char* says;
  };
  const Case cases[] = {
      {"no music channel", "AudioBGM", false, "'System/AudioBGM'"},
      {"effect channel without a source", "AudioSE2", true, "'System/AudioSE2' has no AudioSource"},
  };
  for (const auto& c : cases) {
    SoundWorld t(false);
    // The hierarchy is built by hand so that one channel can be left out or left bare. The
    // channels hang below "System" because start-up looks them up by that path.
    GameObject& system = t.world.createObject("System");
    t.world.createObject("SoundCode", &system).add<SoundCode>();
    for (const char* name : {"AudioBGM", "AudioSE0", "AudioSE1", "AudioSE2", "AudioSE3"}) {
      // With bareObject false the named object is not created at all. With it true the object is
      // created and the next condition withholds only its AudioSource.
      if (std::string(name) == c.without && !c.bareObject) continue;
      GameObject& o = t.world.createObject(name, &system);
      if (std::string(name) != c.without) o.add<AudioSource>();
    }
    std::string text;
    try {
      // The channels are looked up in the first frame, so the Fault is expected here and not when
      // the component is added.
      t.frame();
    } catch (const Fault& f) {
      text = f.what();
    }
    EXPECT_THAT(text, HasSubstr(c.says)) << c.name;
  }
}

// ---- music

TEST(SoundCodeMusic, PlayStartsTheClipOnTheMusicChannelAndRecordsIt) {
  SoundWorld t;
  t.frame();
  // The last argument is the loop flag here. In playSE the same position chooses between the
  // counted rotation (true) and channel 3 (false).
  SoundCode::playBGM(t.world, 1, false);
  const auto* src = t.on(kBgm);
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->clip, "sounds/bgm1.ogg");
  EXPECT_FALSE(src->loop);
  EXPECT_TRUE(src->playing);
  EXPECT_EQ(SoundCode::checkBGM(t.world), 1);

  SoundCode::playBGM(t.world, 0, true);
  EXPECT_EQ(t.on(kBgm)->clip, "sounds/bgm0.ogg");
  EXPECT_TRUE(t.on(kBgm)->loop);
  SoundCode::setBGMPitch(t.world, 1.5f);
  EXPECT_FLOAT_EQ(t.on(kBgm)->pitch, 1.5f);
  // Two entries only: the second start needs no stop before it, and the pitch change is not
  // recorded.
  EXPECT_EQ(t.sounds(), (std::vector<nlohmann::ordered_json>{bgm(1), bgm(0)}));
  for (const char* path : kSe) EXPECT_EQ(t.on(path), nullptr) << "music never touches " << path;

  SoundCode::stopBGM(t.world);
  EXPECT_FALSE(t.playing(kBgm));
  EXPECT_EQ(SoundCode::checkBGM(t.world), -1);
}

TEST(SoundCodeMusic, TheTitleStartsMusicZeroOnceAndAgainOnlyAfterAStop) {
  SoundWorld t;
  t.frame();
  arriveAtTitle(t.world);  // bgm_index is -1 before the first start
  EXPECT_EQ(t.clipOn(kBgm), "sounds/bgm0.ogg");
  EXPECT_EQ(t.audio.starts().size(), 1u);

  t.frame();
  arriveAtTitle(t.world);  // back at the title while music 0 plays
  EXPECT_TRUE(t.playing(kBgm));
  EXPECT_EQ(t.audio.starts().size(), 1u) << "music 0 must go on from where it was, not restart";

  SoundCode::stopBGM(t.world);
  arriveAtTitle(t.world);
  EXPECT_TRUE(t.playing(kBgm));
  ASSERT_EQ(t.audio.starts().size(), 2u) << "after a stop the title starts music 0 from the beginning";
  EXPECT_EQ(t.audio.starts()[1].clip, "sounds/bgm0.ogg");
  EXPECT_EQ(t.sounds(), (std::vector<nlohmann::ordered_json>{bgm(0), bgm(0)}));
}

TEST(SoundCodeMusic, NumbersOutsideTheTablePlayNothingOnTheMusicChannel) {
  // -1 lies below the table, 8 is the first number past the author's eight slots, and 100 is far
  // outside.
  for (int num : {-1, 8, 100}) {
    SoundWorld t;
    t.frame();
    // Music 0 has to be running first, or the silence checked below would prove nothing. Its start
    // is also the single journal entry expected.
    SoundCode::playBGM(t.world, 0, true);
    SoundCode::playBGM(t.world, num, true);
    EXPECT_FALSE(t.playing(kBgm)) << num << ": the new (missing) clip cuts off the old one";
    EXPECT_EQ(t.sounds().size(), 1u) << num;
  }
}

// ---- effects

TEST(SoundCodeEffects, CountedEffectsRotateOverChannelsZeroToTwo) {
  SoundWorld t;
  t.frame();
  // The channel is se_count as it stood before the call; the count then steps and wraps at 3. Call
  // 2 finds 2, plays on channel 2 and leaves 0, so call 3 is back on channel 0.
  const int expectChannel[] = {0, 1, 2, 0, 1, 2, 0};
  const int expectCount[] = {1, 2, 0, 1, 2, 0, 1};
  std::vector<nlohmann::ordered_json> want;
  for (int i = 0; i < 7; ++i) {
    // Numbers 10 to 16 all have clips and differ from each other, so the clip on a channel tells
    // which call put it there.
    SoundCode::playSE(t.world, 10 + i, true);
    const char* path = kSe[expectChannel[i]];
    EXPECT_EQ(t.clipOn(path), "sounds/se" + std::to_string(10 + i) + ".ogg") << "call " << i;
    EXPECT_FALSE(t.on(path)->loop) << "call " << i;
    EXPECT_EQ(t.s().se_count, expectCount[i]) << "call " << i;
    want.push_back(se(10 + i, expectChannel[i]));
    // Frames run after calls 1, 3 and 5 only, which shows that the rotation carries on across
    // frames and does not restart with each one.
    if (i % 2) t.frame();
  }
  EXPECT_EQ(t.sounds(), want);
  EXPECT_EQ(t.on(kSe[3]), nullptr) << "counted effects never use channel 3";
}

TEST(SoundCodeEffects, AFourthCountedEffectInOneFrameReplacesTheFirst) {
  SoundWorld t;
  t.frame();
  for (int num : {1, 2, 3, 4}) SoundCode::playSE(t.world, num, true);
  EXPECT_EQ(t.clipOn(kSe[0]), "sounds/se4.ogg");
  EXPECT_EQ(t.clipOn(kSe[1]), "sounds/se2.ogg");
  EXPECT_EQ(t.clipOn(kSe[2]), "sounds/se3.ogg");
  ASSERT_EQ(t.audio.starts().size(), 4u);
  // The first and fourth starts share a source, so effect 1 was cut off by effect 4 and not moved
  // elsewhere.
  EXPECT_EQ(t.audio.starts()[0].source, t.audio.starts()[3].source);
  EXPECT_EQ(t.sounds(), (std::vector<nlohmann::ordered_json>{se(1, 0), se(2, 1), se(3, 2), se(4, 0)}));
}

TEST(SoundCodeEffects, UncountedEffectsUseChannelThreeAndLeaveTheRotationAlone) {
  SoundWorld t;
  t.frame();
  SoundCode::playSE(t.world, 0, true);  // se_count is now 1
  SoundCode::playSE(t.world, 7, false);
  EXPECT_EQ(t.clipOn(kSe[3]), "sounds/se7.ogg");
  EXPECT_EQ(t.s().se_count, 1);
  SoundCode::playSE(t.world, 8, false);
  EXPECT_EQ(t.clipOn(kSe[3]), "sounds/se8.ogg") << "the next uncounted effect cuts off the last";
  EXPECT_EQ(t.s().se_count, 1);
  // Lands on channel 1 because the count was still 1 after the two uncounted effects.
  SoundCode::playSE(t.world, 9, true);
  EXPECT_EQ(t.clipOn(kSe[1]), "sounds/se9.ogg");
  EXPECT_EQ(t.clipOn(kSe[3]), "sounds/se8.ogg") << "counted effects do not cut off channel 3";
  EXPECT_EQ(t.sounds(), (std::vector<nlohmann::ordered_json>{se(0, 0), se(7, 3), se(8, 3), se(9, 1)}));
}

TEST(SoundCodeEffects, NumbersOutsideTheTablePlayNothingButStillTakeTheirChannel) {
  SoundWorld t;
  t.frame();
  // Fills all four channels first, so that a silent one below must have been cut off. The three
  // counted calls bring se_count back to 0, so -1 takes channel 0, 32 takes channel 1, and the
  // uncounted 1000 takes channel 3. Channel 2 plays on and the count ends at 2.
  for (int c = 0; c < 3; ++c) SoundCode::playSE(t.world, c, true);
  SoundCode::playSE(t.world, 0, false);
  SoundCode::playSE(t.world, -1, true);
  SoundCode::playSE(t.world, 32, true);
  SoundCode::playSE(t.world, 1000, false);
  EXPECT_FALSE(t.playing(kSe[0]));
  EXPECT_FALSE(t.playing(kSe[1]));
  EXPECT_TRUE(t.playing(kSe[2]));
  EXPECT_FALSE(t.playing(kSe[3]));
  EXPECT_EQ(t.s().se_count, 2);
  // The four valid starts; the three calls without a clip add no entry.
  EXPECT_EQ(t.sounds().size(), 4u);
}

TEST(SoundCodeEffects, StopSilencesAllFourEffectChannelsButNotTheMusic) {
  SoundWorld t;
  t.frame();
  SoundCode::playBGM(t.world, 0, true);
  for (int num : {1, 2, 3}) SoundCode::playSE(t.world, num, true);
  SoundCode::playSE(t.world, 4, false);
  SoundCode::stopSE(t.world);
  for (const char* path : kSe) EXPECT_FALSE(t.playing(path)) << path;
  EXPECT_TRUE(t.playing(kBgm));
}

TEST(SoundCodeEffects, AChannelWhoseObjectIsGonePlaysNothing) {
  SoundWorld t;
  t.frame();
  t.world.destroy(t.world.find(kSe[0]));
  t.frame();
  // The count still advances although nothing can play, which is why the next effect goes to
  // channel 1 and the journal holds that one alone.
  SoundCode::playSE(t.world, 1, true);  // channel 0, gone
  SoundCode::playSE(t.world, 2, true);  // channel 1
  EXPECT_EQ(t.clipOn(kSe[1]), "sounds/se2.ogg");
  EXPECT_EQ(t.sounds(), (std::vector<nlohmann::ordered_json>{se(2, 1)}));
}

// ---- volume

TEST(SoundCodeVolume, VolumeZeroSilencesEveryChannelAndMusicResumesWithoutRestarting) {
  SoundWorld t;
  t.frame();
  SoundCode::playBGM(t.world, 0, true);
  // Sound off: the hub applies data_volume 0 to both.
  SoundCode::setBGMVolume(t.world, 0);
  SoundCode::setSEVolume(t.world, 0);
  EXPECT_FLOAT_EQ(t.on(kBgm)->volume, 0);
  EXPECT_TRUE(t.playing(kBgm)) << "the music keeps running silently";
  // No effect has played yet, so these sources exist in the recorder only because setSEVolume
  // reached all four channels, the uncounted one included.
  for (const char* path : kSe) EXPECT_FLOAT_EQ(t.on(path)->volume, 0) << path;
  // Starting a clip does not reset the volume of its channel, so the setting made before the start
  // still holds.
  SoundCode::playSE(t.world, 0, true);
  SoundCode::playSE(t.world, 17, false);
  EXPECT_FLOAT_EQ(t.on(kSe[0])->volume, 0) << "an effect started while off is silent";
  EXPECT_FLOAT_EQ(t.on(kSe[3])->volume, 0);
  t.frame();

  // Sound on again.
  SoundCode::setBGMVolume(t.world, 1);
  SoundCode::setSEVolume(t.world, 1);
  EXPECT_FLOAT_EQ(t.on(kBgm)->volume, 1);
  EXPECT_TRUE(t.playing(kBgm));
  int musicStarts = 0;
  // The list of starts also holds the effects, so only those of the music clip are counted; each
  // comparison adds 0 or 1.
  for (const auto& s : t.audio.starts()) musicStarts += s.clip == "sounds/bgm0.ogg";
  EXPECT_EQ(musicStarts, 1) << "the music is heard again without restarting";
  SoundCode::playSE(t.world, 1, true);
  EXPECT_FLOAT_EQ(t.on(kSe[1])->volume, 1);
}

}  // namespace
}  // namespace escape
