// The title screen on the bundled scene, through the real frame loop and taps on its template:
// the sound buttons and the stored volume, the press counter on empty space, the recommended-app
// and privacy links, review, share, the start button and the title music.
#include <fstream>
#include <map>
#include <sstream>
#include <gtest/gtest.h>

#include "data/data_code.h"
#include "game_world.h"
#include "platform/audio_source.h"
#include "screens/ending_code.h"
#include "screens/intro_code.h"
#include "screens/miss_code.h"
#include "screens/stage_code.h"
#include "screens/success_code.h"
#include "sound/sound_code.h"

namespace escape::testing {
namespace {

void registerScreens(ComponentRegistry& r) {
  r.add<IntroCode>("IntroCode");
  r.add<StageCode>("StageCode");
  r.add<SuccessCode>("SuccessCode");
  r.add<MissCode>("MissCode");
  r.add<EndingCode>("EndingCode");
}

// A game whose title and stage select are real; the loading screen is a stand-in.
GameWorldOptions titleGame() { return {.realControllers = {2000, 3000}, .registerTypes = registerScreens}; }

// A saved record with the given volume (stage 0 open).
MemoryStore recordWithVolume(float volume) {
  MemoryStore store;
  store.setInt("check", 1);
  store.setFloat("data_volume", volume);
  store.setInt("data_open[0]", 1);
  return store;
}

struct Title {
  explicit Title(GameWorldOptions o = titleGame()) : g(std::move(o)) {
    g.frame();  // the first dispatch: the loading stand-in
    g.hub().setChangeState(MainProcessCode::STATE_INTRO, 1);
    g.frame();  // IntroCode.init
  }
  GameObject* part(const std::string& path) { return g.world->find("prefabIntroBase/anim/base/" + path); }
  GameObject& button(const std::string& name) {
    GameObject* o = part(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  IntroCode::Statics& intro() { return IntroCode::statics(*g.world); }
  // The numbers of the effects played so far, in order.
  std::vector<int> effects() {
    std::vector<int> out;
    for (const auto& s : g.journal.values("sound"))
      if (s["kind"] == "se") out.push_back(s["num"].get<int>());
    return out;
  }
  int bgmStarts() {
    int n = 0;
    for (const auto& s : g.journal.values("sound")) n += s["kind"] == "bgm" && s["num"] == 0;
    return n;
  }
  // A press and release on empty space at the top of the screen.
  void pressEmpty() { g.tapAt(g.world->mainCamera()->worldToScreen({0, 7.2f, 0})); }
  GameWorld g;
};

TEST(TitleScreen, InitBuildsTheScreenAfterTheOthersAreGone) {
  Title t;
  auto& hub = t.g.hubState();
  EXPECT_EQ(hub.main_state, MainProcessCode::STATE_INTRO);
  EXPECT_EQ(hub.sub_state, 0);
  EXPECT_FLOAT_EQ(hub.wait_timer, 0);
  ASSERT_NE(t.intro().objectIntroBase, nullptr);
  EXPECT_EQ(t.intro().objectIntroBase, t.g.world->find("prefabIntroBase"));
  EXPECT_EQ(t.intro().mainProcessCode, &t.g.hub());
  EXPECT_EQ(t.g.controller(1000).destroys, 1 + 1) << "destroyAll ran (first dispatch and this init)";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(t.button("INPUT_BUTTON_OSUSUME" + std::to_string(i)).activeSelf()) << i;
}

TEST(TitleScreen, SoundButtonsSwapAndStoreTheVolume) {
  Title t;
  auto& hub = t.g.hubState();
  ASSERT_FLOAT_EQ(hub.data_volume, 1) << "a first run starts with sound on";
  GameObject& on = t.button("INPUT_BUTTON_SOUND_ON");
  GameObject& off = t.button("INPUT_BUTTON_SOUND_OFF");
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());

  struct Step {
    GameObject* press;
    float volume;
  } steps[] = {{&on, 0}, {&off, 1}, {&on, 0}};
  for (const auto& step : steps) {
    std::size_t effectsBefore = t.effects().size();
    t.g.tap(*step.press);  // the swap happens in the frame of the release
    EXPECT_FLOAT_EQ(hub.data_volume, step.volume);
    EXPECT_FLOAT_EQ(t.g.memory.getFloat("data_volume", -1), step.volume) << "stored at once";
    EXPECT_EQ(on.activeSelf(), step.volume == 1);
    EXPECT_EQ(off.activeSelf(), step.volume != 1);
    for (const char* path : {"System/AudioBGM", "System/AudioSE0", "System/AudioSE1", "System/AudioSE2", "System/AudioSE3"})
      EXPECT_FLOAT_EQ(t.g.world->find(path)->get<AudioSource>()->volume(), step.volume) << path;
    ASSERT_EQ(t.effects().size(), effectsBefore + 1);
    EXPECT_EQ(t.effects().back(), 0);
  }
}

TEST(TitleScreen, OnlyAVolumeOfExactlyOneShowsTheSoundOnButton) {
  for (float volume : {1.0f, 0.0f, 0.5f, 0.999f}) {
    MemoryStore store = recordWithVolume(1.0f);
    GameWorldOptions o = titleGame();
    o.store = &store;
    Title t(std::move(o));
    // A volume no screen writes (a loaded record never holds one either): the title's own rule.
    t.g.hubState().data_volume = volume;
    t.g.world->find("System/IntroCode")->get<IntroCode>()->setStatus();
    EXPECT_EQ(t.button("INPUT_BUTTON_SOUND_ON").activeSelf(), volume == 1.0f) << volume;
    EXPECT_EQ(t.button("INPUT_BUTTON_SOUND_OFF").activeSelf(), volume != 1.0f) << volume;
  }
}

TEST(TitleScreen, The300thPressOnEmptySpacePlaysEffectOneOnce) {
  Title t;
  for (int i = 0; i < 299; ++i) t.pressEmpty();
  EXPECT_EQ(t.intro().count, 299);
  // Presses that begin on a button do not count: a tap, and a press slid off onto empty space.
  t.g.tap(t.button("INPUT_BUTTON_PP"));
  Vec2 share = t.g.screenPointOf(t.button("INPUT_BUTTON_SHARE"));
  Vec2 empty = t.g.world->mainCamera()->worldToScreen({0, 7.2f, 0});
  t.g.frame({Touch{0, TouchPhase::Began, share}});
  t.g.frame({Touch{0, TouchPhase::Moved, empty}});
  t.g.frame({Touch{0, TouchPhase::Ended, empty}});
  EXPECT_EQ(t.intro().count, 299);
  auto fx = t.effects();
  EXPECT_EQ(std::count(fx.begin(), fx.end(), 1), 0);

  t.pressEmpty();
  EXPECT_EQ(t.intro().count, 300);
  fx = t.effects();
  EXPECT_EQ(std::count(fx.begin(), fx.end(), 1), 1);
  EXPECT_EQ(fx.back(), 1);
  for (int i = 0; i < 20; ++i) t.pressEmpty();
  EXPECT_EQ(t.effects(), fx) << "the 301st and later presses play nothing";

  // The count starts again at each visit.
  t.g.hub().setChangeState(MainProcessCode::STATE_INTRO, 1);
  t.g.frame();
  EXPECT_EQ(t.intro().count, 0);
}

TEST(TitleScreen, RecommendedAppsOpenTheirSettingsLinks) {
  GameWorldOptions o = titleGame();
  o.settings = {{"osusume_url_1", "https://apps.example/one"}, {"privacy_policy_url", "https://legal.example/pp"}};
  Title t(std::move(o));
  for (int i = 0; i < 5; ++i) t.g.tap(t.button("INPUT_BUTTON_OSUSUME" + std::to_string(i)));
  t.g.tap(t.button("INPUT_BUTTON_PP"));
  EXPECT_EQ(t.g.app.links(), (std::vector<std::string>{"https://apps.example/one", "https://legal.example/pp"}))
      << "an app button without an address opens nothing";
  for (int i : {0, 2, 3, 4})
    EXPECT_TRUE(t.g.world->log().contains("sets no address in osusume_url_" + std::to_string(i))) << i;
  EXPECT_EQ(t.effects(), std::vector<int>(6, 0));
  EXPECT_EQ(t.intro().count, 0);
}

// Without a build setting the privacy button opens the game's own page, on the data document's
// host and scheme.
TEST(TitleScreen, ThePrivacyPolicyIsTheGamesOwnPageBesideTheDataDocument) {
  struct Case {
    std::map<std::string, std::string, std::less<>> settings;
    const char* url;
  } cases[] = {{{}, "http://127.0.0.1:8642/privacy.html"},
               {{{"data_host", "game.example:8080"}, {"data_scheme", "https"}}, "https://game.example:8080/privacy.html"}};
  for (const auto& c : cases) {
    GameWorldOptions o = titleGame();
    o.settings = c.settings;
    Title t(std::move(o));
    t.g.tap(t.button("INPUT_BUTTON_PP"));
    EXPECT_EQ(t.g.app.links(), std::vector<std::string>{c.url});
  }
}

// The page is there: escape-server serves server/ as it is, beside the data document.
TEST(TitleScreen, ThePrivacyPageSaysWhatTheGameStoresAndSends) {
  std::ifstream in(std::string(ESCAPE_SERVER_DIR) + "/privacy.html");
  ASSERT_TRUE(in) << "server/privacy.html";
  std::stringstream page;
  page << in.rdbuf();
  for (const char* says : {"<html", "dataJson.txt", "localStorage", "広告"})
    EXPECT_NE(page.str().find(says), std::string::npos) << says;
}

TEST(TitleScreen, ALinkThatIsNotAWebAddressIsRefusedAndLogged) {
  GameWorldOptions o = titleGame();
  o.settings = {{"osusume_url_3", "javascript:alert(1)"}, {"privacy_policy_url", "file:///etc/passwd"}};
  Title t(std::move(o));
  t.g.tap(t.button("INPUT_BUTTON_OSUSUME3"));
  t.g.tap(t.button("INPUT_BUTTON_PP"));
  EXPECT_TRUE(t.g.app.links().empty());
  EXPECT_TRUE(t.g.world->log().contains("'javascript:alert(1)' of the setting osusume_url_3"));
  EXPECT_TRUE(t.g.world->log().contains("'file:///etc/passwd' of the setting privacy_policy_url"));
  EXPECT_EQ(t.effects(), (std::vector<int>{0, 0})) << "the button sound plays all the same";
}

TEST(TitleScreen, WithoutRecommendedAppsTheirButtonsAreHiddenAndDead) {
  Title t;
  // OSUSUME comes from the data document; a document with 0, then the title again.
  DataCode::statics(*t.g.world).OSUSUME = 0;
  t.g.hub().setChangeState(MainProcessCode::STATE_INTRO, 1);
  t.g.frame();
  for (int i = 0; i < 5; ++i) {
    GameObject& b = t.button("INPUT_BUTTON_OSUSUME" + std::to_string(i));
    EXPECT_FALSE(b.activeSelf()) << i;
    t.g.tap(b);  // where the button would be: empty space now
  }
  EXPECT_TRUE(t.g.app.links().empty());
  EXPECT_TRUE(t.effects().empty());
  EXPECT_EQ(t.intro().count, 5) << "a press where a hidden button stands is a press on empty space";
}

TEST(TitleScreen, ReviewAndShareGoThroughTheHub) {
  Title t;
  auto& data = DataCode::statics(*t.g.world);
  data.SOCIAL_MESSAGE = "夜逃げしよう <url>";
  t.g.tap(t.button("INPUT_BUTTON_REVIEW"));
  EXPECT_EQ(t.g.hubState().data_is_review, 1);
  EXPECT_EQ(t.g.memory.getInt("data_is_review", -1), 1);
  EXPECT_EQ(t.g.app.links(), std::vector<std::string>{data.ANDROID_STORE_URL});

  auto before = t.g.messages().size();
  t.g.tap(t.button("INPUT_BUTTON_SHARE"));
  auto m = t.g.messages();
  ASSERT_GE(m.size(), before + 3);
  EXPECT_EQ(m[before], "AndroidImageShare setText \"夜逃げしよう " + data.ANDROID_STORE_URL + "\"");
  EXPECT_EQ(m[before + 1], "AndroidImageShare setImage \"share_image.png\"");
  EXPECT_EQ(m[before + 2], "AndroidImageShare share");
  EXPECT_EQ(t.effects(), (std::vector<int>{0, 0}));
}

TEST(TitleScreen, StartFadesToTheStageSelect) {
  Title t;
  t.g.tap(t.button("INPUT_BUTTON_START"));
  EXPECT_EQ(t.effects(), std::vector<int>{0});
  EXPECT_EQ(t.g.hubState().change_state, MainProcessCode::STATE_STAGE);
  t.g.frames(30);
  EXPECT_EQ(t.g.hubState().main_state, MainProcessCode::STATE_STAGE);
  EXPECT_EQ(t.intro().objectIntroBase, nullptr);
  EXPECT_EQ(t.g.world->find("prefabIntroBase"), nullptr);
  EXPECT_NE(t.g.world->find("prefabStageBase"), nullptr);
}

TEST(TitleScreen, MusicZeroStartsOnceAndPlaysOnAcrossVisits) {
  Title t;
  EXPECT_EQ(t.bgmStarts(), 1);
  EXPECT_EQ(SoundCode::checkBGM(*t.g.world), 0);
  auto* bgm = t.g.world->find("System/AudioBGM")->get<AudioSource>();
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_TRUE(bgm->loop);
  // To the stage select and back by its button: the music is not restarted.
  t.g.tap(t.button("INPUT_BUTTON_START"));
  t.g.frames(30);
  t.g.tap(*t.g.world->find("prefabStageBase/anim/base/INPUT_BUTTON_INTRO"));
  t.g.frames(30);
  ASSERT_EQ(t.g.hubState().main_state, MainProcessCode::STATE_INTRO);
  EXPECT_EQ(t.bgmStarts(), 1);
  EXPECT_TRUE(bgm->isPlaying());
  // Stopped music starts again at the next arrival.
  SoundCode::stopBGM(*t.g.world);
  t.g.hub().setChangeState(MainProcessCode::STATE_INTRO, 1);
  t.g.frame();
  EXPECT_EQ(t.bgmStarts(), 2);
  EXPECT_TRUE(bgm->isPlaying());
}

}  // namespace
}  // namespace escape::testing
