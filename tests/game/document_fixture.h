/*
 * Builds one complete, well-formed data document in memory: a table of 32 hint rows, then the
 * addresses, messages and tunables as flat keys beside it. Each call returns a fresh copy, so a
 * test can damage or change its own without affecting another.
 */
#pragma once
// A complete data document for tests, as the data endpoint serves it.
#include <string>

#include <nlohmann/json.hpp>

namespace escape::testing {

inline nlohmann::ordered_json validDocument() {
  nlohmann::ordered_json hints = nlohmann::ordered_json::object();
  // Row 5 becomes "element5" with INDEX "5" and HINT0 "ヒント5-0", so each text tells which row and
  // hint it came from.
  for (int r = 0; r < 32; ++r)
    hints["element" + std::to_string(r)] = {{"INDEX", std::to_string(r)},
                                            {"HINT0", "ヒント" + std::to_string(r) + "-0"},
                                            {"HINT1", "ヒント" + std::to_string(r) + "-1"},
                                            {"HINT2", "ヒント" + std::to_string(r) + "-2"}};
  // Numbers are written as text too, such as "0.75". Keep the key spellings letter for letter,
  // since they stand for what the endpoint serves.
  return {{"Hints", hints},
          {"ios_store_url", "https://store.example/ios"},
          {"android_store_url", "https://store.example/android"},
          {"ios_review_url", "https://store.example/ios/review"},
          {"android_review_url", "https://store.example/android/review"},
          {"local_push_short", "また遊んでね"},
          {"local_push_midium", "続きが待っています"},
          {"local_push_long", "そろそろ脱出しませんか"},
          {"social_message", "脱出できるかな？ <url>"},
          {"android_trap_center_count", "6"},
          {"android_trap_center_count_rand", "2"},
          {"android_trap_reflesh_count", "3"},
          {"android_tarp_time", "0.75"},
          {"android_interstitial_count", "12"},
          {"android_review_to_hint", "0"},
          {"android_review_to_hint_count", "4"},
          {"android_osusume", "0"},
          {"android_coming_soon", "1"},
          {"android_ignore_banner", "0"}};
}

}  // namespace escape::testing
