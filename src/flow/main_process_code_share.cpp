// The hub's share call, its progress analytics and the dragged item's picture.
#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "platform/analytics.h"
#include "platform/game_object.h"
#include "platform/share_sheet.h"
#include "platform/sprite.h"
#include "platform/utf8.h"
#include "platform/world.h"

namespace escape {

namespace {

// str with every "<url>" replaced by url, built only up to one byte past max: the text grows no
// further than that however many placeholders and however long an address it is given.
std::string withAddress(std::string_view str, std::string_view url, std::size_t max) {
  constexpr std::string_view kPlaceholder = "<url>";
  std::string text;
  std::size_t from = 0;
  // Each pass copies the text before one placeholder, then the address. "Go <url>!" gives "Go ",
  // the address and "!".
  while (text.size() <= max) {
    const std::size_t at = str.find(kPlaceholder, from);
    const std::string_view piece = str.substr(from, at == std::string_view::npos ? at : at - from);
    // text.size() is at most max here, so the unsigned subtraction leaves at least 1. The one byte
    // beyond max is how the caller learns that the text was too long.
    text.append(piece.substr(0, max + 1 - text.size()));
    if (at == std::string_view::npos || text.size() > max) break;
    text.append(url.substr(0, max + 1 - text.size()));
    // The search goes on in str, not in the built text, so a placeholder inside the address itself
    // is not expanded again.
    from = at + kPlaceholder.size();
  }
  return text;
}

}  // namespace

void MainProcessCode::shareCall(const std::string& str, const std::string& texture_str) {
  World& w = world();
  std::string text = withAddress(str, DataCode::statics(w).ANDROID_STORE_URL, kShareTextMax);
  if (text.size() > kShareTextMax) {
    // Cutting at a plain byte count could split a character. If a three-byte character fills bytes
    // 4095 to 4097, the text ends at 4094.
    text.resize(utf8Head(text, kShareTextMax).size());
    w.log().write("share text cut to its first " + std::to_string(text.size()) + " bytes (at most " +
                  std::to_string(kShareTextMax) + ")");
  }
  if (texture_str.empty()) {
    w.services().share->share(text, " ", "");
    return;
  }
  // Text and picture are handed over first, since the final message carries neither.
  w.sendMessage("AndroidImageShare", "setText", text);
  w.sendMessage("AndroidImageShare", "setImage", texture_str);
  w.sendMessage("AndroidImageShare", "share");
}

void MainProcessCode::sendProgressAnalytics(std::int32_t event) {
  // The number goes into the key, not the value: event 3 sends {"progress_3": true}.
  nlohmann::json data = {{"progress_" + std::to_string(event), true}};
  world().services().analytics->customEvent("GameProgress", data);
}

void MainProcessCode::showGrab(std::int32_t item, float x, float y) {
  GameObject* grab = s_->objectGrabBase;
  if (!grab) return;
  // An item outside the 256 slots clears the picture instead of reading past the array.
  if (GameObject* pic = grab->find("anim/base/sprite"))
    if (auto* sprite = pic->get<Sprite>())
      sprite->picture = item >= 0 && item < static_cast<std::int32_t>(spriteItems.size())
                            ? spriteItems[static_cast<std::size_t>(item)]
                            : std::string();
  // Moved before it is activated, so the picture does not appear at the place of the last drag.
  moveGrab(x, y);
  grab->setActive(true);
}

void MainProcessCode::moveGrab(float x, float y) {
  GameObject* grab = s_->objectGrabBase;
  if (!grab) return;
  // The current z is kept, so dragging does not change the picture's depth.
  Vec3 p = grab->worldPosition();
  grab->setWorldPosition({x, y, p.z});
}

void MainProcessCode::hideGrab() {
  if (s_->objectGrabBase) s_->objectGrabBase->setActive(false);
}

}  // namespace escape
