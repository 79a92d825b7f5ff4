#include "data/data_code.h"

#include <charconv>
#include <string_view>

#include "platform/world.h"

namespace escape {

namespace {

// Pages of the rooms of stage slots 0 to 7 (left, centre, right); every later slot has all three.
constexpr std::int32_t kRoomSiftHead[][3] = {
    {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 0}, {1, 1, 1}, {1, 1, 1}, {0, 1, 1},
};

// Names of items 0 to 40, in item order. Several numbers share a name: the same kind of thing
// found in different places of a room.
constexpr std::string_view kItemNames[] = {
    "パイプ椅子",        // 0
    "鍵",                // 1
    "ティッシュ",        // 2
    "ティッシュ",        // 3
    "ティッシュ",        // 4
    "ティッシュ",        // 5
    "猫のエサ",          // 6
    "たたみ",            // 7
    "ハチミツ",          // 8
    "漬物石",            // 9
    "漬物石",            // 10
    "漬物石",            // 11
    "かなづち",          // 12
    "ペンキ",            // 13
    "xxx",               // 14
    "バナナの皮",        // 15
    "バナナの皮",        // 16
    "バナナの皮",        // 17
    "毛布",              // 18
    "アジ",              // 19
    "旗",                // 20
    "ピストル",          // 21
    "猫のエサ",          // 22
    "猫のエサ",          // 23
    "猫のエサ",          // 24
    "猫のエサ",          // 25
    "猫のエサ",          // 26
    "空のダンボール箱",  // 27
    "空のダンボール箱",  // 28
    "空のダンボール箱",  // 29
    "空のダンボール箱",  // 30
    "空のダンボール箱",  // 31
    "一万円札",          // 32
    "赤旗",              // 33
    "青旗",              // 34
    "黄旗",              // 35
    "さぼりポリス",      // 36
    "さぼりポリス",      // 37
    "タピオカピーチ",    // 38
    "タピオカコーヒー",  // 39
    "タピオカ抹茶",      // 40
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// text as a decimal 32-bit integer (surrounding white space and one sign allowed), else 0.
std::int32_t parseDecimal(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return 0;
  }
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

// Element column of hint row index, or nullptr when the row does not exist.
const std::string* hintCell(World& w, std::int32_t index, std::int32_t column) {
  if (index < 0 || index >= DataCode::HINT_MAX) return nullptr;
  return &DataCode::statics(w).DATA_HINT_TABLE[static_cast<std::size_t>(index * DataCode::HINT_TABLE_ROW + column)];
}

}  // namespace

DataCode::Statics& DataCode::statics(World& w) { return w.state<Statics>(); }

void DataCode::awake() {
  // The document arrives later and replaces these; an address already set is left alone.
  Statics& s = statics(world());
  const WorldConfig& config = world().config();
  const std::string ios = config.setting("ios_store_url", kDefaultIosStoreUrl);
  const std::string android = config.setting("android_store_url", kDefaultAndroidStoreUrl);
  if (s.IOS_STORE_URL.empty()) s.IOS_STORE_URL = ios;
  if (s.ANDROID_STORE_URL.empty()) s.ANDROID_STORE_URL = android;
  if (s.IOS_REVIEW_URL.empty()) s.IOS_REVIEW_URL = ios;
  if (s.ANDROID_REVIEW_URL.empty()) s.ANDROID_REVIEW_URL = android;
}

void DataCode::start() {
  Statics& s = statics(world());

  std::array<std::int32_t, STAGE_MAX * 3> sift{};
  sift.fill(1);
  for (std::size_t slot = 0; slot < std::size(kRoomSiftHead); ++slot)
    for (std::size_t page = 0; page < 3; ++page) sift[slot * 3 + page] = kRoomSiftHead[slot][page];
  s.ROOM_SIFT = sift;

  for (std::size_t n = 0; n < std::size(kItemNames); ++n) s.ITEM_NAMES[n] = std::string(kItemNames[n]);

  std::array<std::int32_t, STAGE_MAX> success{};
  success.fill(1);
  s.RESULT_SUCCESS_IMAGES = success;

  s.RESULT_MISS_IMAGES = std::array<std::int32_t, STAGE_MAX>{};
}

std::int32_t DataCode::getDataHint_INDEX(World& w, std::int32_t index) {
  const std::string* cell = hintCell(w, index, 0);
  return cell ? parseDecimal(*cell) : 0;
}

std::string DataCode::getDataHint_HINT0(World& w, std::int32_t index) {
  const std::string* cell = hintCell(w, index, 1);
  return cell ? *cell : std::string();
}

std::string DataCode::getDataHint_HINT1(World& w, std::int32_t index) {
  const std::string* cell = hintCell(w, index, 2);
  return cell ? *cell : std::string();
}

std::string DataCode::getDataHint_HINT2(World& w, std::int32_t index) {
  const std::string* cell = hintCell(w, index, 3);
  return cell ? *cell : std::string();
}

}  // namespace escape
