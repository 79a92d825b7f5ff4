#pragma once
// The game's fixed tables and tunable values: item names, the pages of each room, the result
// pictures, the store addresses, the notification and share texts, the ad tuning and the hint
// table. One component on "System/DataCode"; everything is class-level and read directly by the
// hub, the screens, the play screen and the data download. The values come, in this order, from
// the static initial values, this component's start-up step, and the downloaded data document.
#include <array>
#include <cstdint>
#include <string>

#include "platform/component.h"

namespace escape {

class World;

class DataCode : public Component {
 public:
  static constexpr std::int32_t STAGE_MAX = 30;      // stage slots: length of every per-stage array
  static constexpr std::int32_t STAGE_FINISH = 15;   // number of the last stage that exists
  static constexpr std::int32_t ITEM_TYPE_MAX = 256; // item numbers: length of ITEM_NAMES
  static constexpr std::int32_t ITEM_MAX = 5;        // inventory slots
  static constexpr std::int32_t HINT_MAX = 32;       // rows of the hint table
  static constexpr std::int32_t HINT_TABLE_ROW = 4;  // columns per row of the hint table

  // Fallbacks of the build settings "ios_store_url" and "android_store_url": the store links
  // that stand until the data document replaces them.
  static constexpr const char* kDefaultIosStoreUrl = "https://example.com/store/ios";
  static constexpr const char* kDefaultAndroidStoreUrl = "https://example.com/store/android";

  // Class-level state: one copy per world, value-initialised before anything runs. The store
  // addresses are build settings, so they are placed by the creation step (awake).
  struct Statics {
    // Item names by item number; elements 0 to 40 are set by the start-up step.
    std::array<std::string, ITEM_TYPE_MAX> ITEM_NAMES{};
    // Three entries per stage slot s: 3s left, 3s + 1 centre, 3s + 2 right page; 1 = reachable.
    std::array<std::int32_t, STAGE_MAX * 3> ROOM_SIFT{};
    // Index into the hub's result pictures shown after stage s on the clear / miss screen.
    std::array<std::int32_t, STAGE_MAX> RESULT_SUCCESS_IMAGES{};
    std::array<std::int32_t, STAGE_MAX> RESULT_MISS_IMAGES{};

    // Web addresses; the document's "ios_store_url", "android_store_url", "ios_review_url",
    // "android_review_url" replace them.
    std::string IOS_STORE_URL;
    std::string ANDROID_STORE_URL;
    std::string IOS_REVIEW_URL;
    std::string ANDROID_REVIEW_URL;

    // Texts of the three reminder notifications and of the share sheet (from the document).
    std::string LOCAL_PUSH_SHORT;
    std::string LOCAL_PUSH_MIDIUM;
    std::string LOCAL_PUSH_LONG;
    std::string SOCIAL_MESSAGE;

    // Ad tuning (from the document).
    std::int32_t TRAP_CENTER_COUNT = 5;
    std::int32_t TRAP_CENTER_COUNT_RAND = 1;
    std::int32_t TRAP_REFLESH_COUNT = 2;
    float TRAP_TIME = 0.5f;  // seconds
    std::int32_t INTERSTITIAL_COUNT = 10;
    std::int32_t REVIEW_TO_HINT = 1;
    std::int32_t REVIEW_TO_HINT_COUNT = 1;
    std::int32_t OSUSUME = 1;        // non-zero: the title shows the recommended-app buttons
    std::int32_t COMING_SOON = 0;    // non-zero: the stage select shows its coming-soon sign
    std::int32_t IGNORE_BANNER = 0;  // non-zero: no banner or rectangle ad is shown

    // HINT_MAX rows of HINT_TABLE_ROW columns, row-major: row r is the index text of stage r
    // (element 4r) and its three hint texts (4r + 1 to 4r + 3). Filled by the document.
    std::array<std::string, HINT_MAX * HINT_TABLE_ROW> DATA_HINT_TABLE{};
  };
  static Statics& statics(World& w);

  // Creation step: places the store addresses from the build settings where nothing set them yet.
  void awake() override;
  // Start-up step, once before the first frame: fills ROOM_SIFT, ITEM_NAMES 0 to 40 and the
  // result picture tables.
  void start() override;

  // Row index (0 to 31) of the hint table: its index text as a decimal integer; 0 when the text
  // is not one (empty, not a number, out of range) or the row does not exist.
  static std::int32_t getDataHint_INDEX(World& w, std::int32_t index);
  // The first, second and third hint text of row index; empty when the row does not exist.
  static std::string getDataHint_HINT0(World& w, std::int32_t index);
  static std::string getDataHint_HINT1(World& w, std::int32_t index);
  static std::string getDataHint_HINT2(World& w, std::int32_t index);
};

}  // namespace escape
