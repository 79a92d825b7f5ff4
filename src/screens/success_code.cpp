/*
 * Runs the screen that follows a cleared stage, from recording the progress to leaving for another
 * screen. init() writes the clear into the hub's tables and saves them before setStatus() touches
 * the sprite, so a missing sprite or picture costs the display but not the progress. process()
 * then moves sub_state from 0, the timed banner, to 1, the two buttons. The stage number and
 * sub_state live in the hub's statics, not in this class.
 */
#include "screens/success_code.h"

#include <string>

#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "input/input_code.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "sound/sound_code.h"

namespace escape {

namespace {

GameObject* part(GameObject& base, const std::string& path) { return screenPart(base, SuccessCode::kTemplate, path); }

}  // namespace

SuccessCode::Statics& SuccessCode::statics(World& w) { return w.state<Statics>(); }

TemplateScreen::ScreenLinks SuccessCode::links() const {
  Statics& s = statics(world());
  return {s.mainProcessCode, s.objectSuccessBase};
}

void SuccessCode::init() {
  World& w = world();
  Statics& s = statics(w);
  auto& hub = MainProcessCode::statics(w);
  enter(MainProcessCode::STATE_SUCCESS, kTemplate);
  s.timer = kBannerTime;
  // The stage is cleared and the next slot opened (slot 0 after the last), stored before the
  // screen shows anything.
  const std::int32_t st = hub.selected_stage;
  // Checked before st becomes an index: a negative value cast to size_t would turn into a huge
  // one.
  if (st >= 0 && st < DataCode::STAGE_MAX) {
    hub.data_clear[static_cast<std::size_t>(st)] = 1;
    // With 30 slots, stage 28 opens slot 29, while stage 29 has no slot 30 to open and takes the
    // else.
    if (st + 1 < DataCode::STAGE_MAX) hub.data_open[static_cast<std::size_t>(st + 1)] = 1;
    else hub.data_open[0] = 1;
  } else {
    w.log().write("SuccessCode: selected_stage " + std::to_string(st) + " is not a stage slot; nothing recorded");
  }
  // Has to follow the writes above, or the stored progress would lack this clear.
  s.mainProcessCode->saveData();
  setStatus();
}

// Finds the picture in two steps: the stage picks an index from RESULT_SUCCESS_IMAGES, and the
// index picks from the hub's spriteResults. Each early return leaves the sprite's picture as it
// was.
void SuccessCode::setStatus() {
  World& w = world();
  Statics& s = statics(w);
  if (!s.objectSuccessBase) return;
  GameObject* picture = part(*s.objectSuccessBase, kPicturePath);
  if (!picture) return;
  auto* sprite = picture->get<Sprite>();
  if (!sprite) {
    w.fault(std::string(kTemplate) + ": '" + kPicturePath + "' has no Sprite");
    return;
  }
  const std::int32_t st = MainProcessCode::statics(w).selected_stage;
  if (st < 0 || st >= DataCode::STAGE_MAX) return;
  const std::int32_t index = DataCode::statics(w).RESULT_SUCCESS_IMAGES[static_cast<std::size_t>(st)];
  const auto& pictures = s.mainProcessCode->spriteResults;
  if (index < 0 || index >= static_cast<std::int32_t>(pictures.size())) {
    w.log().write("SuccessCode: result picture " + std::to_string(index) + " of stage " + std::to_string(st) +
                  " is outside spriteResults");
    return;
  }
  sprite->picture = pictures[static_cast<std::size_t>(index)];
}

void SuccessCode::process() {
  World& w = world();
  Statics& s = statics(w);
  MainProcessCode& hub = *s.mainProcessCode;
  auto& h = MainProcessCode::statics(w);
  switch (h.sub_state) {
    case 0:
      // The banner's seconds; the buttons do nothing yet.
      if (s.timer != 0) {
        s.timer -= w.clock().deltaTime;
        // Written as a negation so that a NaN timer ends the banner too. Steps of 0.5 s take the 2
        // seconds to 0 in the fourth frame.
        if (!(s.timer > 0)) {
          s.timer = 0;
          if (s.objectSuccessBase)
            if (GameObject* banner = part(*s.objectSuccessBase, kBannerPath)) banner->setActive(false);
          h.sub_state = 1;
          hub.showTrap();
        }
      }
      break;
    case 1:
      if (hub.checkInput(InputCode::INPUT_BUTTON_STAGE)) {
        SoundCode::playSE(w, 0, true);
        hub.hideTrap();
        hub.setChangeState(MainProcessCode::STATE_STAGE, 0);
      }
      if (hub.checkInput(InputCode::INPUT_BUTTON_OK)) {
        SoundCode::playSE(w, 0, true);
        h.selected_stage += 1;
        // STAGE_FINISH itself may still be played; one past it wraps to 0.
        if (h.selected_stage > DataCode::STAGE_FINISH) h.selected_stage = 0;
        hub.resetSubParams();
        hub.hideTrap();
        hub.setChangeState(MainProcessCode::STATE_PLAY, 0);
      }
      break;
    default:
      break;
  }
}

}  // namespace escape
