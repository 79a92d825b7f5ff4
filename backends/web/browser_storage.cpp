/*
 * Keeps one text record in localStorage, turning the page's status codes and malloc'd strings into
 * optionals and error texts.
 */
#include "web/browser_storage.h"

#include <cstdlib>

#include "web/browser_bridge.h"

namespace escape {

namespace {
std::string taken(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}
}  // namespace

std::optional<std::string> LocalStorageSlot::load(std::string& error) {
  int status = 0;
  std::string text = taken(escape_web_storage_get(key_.c_str(), &status));
  if (status == 0) return std::nullopt;
  // Only unreadable storage fills error; a missing record returns nullopt too but leaves error
  // untouched.
  if (status == 2) {
    error = text.empty() ? std::string("localStorage is not available") : text;
    return std::nullopt;
  }
  return text;
}

std::string LocalStorageSlot::save(const std::string& text) {
  return taken(escape_web_storage_set(key_.c_str(), text.c_str()));
}

std::string LocalStorageSlot::keepAside(const std::string& text) {
  // A record kept earlier is never replaced; past a hundred of them something else is wrong.
  std::string aside = key_ + ".damaged";
  for (int n = 2;; ++n) {
    int status = 0;
    std::free(escape_web_storage_get(aside.c_str(), &status));
    if (status == 0) break;
    // n runs one ahead of the name tested: n = 3 tests ".damaged-2", so ".damaged-100" is the last
    // one tried. An empty result means nothing was kept.
    if (status == 2 || n > 100) return {};
    aside = key_ + ".damaged-" + std::to_string(n);
  }
  return taken(escape_web_storage_set(aside.c_str(), text.c_str())).empty() ? aside : std::string();
}

}  // namespace escape
