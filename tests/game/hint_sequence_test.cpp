// The hint sequence and the review request, driven through the hub's end-of-frame step with
// real taps on the overlays' buttons.
#include <gtest/gtest.h>

#include "data/data_code.h"
#include "document_fixture.h"
#include "data/connection_code.h"
#include "game_world.h"
#include "input/input_code.h"
#include "platform/fill_image.h"
#include "platform/text_label.h"

namespace escape::testing {
namespace {

// Walks the hint overlays by tapping their buttons, then checks the flags, counters, card text and
// saved values that result. SetUp selects stage 4 and makes a review due on the first request;
// tests that want the plain hint path set REVIEW_TO_HINT to 0. hintButton opens the first overlay,
// hintPath goes from the hint check through the four waits to the card, and tapIn does the
// tapping. s and d refer to the world's live state, so a test can both steer the hub and inspect
// it through them.
struct Hints : ::testing::Test {
  GameWorld g;
  // s and d are initialised from g, so g must stay declared above them.
  MainProcessCode::Statics& s = g.hubState();
  DataCode::Statics& d = DataCode::statics(*g.world);

  void SetUp() override {
    g.frame();
    ASSERT_TRUE(ConnectionCode::applyDocument(*g.world, validDocument().dump()));
    // These overrides come after applyDocument so that they hold whatever the document sets.
    d.REVIEW_TO_HINT = 1;
    d.REVIEW_TO_HINT_COUNT = 1;
    d.IGNORE_BANNER = 0;
    s.selected_stage = 4;
    s.trap_count = 0;  // keep the centre trap out of these sequences
    d.TRAP_CENTER_COUNT = 1000;
  }
  // The choice the play screen makes on its hint button.
  void hintButton() {
    // With a count of 1 the very first request qualifies (0 >= 0); with 3 it is the third (2 >=
    // 2). Once data_is_review is set, requests go to the hint check.
    if (s.data_is_review == 0 && d.REVIEW_TO_HINT == 1 && s.data_hint_look_count >= d.REVIEW_TO_HINT_COUNT - 1)
      g.hub().showReviewCheck();
    else
      g.hub().showHintCheck();
  }
  void tapIn(GameObject* overlay, const char* button) {
    GameObject* b = overlay->find(std::string("anim/base/") + button);
    ASSERT_NE(b, nullptr) << button;
    // A hidden button fails here, so callers must wait until the overlay shows it.
    ASSERT_TRUE(b->activeInHierarchy()) << button;
    g.tap(*b);
  }
  std::string hintText() { return s.objectHintBase->find("anim/base/Canvas/Text")->get<TextLabel>()->text; }
  // The whole hint path from the hint check to the hint card.
  void hintPath() {
    ASSERT_TRUE(s.hint_check_flag);
    tapIn(s.objectHintCheckBase, "INPUT_BUTTON_OK");
    ASSERT_TRUE(s.hint_wait0_flag);
    // OK stays hidden until the timer reaches exactly 1. The cap of 200 leaves room for a fill of
    // about 181 frames and stops a stuck bar from hanging the test.
    for (int i = 0; i < 200 && s.hint_wait0_timer != 1.0f; ++i) g.frame();
    tapIn(s.objectHintWait0Base, "INPUT_BUTTON_OK");
    ASSERT_TRUE(s.hint_wait1_flag);
    tapIn(s.objectHintWait1Base, "INPUT_BUTTON_OK");
    ASSERT_TRUE(s.hint_wait2_flag);
    for (int i = 0; i < 200 && s.hint_wait2_timer != 1.0f; ++i) g.frame();
    tapIn(s.objectHintWait2Base, "INPUT_BUTTON_OK");
    ASSERT_TRUE(s.hint_wait3_flag);
    tapIn(s.objectHintWait3Base, "INPUT_BUTTON_OK");
    ASSERT_TRUE(s.hint_flag);
  }
};

TEST_F(Hints, ReviewPathOpensTheStoreAndShowsTheFirstHint) {
  hintButton();
  ASSERT_TRUE(s.review_check_flag);
  EXPECT_TRUE(s.objectReviewCheckBase->activeSelf());
  tapIn(s.objectReviewCheckBase, "INPUT_BUTTON_OK");
  EXPECT_FALSE(s.review_check_flag);
  EXPECT_EQ(g.app.links(), std::vector<std::string>{"https://store.example/android"});
  EXPECT_EQ(s.data_is_review, 1);
  EXPECT_TRUE(s.hint_flag);
  EXPECT_EQ(hintText(), "ヒント4-0");
  EXPECT_EQ(s.data_hint_count[4], 1);
  EXPECT_EQ(s.data_hint_look_count, 1);
  EXPECT_EQ(g.memory.read("data_is_review"), StoredValue(1));
  tapIn(s.objectHintBase, "INPUT_BUTTON_CLOSE");
  EXPECT_FALSE(s.hint_flag);
  EXPECT_FALSE(s.objectHintBase->activeSelf());

  // The same player's next request takes the hint path and shows the second hint.
  hintButton();
  hintPath();
  EXPECT_EQ(hintText(), "ヒント4-1");
}

TEST_F(Hints, ClosingTheReviewCheckChangesNoSaveField) {
  hintButton();
  // Copied after the overlay opens, so the comparison covers just the close.
  auto before = g.memory.committed();
  tapIn(s.objectReviewCheckBase, "INPUT_BUTTON_CLOSE");
  EXPECT_FALSE(s.review_check_flag);
  EXPECT_FALSE(s.hint_flag);
  EXPECT_EQ(g.memory.committed(), before);
  EXPECT_TRUE(g.app.links().empty());
}

TEST_F(Hints, TheBarFillsInAbout181FramesWithOkHiddenUntilFull) {
  d.REVIEW_TO_HINT = 0;
  hintButton();
  tapIn(s.objectHintCheckBase, "INPUT_BUTTON_OK");
  GameObject* ok = s.objectHintWait0Base->find("anim/base/INPUT_BUTTON_OK");
  auto* label = s.objectHintWait0Base->find("anim/base/text")->get<TextLabel>();
  auto* bar = s.objectHintWait0Base->find("anim/base/Canvas/Image")->get<FillImage>();
  EXPECT_EQ(label->text, "ヒントを確認しています…");
  EXPECT_FALSE(ok->activeSelf());
  int frames = 0;
  while (s.hint_wait0_timer != 1.0f && frames < 400) {
    g.frame();
    ++frames;
    EXPECT_FLOAT_EQ(bar->fillAmount, s.hint_wait0_timer);
  }
  EXPECT_NEAR(frames, 181, 2);
  EXPECT_TRUE(ok->activeSelf());
  EXPECT_EQ(label->text, "ヒントが確認できました。");
}

TEST_F(Hints, OkIsNotReadWhileTheBarFills) {
  d.REVIEW_TO_HINT = 0;
  hintButton();
  tapIn(s.objectHintCheckBase, "INPUT_BUTTON_OK");
  auto& in = InputCode::statics(*g.world).input_status;
  // Posted straight into the slot because the button is still hidden and tapIn would reject it.
  in[1] = InputCode::INPUT_BUTTON_OK;
  g.frames(10);
  EXPECT_TRUE(s.hint_wait0_flag);
  EXPECT_EQ(in[1], InputCode::INPUT_BUTTON_OK) << "still posted: a fill frame reads no input";
}

TEST_F(Hints, TheFourthRequestWrapsToTheFirstHint) {
  d.REVIEW_TO_HINT = 0;
  const char* expected[] = {"ヒント4-0", "ヒント4-1", "ヒント4-2", "ヒント4-0"};
  for (const char* text : expected) {
    hintButton();
    hintPath();
    EXPECT_EQ(hintText(), text);
    tapIn(s.objectHintBase, "INPUT_BUTTON_CLOSE");
  }
  // The look count keeps rising across requests, while the stage's own counter picks the card and
  // wraps after three: the fourth request shows card 0 and leaves 1.
  EXPECT_EQ(s.data_hint_look_count, 4);
  EXPECT_EQ(s.data_hint_count[4], 1);
}

TEST_F(Hints, ReviewComesAfterCountHintsWhenTheCountIsThree) {
  // Look counts 0 and 1 are below 3 - 1, so two hints come first; the third request finds 2 and
  // asks for the review.
  d.REVIEW_TO_HINT_COUNT = 3;
  for (int i = 0; i < 2; ++i) {
    hintButton();
    EXPECT_TRUE(s.hint_check_flag) << i;
    hintPath();
    tapIn(s.objectHintBase, "INPUT_BUTTON_CLOSE");
  }
  hintButton();
  EXPECT_TRUE(s.review_check_flag);
}

TEST_F(Hints, ADamagedHintCounterAdvancesButLeavesTheCard) {
  d.REVIEW_TO_HINT = 0;
  // 7 is past the stage's three cards, so no text is set, yet the advance brings the counter back
  // to 0.
  s.data_hint_count[4] = 7;
  g.hub().showHint();
  EXPECT_EQ(hintText(), "");
  EXPECT_EQ(s.data_hint_count[4], 0);
}

}  // namespace
}  // namespace escape::testing
