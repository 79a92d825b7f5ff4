/*
 * Shows the failure screen and holds its buttons back until the trap is up. init starts the timer
 * and picks the picture; process counts the timer down, calls showTrap once, and from the next
 * frame on reads the two buttons. Either button hides the trap before asking the hub for the next
 * state.
 */
#include "screens/miss_code.h"

#include <string>

#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "input/input_code.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "sound/sound_code.h"

namespace escape {

MissCode::Statics& MissCode::statics(World& w) { return w.state<Statics>(); }

TemplateScreen::ScreenLinks MissCode::links() const {
  Statics& s = statics(world());
  return {s.mainProcessCode, s.objectMissBase};
}

void MissCode::init() {
  enter(MainProcessCode::STATE_MISS, kTemplate);
  statics(world()).timer = kTrapDelay;
  setStatus();
}

void MissCode::setStatus() {
  World& w = world();
  Statics& s = statics(w);
  if (!s.objectMissBase) return;
  GameObject* picture = s.objectMissBase->find(kPicturePath);
  if (!picture) {
    w.fault(std::string(kTemplate) + ": no object at '" + kPicturePath + "'");
    return;
  }
  auto* sprite = picture->get<Sprite>();
  if (!sprite) {
    w.fault(std::string(kTemplate) + ": '" + kPicturePath + "' has no Sprite");
    return;
  }
  const std::int32_t st = MainProcessCode::statics(w).selected_stage;
  // A stage number outside the slots leaves the template's own picture in place, without a log
  // line.
  if (st < 0 || st >= DataCode::STAGE_MAX) return;
  // The picture is found in two steps: if the entry for stage 4 is 2, the sprite gets
  // spriteResults[2].
  const std::int32_t index = DataCode::statics(w).RESULT_MISS_IMAGES[static_cast<std::size_t>(st)];
  const auto& pictures = s.mainProcessCode->spriteResults;
  if (index < 0 || index >= static_cast<std::int32_t>(pictures.size())) {
    w.log().write("MissCode: result picture " + std::to_string(index) + " of stage " + std::to_string(st) +
                  " is outside spriteResults");
    return;
  }
  sprite->picture = pictures[static_cast<std::size_t>(index)];
}

void MissCode::process() {
  World& w = world();
  Statics& s = statics(w);
  MainProcessCode& hub = *s.mainProcessCode;
  // The delay before the trap; the buttons do nothing in these frames.
  if (s.timer != 0) {
    // With frames of 0.125 s the timer goes from 0.2 to 0.075, then to -0.05, so the trap shows in
    // the second frame.
    s.timer -= w.clock().deltaTime;
    if (!(s.timer > 0)) {
      // Must be exactly 0, since the test above is for non-zero: a negative rest would keep the
      // buttons blocked and call showTrap again.
      s.timer = 0;
      hub.showTrap();
    }
    return;
  }
  if (hub.checkInput(InputCode::INPUT_BUTTON_STAGE)) {
    SoundCode::playSE(w, 0, true);
    hub.hideTrap();
    hub.setChangeState(MainProcessCode::STATE_STAGE, 0);
  }
  // The same stage again: selected_stage stays as it is.
  if (hub.checkInput(InputCode::INPUT_BUTTON_OK)) {
    SoundCode::playSE(w, 0, true);
    hub.resetSubParams();
    hub.hideTrap();
    hub.setChangeState(MainProcessCode::STATE_PLAY, 0);
  }
}

}  // namespace escape
