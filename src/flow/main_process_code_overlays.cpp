// The hub's overlays: the end-of-frame handling of steps 3 to 11, the hint sequence and the
// review request.
#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "input/input_code.h"
#include "platform/app_services.h"
#include "platform/fill_image.h"
#include "platform/game_object.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "sound/sound_code.h"

namespace escape {

namespace {
// Shows the modal overlays and reads their buttons. A show method raises a flag in the shared
// Statics, activates the object and starts a trap; processOverlays then claims the frame on that
// flag until a button hides the overlay. The hint path runs from the check through waits 0 to 3 to
// showHint, while an accepted review check goes straight to the hint. Each step hides itself
// before the next one shows, because showTrap does nothing while the previous trap is still open.
constexpr const char* kWait0Filling = "ヒントを確認しています…";
constexpr const char* kWait0Full = "ヒントが確認できました。";
constexpr const char* kWait2Filling = "ヒントを取得しています…";
constexpr const char* kWait2Full = "ヒントの取得が完了しました。";

// A missing overlay, child or label is skipped silently, so the flags and traps keep working when
// a template lacks a part.
void setText(GameObject* overlay, const char* path, const std::string& text) {
  if (!overlay) return;
  if (GameObject* o = overlay->find(path))
    if (auto* label = o->get<TextLabel>()) label->text = text;
}

void setFill(GameObject* overlay, float amount) {
  if (!overlay) return;
  if (GameObject* o = overlay->find("anim/base/Canvas/Image"))
    if (auto* fill = o->get<FillImage>()) fill->fillAmount = amount;
}

void showChild(GameObject* overlay, const char* path, bool on) {
  if (!overlay) return;
  if (GameObject* o = overlay->find(path)) o->setActive(on);
}
}  // namespace

// The order of the tests is the priority: the first raised flag takes the frame even when no
// button was pressed, and lower flags wait.
bool MainProcessCode::processOverlays() {
  Statics& s = *s_;
  World& w = world();
  // Each button press an overlay acts on plays effect 17 first.
  auto take = [&](std::int32_t code) {
    if (!checkInput(code)) return false;
    SoundCode::playSE(w, 17, true);
    return true;
  };
  // Tested first because a centre trap lies over another overlay: showHintCheck, for one, can
  // raise hint_check_flag and, through showTrap, this flag in the same call.
  if (s.trap_center_flag) {
    if (take(InputCode::INPUT_BUTTON_AD_CLOSE)) {
      // hideTrap leaves this flag alone, so it is cleared here. The overlay underneath stays up;
      // when it closes later, its own hideTrap call finds trap_flag already false and counts
      // nothing twice.
      s.trap_center_flag = false;
      if (s.objectTrapCenterBase) s.objectTrapCenterBase->setActive(false);
      hideTrap();
      // Argument 0 is the rectangle that invokeShowTrap shows. hideTrap's centre branch does not
      // touch it, so it is hidden and rebuilt here.
      w.sendMessage("AdMobSmartBannerCode", "hide", 0);
      w.sendMessage("AdMobSmartBannerCode", "destroy", 0);
      w.sendMessage("AdMobSmartBannerCode", "init", 0);
    }
    return true;
  }
  if (s.review_check_flag) {
    if (take(InputCode::INPUT_BUTTON_CLOSE)) hideReviewCheck();
    if (take(InputCode::INPUT_BUTTON_OK)) {
      hideReviewCheck();
      reviewCall();
      showHint();
    }
    return true;
  }
  if (s.hint_check_flag) {
    if (take(InputCode::INPUT_BUTTON_CLOSE)) hideHintCheck();
    if (take(InputCode::INPUT_BUTTON_OK)) {
      hideHintCheck();
      showHintWait0();
    }
    return true;
  }
  if (s.hint_wait0_flag) {
    processHintWait(s.objectHintWait0Base, s.hint_wait0_timer, kWait0Full, &MainProcessCode::showHintWait1);
    return true;
  }
  if (s.hint_wait1_flag) {
    if (take(InputCode::INPUT_BUTTON_OK)) {
      hideHintWait1();
      showHintWait2();
    }
    return true;
  }
  if (s.hint_wait2_flag) {
    processHintWait(s.objectHintWait2Base, s.hint_wait2_timer, kWait2Full, &MainProcessCode::showHintWait3);
    return true;
  }
  if (s.hint_wait3_flag) {
    if (take(InputCode::INPUT_BUTTON_OK)) {
      hideHintWait3();
      showHint();
    }
    return true;
  }
  if (s.hint_flag) {
    if (take(InputCode::INPUT_BUTTON_CLOSE)) hideHint();
    return true;
  }
  if (s.network_flag) {
    // Closing this overlay ends the application, and it is the one button here that plays no
    // sound.
    if (checkInput(InputCode::INPUT_BUTTON_NETWORK_CLOSE)) w.services().app->quit();
    return true;
  }
  return false;
}

// Called once per frame while the wait is up. At 0.333 per second the bar needs about 3 seconds:
// with frames of 1 second the level goes 0.333, 0.666, 0.999, and the fourth frame passes 1 and is
// clamped.
void MainProcessCode::processHintWait(GameObject* overlay, float& level, const char* fullText,
                                      void (MainProcessCode::*next)()) {
  // The exact comparison works because the clamp below stores exactly 1.0f; without it the level
  // would step past 1 and OK would never be read.
  if (level != 1.0f) {
    // A fill frame reads no input.
    level += world().clock().deltaTime * kHintFillRate;
    if (!(level < 1.0f)) {
      level = 1.0f;
      setText(overlay, "anim/base/text", fullText);
      showChild(overlay, "anim/base/INPUT_BUTTON_OK", true);
    }
    setFill(overlay, level);
    return;
  }
  if (checkInput(InputCode::INPUT_BUTTON_OK)) {
    SoundCode::playSE(world(), 17, true);
    // Both waits share this step, so the overlay pointer tells which one to hide. The hide must
    // precede next, whose showTrap would otherwise return early.
    if (overlay == s_->objectHintWait0Base) hideHintWait0();
    else hideHintWait2();
    (this->*next)();
  }
}

// flag refers to a field of Statics. It changes even when the object is null, so the frame
// handling and the traps stay in step without a picture.
void MainProcessCode::setOverlay(GameObject* overlay, bool& flag, bool on) {
  flag = on;
  if (overlay) overlay->setActive(on);
  if (on) showTrap();
  else hideTrap();
}

// Level, text, button and bar are reset before the object is activated, so the finished state of
// an earlier run is not seen. The level matters most: left at 1.0f, it would let OK be accepted at
// once.
void MainProcessCode::showHintWait(GameObject* overlay, bool& flag, float& level, const char* fillingText) {
  flag = true;
  level = 0;
  setText(overlay, "anim/base/text", fillingText);
  showChild(overlay, "anim/base/INPUT_BUTTON_OK", false);
  setFill(overlay, 0);
  if (overlay) overlay->setActive(true);
  showTrap();
}

void MainProcessCode::showReviewCheck() { setOverlay(s_->objectReviewCheckBase, s_->review_check_flag, true); }
void MainProcessCode::hideReviewCheck() { setOverlay(s_->objectReviewCheckBase, s_->review_check_flag, false); }
void MainProcessCode::showHintCheck() { setOverlay(s_->objectHintCheckBase, s_->hint_check_flag, true); }
void MainProcessCode::hideHintCheck() { setOverlay(s_->objectHintCheckBase, s_->hint_check_flag, false); }
void MainProcessCode::showHintWait0() {
  showHintWait(s_->objectHintWait0Base, s_->hint_wait0_flag, s_->hint_wait0_timer, kWait0Filling);
}
void MainProcessCode::hideHintWait0() { setOverlay(s_->objectHintWait0Base, s_->hint_wait0_flag, false); }
void MainProcessCode::showHintWait1() { setOverlay(s_->objectHintWait1Base, s_->hint_wait1_flag, true); }
void MainProcessCode::hideHintWait1() { setOverlay(s_->objectHintWait1Base, s_->hint_wait1_flag, false); }
void MainProcessCode::showHintWait2() {
  showHintWait(s_->objectHintWait2Base, s_->hint_wait2_flag, s_->hint_wait2_timer, kWait2Filling);
}
void MainProcessCode::hideHintWait2() { setOverlay(s_->objectHintWait2Base, s_->hint_wait2_flag, false); }
void MainProcessCode::showHintWait3() { setOverlay(s_->objectHintWait3Base, s_->hint_wait3_flag, true); }
void MainProcessCode::hideHintWait3() { setOverlay(s_->objectHintWait3Base, s_->hint_wait3_flag, false); }
void MainProcessCode::hideHint() { setOverlay(s_->objectHintBase, s_->hint_flag, false); }

void MainProcessCode::showHint() {
  Statics& s = *s_;
  World& w = world();
  int stage = s.selected_stage;
  bool known = stage >= 0 && stage < kStageSlots;
  // The stored count is the index of the hint to show now, and the next one is written back in the
  // cycle 0, 1, 2, 0. With a count of 2, HINT2 is shown and 0 is stored. A stage outside the 30
  // slots touches no slot.
  std::int32_t n = known ? s.data_hint_count[static_cast<std::size_t>(stage)] : 0;
  if (known) s.data_hint_count[static_cast<std::size_t>(stage)] = n + 1 > 2 ? 0 : n + 1;
  s.data_hint_look_count += 1;
  // Counted and saved before it shows: a hint counts as seen even if the game is closed now.
  saveData();
  // A count outside 0 to 2, or an unknown stage, leaves the label's old text in place; the overlay
  // still opens and the look is still counted.
  if (known && n >= 0 && n <= 2) {
    std::string text = n == 0   ? DataCode::getDataHint_HINT0(w, stage)
                       : n == 1 ? DataCode::getDataHint_HINT1(w, stage)
                                : DataCode::getDataHint_HINT2(w, stage);
    setText(s.objectHintBase, "anim/base/Canvas/Text", text);
  }
  setOverlay(s.objectHintBase, s.hint_flag, true);
}

void MainProcessCode::reviewCall() {
  World& w = world();
  s_->data_is_review = 1;
  // Saved before the link is opened, because the store page can take the player out of the game.
  saveData();
  const std::string& url = DataCode::statics(w).ANDROID_STORE_URL;
  // Only web addresses are opened; anything else is noted and dropped. The review counts anyway.
  if (!w.services().app->openUrl(url)) w.log().write("link not opened (not an http or https address): " + url);
}

}  // namespace escape
