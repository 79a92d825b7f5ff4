// SDL_mixer on SDL's dummy audio driver: the mixer runs and keeps time, nothing is heard.
#include "sdl/mixer_audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sdl_test_support.h"

namespace escape {
namespace {

// A mono 16-bit WAV of seconds of silence at 22050 Hz.
std::string silentWav(double seconds) {
  const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds), data = samples * 2;
  std::string w;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    w.push_back(static_cast<char>(v & 0xff));
    w.push_back(static_cast<char>(v >> 8));
  };
  w += "RIFF";
  u32(36 + data);
  w += "WAVEfmt ";
  u32(16);
  u16(1);         // PCM
  u16(1);         // mono
  u32(rate);
  u32(rate * 2);  // bytes a second
  u16(2);         // bytes a frame
  u16(16);        // bits a sample
  w += "data";
  u32(data);
  w.append(data, '\0');
  return w;
}

struct Mixer : ::testing::Test {
  sdl_test::TempFolder assets;
  std::vector<std::string> reports;
  std::unique_ptr<MixerAudio> audio;

  Mixer() {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    assets.write("sounds/long.wav", silentWav(30));
    assets.write("sounds/other.wav", silentWav(30));
    audio = std::make_unique<MixerAudio>(assets.path(), [this](const std::string& l) { reports.push_back(l); });
  }
};

TEST_F(Mixer, EachSourcePlaysOnItsOwnChannelUntilStopped) {
  ASSERT_TRUE(audio->ready()) << (reports.empty() ? "" : reports[0]);
  audio->play(1, "sounds/long.wav", false, 1, 1);
  audio->play(2, "sounds/other.wav", true, 0.5f, 1);
  EXPECT_TRUE(audio->isPlaying(1));
  EXPECT_TRUE(audio->isPlaying(2));
  audio->stop(1);
  EXPECT_FALSE(audio->isPlaying(1));
  EXPECT_TRUE(audio->isPlaying(2));
  EXPECT_FALSE(audio->isPlaying(3));  // never played
  audio->play(2, "", false, 1, 1);    // an empty clip cuts off what played and plays nothing
  EXPECT_FALSE(audio->isPlaying(2));
  EXPECT_TRUE(reports.empty());
}

TEST_F(Mixer, AMissingClipPlaysNothingCutsOffTheOldOneAndIsReportedOnce) {
  ASSERT_TRUE(audio->ready());
  audio->play(1, "sounds/long.wav", true, 1, 1);
  audio->play(1, "sounds/none.wav", false, 1, 1);
  EXPECT_FALSE(audio->isPlaying(1));
  audio->play(1, "sounds/none.wav", false, 1, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(assets.path() + "/sounds/none.wav"), std::string::npos) << reports[0];
}

TEST_F(Mixer, ReleaseKeepsOnlyTheClipsThatArePlaying) {
  ASSERT_TRUE(audio->ready());
  audio->play(1, "sounds/long.wav", false, 1, 1);
  audio->play(2, "sounds/other.wav", false, 1, 1);
  audio->stop(2);
  EXPECT_EQ(audio->loadedClips(), 2u);
  audio->releaseUnused();
  EXPECT_EQ(audio->loadedClips(), 1u);
  EXPECT_TRUE(audio->isPlaying(1));
  audio->play(2, "sounds/other.wav", false, 1, 1);  // loads again
  EXPECT_TRUE(audio->isPlaying(2));
}

TEST_F(Mixer, PausingHoldsEveryChannel) {
  ASSERT_TRUE(audio->ready());
  audio->play(1, "sounds/long.wav", false, 1, 1);
  // SDL_mixer marks a paused channel with the tick it was paused at, so a pause in the very first
  // millisecond after the audio opened would read as "not paused": let the clock move first.
  SDL_Delay(5);
  audio->setPaused(true);
  EXPECT_EQ(Mix_Paused(-1), 1);
  audio->setPaused(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(audio->isPlaying(1));
}

TEST(MixerWithoutDevice, SaysSoInOneLineAndPlaysNothing) {
  std::vector<std::string> reports;
  MixerAudio audio(ESCAPE_ASSETS_DIR, [&](const std::string& l) { reports.push_back(l); }, "nowhere to play it");
  EXPECT_FALSE(audio.ready());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // not even started
  audio.play(1, "sounds/se0.mp3", false, 1, 1);
  EXPECT_FALSE(audio.isPlaying(1));
  EXPECT_EQ(reports, std::vector<std::string>{"no sound device (nowhere to play it): the game plays silent"});
}

// The shipped clips are MP3: each loads whole and lasts what was synthesised, to the sample, so a
// music loop has no gap (the encoder's delay and padding cut) and loses nothing.
TEST(MixerClips, TheGamesMp3sLoadAtTheirSynthesisedLength) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  std::vector<std::string> reports;
  MixerAudio audio(ESCAPE_ASSETS_DIR, [&](const std::string& l) { reports.push_back(l); });
  ASSERT_TRUE(audio.ready()) << (reports.empty() ? "" : reports[0]);
  struct Clip {
    const char* clip;
    int samples;  // at 22050 Hz, as make_sounds.py makes them
    bool loop;
  };
  const Clip clips[] = {{"sounds/bgm0.mp3", 288000, true}, {"sounds/se0.mp3", 1323, false}, {"sounds/se17.mp3", 2866, false}};
  for (const auto& c : clips) {
    audio.play(1, c.clip, c.loop, 1, 1);
    EXPECT_TRUE(audio.isPlaying(1)) << c.clip;
    EXPECT_NEAR(audio.seconds(c.clip) * MixerAudio::kRate, c.samples, 1) << c.clip;
  }
  EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports[0]);
}

}  // namespace
}  // namespace escape
