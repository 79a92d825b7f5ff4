/*
 * Shows the ending screen by entering its state with its template; links hands the shared screen
 * code this class's hub and base-object fields.
 */
#include "screens/ending_code.h"

#include "flow/main_process_code.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

EndingCode::Statics& EndingCode::statics(World& w) { return w.state<Statics>(); }

TemplateScreen::ScreenLinks EndingCode::links() const {
  Statics& s = statics(world());
  return {s.mainProcessCode, s.objectEndingBase};
}

void EndingCode::init() { enter(MainProcessCode::STATE_ENDING, kTemplate); }

void EndingCode::process() {}

}  // namespace escape
