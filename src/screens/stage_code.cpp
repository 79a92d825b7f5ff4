#include "screens/stage_code.h"

#include <string>

#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "input/input_code.h"
#include "platform/game_object.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "sound/sound_code.h"

namespace escape {

namespace {

GameObject* part(GameObject& base, const std::string& path) { return screenPart(base, StageCode::kTemplate, path); }

void show(GameObject& base, const std::string& path, bool on) { showScreenPart(base, StageCode::kTemplate, path, on); }

std::string cellPath(int n) { return StageCode::kCellPath + std::to_string(n); }

}  // namespace

StageCode::Statics& StageCode::statics(World& w) { return w.state<Statics>(); }

TemplateScreen::ScreenLinks StageCode::links() const {
  Statics& s = statics(world());
  return {s.mainProcessCode, s.objectStageBase};
}

void StageCode::init() {
  enter(MainProcessCode::STATE_STAGE, kTemplate);
  setStatus();
}

void StageCode::setStatus() {
  World& w = world();
  GameObject* base = statics(w).objectStageBase;
  if (!base) return;
  const auto& hub = MainProcessCode::statics(w);
  // 1. Only the slots that hold a stage stay in view.
  for (int n = DataCode::STAGE_FINISH + 1; n < DataCode::STAGE_MAX; ++n)
    if (GameObject* cell = part(*base, cellPath(n))) {
      // Only y changes, so the cell keeps its column and depth. It is moved rather than removed
      // because the loops below still look up the parts of all STAGE_MAX cells.
      Vec3 p = cell->worldPosition();
      p.y = kOutOfViewY;
      cell->setWorldPosition(p);
    }
  // 2, 3. The badge goes to the first stage not yet cleared; none when all are.
  for (int n = 0; n < DataCode::STAGE_MAX; ++n) show(*base, cellPath(n) + "/new", false);
  // Stops at the first uncleared slot: with cleared flags 1, 1, 0, 0 the badge goes to cell 2
  // alone. The loop covers slots without a stage too, and a badge landing there is out of view
  // along with its cell.
  for (int n = 0; n < DataCode::STAGE_MAX; ++n)
    if (hub.data_clear[n] == 0) {
      show(*base, cellPath(n) + "/new", true);
      break;
    }
  // 4. Numbers from 1, and the cover over stages not open.
  for (int n = 0; n < DataCode::STAGE_MAX; ++n) {
    // Cells count from 0 but players see numbers from 1, so cell 0 reads "1".
    if (GameObject* text = part(*base, cellPath(n) + "/text")) {
      if (auto* label = text->get<TextLabel>()) label->text = std::to_string(n + 1);
      else w.fault(std::string(kTemplate) + ": '" + cellPath(n) + "/text' has no Text");
    }
    show(*base, cellPath(n) + "/mask", hub.data_open[n] == 0);
  }
  // 5. The coming-soon notice, when the data document asks for it.
  show(*base, kComingSoonPath, DataCode::statics(w).COMING_SOON != 0);
}

void StageCode::process() {
  World& w = world();
  // Two ways to the hub: the component, for its input and screen-change calls, and below it the
  // shared per-world values.
  MainProcessCode& hub = *statics(w).mainProcessCode;
  auto& h = MainProcessCode::statics(w);
  if (hub.checkInput(InputCode::INPUT_BUTTON_INTRO)) {
    SoundCode::playSE(w, 0, true);
    hub.setChangeState(MainProcessCode::STATE_INTRO, 0);
  }
  const std::int32_t n = hub.checkCellInput();
  if (n == -1) return;
  // Played before the open check, so a tap on a covered cell is heard even though it starts
  // nothing.
  SoundCode::playSE(w, 0, true);
  // Cell numbers run to 64 on the input side; only the 30 slots have a record.
  if (n < DataCode::STAGE_MAX && h.data_open[static_cast<std::size_t>(n)] == 1) {
    hub.resetSubParams();
    h.selected_stage = n;
    hub.setChangeState(MainProcessCode::STATE_PLAY, 0);
  }
}

}  // namespace escape
