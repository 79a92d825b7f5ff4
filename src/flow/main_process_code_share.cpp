// The hub's share call, its progress analytics and the dragged item's picture.
#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "platform/analytics.h"
#include "platform/game_object.h"
#include "platform/share_sheet.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace escape {

void MainProcessCode::shareCall(const std::string& str, const std::string& texture_str) {
  World& w = world();
  std::string text = str;
  const std::string& url = DataCode::statics(w).ANDROID_STORE_URL;
  for (std::size_t at = text.find("<url>"); at != std::string::npos; at = text.find("<url>", at + url.size()))
    text.replace(at, 5, url);
  if (texture_str.empty()) {
    w.services().share->share(text, " ", "");
    return;
  }
  w.sendMessage("AndroidImageShare", "setText", text);
  w.sendMessage("AndroidImageShare", "setImage", texture_str);
  w.sendMessage("AndroidImageShare", "share");
}

void MainProcessCode::sendProgressAnalytics(std::int32_t event) {
  nlohmann::json data = {{"progress_" + std::to_string(event), true}};
  world().services().analytics->customEvent("GameProgress", data);
}

void MainProcessCode::showGrab(std::int32_t item, float x, float y) {
  GameObject* grab = s_->objectGrabBase;
  if (!grab) return;
  if (GameObject* pic = grab->find("anim/base/sprite"))
    if (auto* sprite = pic->get<Sprite>())
      sprite->picture = item >= 0 && item < static_cast<std::int32_t>(spriteItems.size())
                            ? spriteItems[static_cast<std::size_t>(item)]
                            : std::string();
  moveGrab(x, y);
  grab->setActive(true);
}

void MainProcessCode::moveGrab(float x, float y) {
  GameObject* grab = s_->objectGrabBase;
  if (!grab) return;
  Vec3 p = grab->worldPosition();
  grab->setWorldPosition({x, y, p.z});
}

void MainProcessCode::hideGrab() {
  if (s_->objectGrabBase) s_->objectGrabBase->setActive(false);
}

}  // namespace escape
