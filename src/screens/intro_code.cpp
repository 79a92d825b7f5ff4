/*
 * Runs the title screen: init builds it and starts the music, and process then polls the hub for
 * each button in every frame. Button visibility is derived in setStatus from the data document and
 * the hub's data_volume, so changeVolume calls it again after a change. Addresses for the link
 * buttons come from build settings through openLink. process and changeVolume use the hub pointer
 * directly, so it must have been found before they run.
 */
#include "screens/intro_code.h"

#include <string>

#include "data/connection_code.h"
#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "input/input_code.h"
#include "platform/app_services.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "sound/sound_code.h"

namespace escape {

namespace {


void show(GameObject& base, const std::string& path, bool on) { showScreenPart(base, IntroCode::kTemplate, path, on); }

}  // namespace

IntroCode::Statics& IntroCode::statics(World& w) { return w.state<Statics>(); }

TemplateScreen::ScreenLinks IntroCode::links() const {
  Statics& s = statics(world());
  return {s.mainProcessCode, s.objectIntroBase};
}

void IntroCode::init() {
  World& w = world();
  // Has to come before setStatus, which returns without touching a button while there is no base
  // object.
  enter(MainProcessCode::STATE_INTRO, kTemplate);
  statics(w).count = 0;
  setStatus();
  // Music 0 that already plays goes on undisturbed; before the first start bgm_index is -1.
  if (SoundCode::checkBGM(w) != 0) SoundCode::playBGM(w, 0, true);
}

void IntroCode::setStatus() {
  World& w = world();
  GameObject* base = statics(w).objectIntroBase;
  if (!base) return;
  const bool osusume = DataCode::statics(w).OSUSUME != 0;
  for (int i = 0; i < kOsusumeCount; ++i) show(*base, "anim/base/INPUT_BUTTON_OSUSUME" + std::to_string(i), osusume);
  // An exact comparison: a volume of 0.5 would show the SOUND_OFF button, just as 0 does.
  const bool soundOn = MainProcessCode::statics(w).data_volume == 1.0f;
  show(*base, "anim/base/INPUT_BUTTON_SOUND_ON", soundOn);
  show(*base, "anim/base/INPUT_BUTTON_SOUND_OFF", !soundOn);
}

void IntroCode::process() {
  World& w = world();
  Statics& s = statics(w);
  MainProcessCode& hub = *s.mainProcessCode;
  // The button tests are separate ifs, not a chain, so one press does not keep the later ones from
  // being checked.
  if (hub.checkInput(InputCode::INPUT_BUTTON_START)) {
    SoundCode::playSE(w, 0, true);
    hub.setChangeState(MainProcessCode::STATE_STAGE, 0);
  }
  if (hub.checkInput(InputCode::INPUT_BUTTON_SOUND_ON)) changeVolume(0);   // sound off
  if (hub.checkInput(InputCode::INPUT_BUTTON_SOUND_OFF)) changeVolume(1);  // sound on
  if (hub.checkInput(InputCode::INPUT_BUTTON_REVIEW)) {
    SoundCode::playSE(w, 0, true);
    hub.reviewCall();
  }
  if (hub.checkInput(InputCode::INPUT_BUTTON_SHARE)) {
    SoundCode::playSE(w, 0, true);
    hub.shareCall(DataCode::statics(w).SOCIAL_MESSAGE, kShareImage);
  }
  for (int i = 0; i < kOsusumeCount; ++i)
    if (hub.checkInput(InputCode::INPUT_BUTTON_OSUSUME0 + i)) {
      // The input codes must stay consecutive and in the order of kOsusumeUrlSettings: i = 2 tests
      // INPUT_BUTTON_OSUSUME0 + 2 and opens "osusume_url_2".
      SoundCode::playSE(w, 0, true);
      openLink(kOsusumeUrlSettings[i], "");
    }
  if (hub.checkInput(InputCode::INPUT_BUTTON_PP)) {
    SoundCode::playSE(w, 0, true);
    openLink(kPrivacyPolicySetting, ConnectionCode::serverAddress(w, kPrivacyPolicyPath));
  }
  // A press that began on empty space.
  if (hub.checkInput(InputCode::INPUT_DOWN)) {
    s.count += 1;
    // Equality makes the effect play on press 300 only; press 301 passes by, and init sets the
    // count back to 0.
    if (s.count == kSecretPressCount) SoundCode::playSE(w, 1, true);
  }
}

void IntroCode::changeVolume(float volume) {
  World& w = world();
  auto& hub = MainProcessCode::statics(w);
  // Stored first because the calls below pass it on and setStatus reads it to pick the button.
  // Effect 0 is played after the new effect volume has been applied.
  hub.data_volume = volume;
  SoundCode::setBGMVolume(w, hub.data_volume);
  SoundCode::setSEVolume(w, hub.data_volume);
  statics(w).mainProcessCode->saveData();
  SoundCode::playSE(w, 0, true);
  setStatus();
}

void IntroCode::openLink(const char* setting, const std::string& fallback) {
  World& w = world();
  const std::string url = w.config().setting(setting, fallback);
  if (url.empty()) {
    w.log().write(std::string("IntroCode: this build sets no address in ") + setting + ", so the button opens nothing");
    return;
  }
  // The platform's refusal only adds a log line; the title screen carries on as before.
  if (!w.services().app->openUrl(url))
    w.log().write(std::string("IntroCode: the link '") + url + "' of the setting " + setting +
                  " was not opened: only http and https addresses are");
}

}  // namespace escape
