/*
 * Loads the data document behind a loading picture, then moves on to the title. process is a small
 * state machine on the hub's sub_state: 0 starts the download, 1 polls its status, 2 leaves for
 * the title, and 3 waits for the close button. The loader runs as a task and reports back only
 * through connection_status.
 */
#include "screens/resource_code.h"

#include "data/connection_code.h"
#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "input/input_code.h"
#include "platform/app_services.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

ResourceCode::Statics& ResourceCode::statics(World& w) { return w.state<Statics>(); }

void ResourceCode::start() {
  TemplateScreen::start();
  // If the object is not found, connectionCode keeps its earlier value; process needs it set from
  // sub_state 0 on.
  if (GameObject* o = world().find("System/ConnectionCode")) statics(world()).connectionCode = o->get<ConnectionCode>();
}

TemplateScreen::ScreenLinks ResourceCode::links() const {
  Statics& s = statics(world());
  return {s.mainProcessCode, s.objectResourceBase};
}

void ResourceCode::init() {
  // The hub calls this in the very first frame, before this component's own start-up step can
  // have run when both start in that frame: enter finds the hub itself.
  GameObject* base = enter(MainProcessCode::STATE_RESOURCE, kTemplate);
  // Without a base object wait_timer is left alone too.
  if (!base) return;
  if (GameObject* popup = base->find("popupError")) popup->setActive(false);
  MainProcessCode::statics(world()).wait_timer = 2;
}

void ResourceCode::process() {
  World& w = world();
  Statics& s = statics(w);
  auto& hub = MainProcessCode::statics(w);
  auto& conn = ConnectionCode::statics(w);
  switch (hub.sub_state) {
    case 0:
      w.startTask(*s.connectionCode, s.connectionCode->connectionDataTable());
      // Moving on in the same frame keeps the download from being started twice.
      hub.sub_state = 1;
      break;
    case 1:
      // While the status is neither success nor error, sub_state stays 1 and the next call looks
      // again.
      if (conn.connection_status == ConnectionCode::CONNECTION_SUCCESS) {
        hub.sub_state = 2;
        hub.wait_timer = 0;
        s.connectionCode->connectionNull();
      } else if (conn.connection_status == ConnectionCode::CONNECTION_ERROR) {
        // Nothing here leads back from 3 to 0, so a failed download is not tried again.
        hub.sub_state = 3;
        s.connectionCode->connectionNull();
        if (s.objectResourceBase)
          if (GameObject* popup = s.objectResourceBase->find("popupError")) popup->setActive(true);
      }
      break;
    case 2:
      hub.trap_count = w.random().range(0, DataCode::statics(w).TRAP_CENTER_COUNT_RAND + 1);
      s.mainProcessCode->setChangeState(MainProcessCode::STATE_INTRO, 0);
      break;
    case 3:
      if (s.mainProcessCode->checkInput(InputCode::INPUT_BUTTON_CLOSE)) w.services().app->quit();
      break;
    default:
      break;
  }
}

}  // namespace escape
