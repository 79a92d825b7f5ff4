#include "data/connection_code.h"

#include <cstdio>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "platform/game_object.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "platform/world.h"

namespace escape {

namespace {

using nlohmann::json;

// Deepest nesting of objects and arrays in text, counted outside strings; stops counting past limit.
int nestingDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '"') inString = false;
      continue;  // backslashes are gone before this runs, so a quote always ends the string
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal integer that fills the whole text (an optional sign, digits).
bool parseInt(std::string_view s, std::int32_t& out) {
  s = trimmed(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// A decimal number with "." as its point that fills the whole text.
bool parseFloat(std::string_view s, float& out) {
  s = trimmed(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// text, cut to ConnectionCode::kTextMax bytes at a character's end; a cut is one log line.
std::string boundedText(const std::string& text, const std::string& key, Log& log) {
  const std::string_view kept = utf8Head(text, ConnectionCode::kTextMax);
  if (kept.size() < text.size())
    log.write("data document: " + key + " is " + std::to_string(text.size()) + " bytes long; kept its first " +
              std::to_string(kept.size()));
  return std::string(kept);
}

const json* stringAt(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? &*it : nullptr;
}

}  // namespace

ConnectionCode::Statics& ConnectionCode::statics(World& w) { return w.state<Statics>(); }

namespace {

// With every backslash gone an author cannot write \n, so a line break typed into a hint is the
// only way to break its line: inside strings, raw line breaks and tabs become their escapes (a
// "\r\n" one line break) before the reader sees them. No quote can be escaped any more, so every
// '"' opens or closes a string. Other control characters stay errors.
void escapeLineBreaksInStrings(std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') inString = !inString;
    if (!inString || (c != '\n' && c != '\r' && c != '\t')) {
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n' || i + 1 == text.size() || text[i + 1] != '\n') {
      out += "\\n";  // "\n", a lone "\r", or the "\n" that ends a "\r\n"
    }
  }
  text = std::move(out);
}

}  // namespace

std::string ConnectionCode::API_OUT_DATA(World& w) { return serverAddress(w, kDataPath); }

std::string ConnectionCode::serverAddress(World& w, std::string_view path) {
  // The scheme follows the page in a browser served over https; everywhere else it is http.
  std::string scheme = w.config().setting("data_scheme", "http") == "https" ? "https" : "http";
  return scheme + "://" + w.config().setting("data_host", "127.0.0.1:8642") + std::string(path);
}

void ConnectionCode::start() {
  if (GameObject* hub = world().find("System/MainProcessCode")) statics(world()).mainProcessCode = hub->get<MainProcessCode>();
}

bool ConnectionCode::applyDocument(World& w, std::string text) {
  std::erase(text, '\\');
  escapeLineBreaksInStrings(text);
  if (nestingDepth(text, kMaxDepth) > kMaxDepth) return false;
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  auto& d = DataCode::statics(w);
  auto hints = doc.find("Hints");
  if (hints == doc.end() || !hints->is_object()) return false;
  Log& log = w.log();
  for (int r = 0; r < DataCode::HINT_MAX; ++r) {
    const std::string name = "element" + std::to_string(r);
    auto element = hints->find(name);
    if (element == hints->end() || !element->is_object()) return false;
    const char* keys[] = {"INDEX", "HINT0", "HINT1", "HINT2"};
    for (int k = 0; k < 4; ++k) {
      const json* v = stringAt(*element, keys[k]);
      if (!v) return false;
      d.DATA_HINT_TABLE[static_cast<std::size_t>(4 * r + k)] =
          boundedText(v->get_ref<const std::string&>(), "Hints." + name + "." + keys[k], log);
    }
  }
  // The other keys in the document's order, each stored before the next is read.
  auto text_ = [&](const char* key, std::string& out) {
    const json* v = stringAt(doc, key);
    if (!v) return false;
    out = boundedText(v->get_ref<const std::string&>(), key, log);
    return true;
  };
  auto int_ = [&](const char* key, std::int32_t& out) {
    const json* v = stringAt(doc, key);
    std::int32_t n;
    if (!v || !parseInt(v->get_ref<const std::string&>(), n)) return false;
    out = n;
    return true;
  };
  // A count: compared as count - 1 and counted up to, so kept well inside the int range.
  auto count_ = [&](const char* key, std::int32_t& out) {
    if (!int_(key, out)) return false;
    const std::int32_t used = std::clamp(out, 0, kCountMax);
    if (used != out) {
      log.write("data document: " + std::string(key) + " is " + std::to_string(out) + "; using " +
                std::to_string(used));
      out = used;
    }
    return true;
  };
  // Seconds from 0 to most.
  auto seconds_ = [&](const char* key, float& out, float most) {
    const json* v = stringAt(doc, key);
    float f;
    if (!v || !parseFloat(v->get_ref<const std::string&>(), f)) return false;
    out = std::clamp(f, 0.0f, most);
    if (out != f) {
      char used[32];
      std::snprintf(used, sizeof used, "%g", static_cast<double>(out));
      log.write("data document: " + std::string(key) + " is " + std::string(trimmed(v->get_ref<const std::string&>())) +
                "; using " + used);
    }
    return true;
  };
  return text_("ios_store_url", d.IOS_STORE_URL) && text_("android_store_url", d.ANDROID_STORE_URL) &&
         text_("ios_review_url", d.IOS_REVIEW_URL) && text_("android_review_url", d.ANDROID_REVIEW_URL) &&
         text_("local_push_short", d.LOCAL_PUSH_SHORT) && text_("local_push_midium", d.LOCAL_PUSH_MIDIUM) &&
         text_("local_push_long", d.LOCAL_PUSH_LONG) && text_("social_message", d.SOCIAL_MESSAGE) &&
         count_("android_trap_center_count", d.TRAP_CENTER_COUNT) &&
         count_("android_trap_center_count_rand", d.TRAP_CENTER_COUNT_RAND) &&
         count_("android_trap_reflesh_count", d.TRAP_REFLESH_COUNT) && seconds_("android_tarp_time", d.TRAP_TIME, kTrapTimeMax) &&
         count_("android_interstitial_count", d.INTERSTITIAL_COUNT) &&
         int_("android_review_to_hint", d.REVIEW_TO_HINT) &&
         count_("android_review_to_hint_count", d.REVIEW_TO_HINT_COUNT) && int_("android_osusume", d.OSUSUME) &&
         int_("android_coming_soon", d.COMING_SOON) && int_("android_ignore_banner", d.IGNORE_BANNER);
}

Task ConnectionCode::connectionDataTable() {
  World& w = world();
  auto& s = statics(w);
  s.connection_status = CONNECTION_START;
  std::shared_ptr<HttpRequest> www = w.services().http->get(API_OUT_DATA(w));
  co_await startWWWTimeout(www, kTimeout);
  // A request still unfinished at the time limit has no complete text, so nothing parses.
  bool ok = www->done() && www->error().empty() && applyDocument(w, www->text());
  s.connection_status = ok ? CONNECTION_SUCCESS : CONNECTION_ERROR;
  www.reset();
  w.releaseUnusedAssets();
  co_await nextFrame();
}

Task ConnectionCode::startWWWTimeout(std::shared_ptr<HttpRequest> www, float timeout) {
  World& w = world();
  const double requested = w.clock().time;
  for (;;) {
    if (www->done()) break;
    statics(w).connection_progress = www->progress();
    if (www->done()) {
      w.log().write("www isDone");
      break;
    }
    if (w.clock().time - requested >= timeout) {
      w.log().write("www Timeout");
      break;
    }
    co_await nextFrame();
  }
  co_await nextFrame();
}

void ConnectionCode::connectionNull() { statics(world()).connection_status = CONNECTION_NULL; }

float ConnectionCode::connectionProgress() { return statics(world()).connection_progress; }

void ConnectionCode::resetConnectionProgress() { statics(world()).connection_progress = 0; }

}  // namespace escape
