// DataCode: the static initial values, the store addresses placed at creation, the tables
// filled at start-up, and the reads of the hint table.
#include "data/data_code.h"

#include <climits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/journal.h"
#include "platform/offline_services.h"
#include "platform/world.h"

namespace escape {
namespace {

using Settings = std::map<std::string, std::string, std::less<>>;

// A strict world with the data component on "System/DataCode" (created, not yet started).
struct DataWorld {
  // Builds a world of its own for a test or case, so nothing one case stores can show up in the
  // next. The settings go in here because the creation step reads them, so they must be in place
  // before addDataCode() runs.
  explicit DataWorld(Settings settings = {})
      : world(WorldConfig{.strict = true, .settings = std::move(settings)}, services.bundle()) {}

  // Returns with the creation step already run and the start-up step still waiting for the next
  // frame(). An existing "System" object is reused, so a second call puts another DataCode under
  // the same parent, which is how a scene reload is imitated below.
  DataCode& addDataCode() {
    GameObject* system = world.find("System");
    if (!system) system = &world.createObject("System");
    return world.createObject("DataCode", system).add<DataCode>();
  }
  void frame() { world.frame(1.0f / 60); }
  // The statics belong to the world, not to a component, so they can be read and written before
  // addDataCode() and they outlive a second component.
  DataCode::Statics& s() { return DataCode::statics(world); }

  // Declaration order matters: services takes the journal and world takes the services' bundle, so
  // they must be built in this order, and the world is destroyed first.
  Journal journal;
  OfflineServices services{journal};
  World world;
};

TEST(DataCodeValues, BeforeTheDocumentTheTunablesHoldTheirInitialValues) {
  DataWorld t;
  t.addDataCode();
  // Runs the start-up step too, so the values checked below are those that neither creation nor
  // start-up changes.
  t.frame();
  const auto& s = t.s();
  EXPECT_EQ(s.LOCAL_PUSH_SHORT, "");
  EXPECT_EQ(s.LOCAL_PUSH_MIDIUM, "");
  EXPECT_EQ(s.LOCAL_PUSH_LONG, "");
  EXPECT_EQ(s.SOCIAL_MESSAGE, "");
  EXPECT_FLOAT_EQ(s.TRAP_TIME, 0.5f);
  EXPECT_EQ(s.TRAP_CENTER_COUNT, 5);
  EXPECT_EQ(s.TRAP_CENTER_COUNT_RAND, 1);
  EXPECT_EQ(s.TRAP_REFLESH_COUNT, 2);
  EXPECT_EQ(s.INTERSTITIAL_COUNT, 10);
  EXPECT_EQ(s.REVIEW_TO_HINT, 1);
  EXPECT_EQ(s.REVIEW_TO_HINT_COUNT, 1);
  EXPECT_EQ(s.OSUSUME, 1);
  EXPECT_EQ(s.COMING_SOON, 0);
  EXPECT_EQ(s.IGNORE_BANNER, 0);
  for (const auto& cell : s.DATA_HINT_TABLE) EXPECT_EQ(cell, "");
  EXPECT_EQ(DataCode::getDataHint_HINT0(t.world, 0), "");
  EXPECT_EQ(DataCode::getDataHint_INDEX(t.world, 0), 0);
}

TEST(DataCodeStoreAddresses, CreationPlacesTheBuildSettingsOrTheirFallbacks) {
  struct Case {
    const char* name;
    Settings settings;
    std::string ios, android;
  };
  // The last case shows that the two stores fall back separately: a set Android address does not
  // stop iOS from getting its default.
  const Case cases[] = {
      {"no settings", {}, DataCode::kDefaultIosStoreUrl, DataCode::kDefaultAndroidStoreUrl},
      {"both set",
       {{"ios_store_url", "https://store.test/ios/app"}, {"android_store_url", "https://store.test/play/app"}},
       "https://store.test/ios/app", "https://store.test/play/app"},
      {"android only", {{"android_store_url", "https://store.test/play/app"}}, DataCode::kDefaultIosStoreUrl,
       "https://store.test/play/app"},
  };
  for (const auto& c : cases) {
    DataWorld t(c.settings);
    EXPECT_EQ(t.s().IOS_STORE_URL, "") << c.name << ": nothing is placed before the component exists";
    t.addDataCode();
    // The creation step has run; the start-up step has not.
    EXPECT_EQ(t.s().IOS_STORE_URL, c.ios) << c.name;
    EXPECT_EQ(t.s().ANDROID_STORE_URL, c.android) << c.name;
    // No setting names a review address; the review links are expected to repeat the store address
    // of their platform.
    EXPECT_EQ(t.s().IOS_REVIEW_URL, c.ios) << c.name;
    EXPECT_EQ(t.s().ANDROID_REVIEW_URL, c.android) << c.name;
    t.frame();
    EXPECT_EQ(t.s().ANDROID_STORE_URL, c.android) << c.name << ": the start-up step keeps them";
  }
}

TEST(DataCodeStoreAddresses, DocumentValuesAreNeverReplacedByTheFallbacks) {
  // The settings differ from the document's values below, so a step that wrote them again would be
  // noticed.
  DataWorld t({{"ios_store_url", "https://store.test/ios"}, {"android_store_url", "https://store.test/play"}});
  t.addDataCode();
  t.frame();
  // The download writes the document's addresses after start-up.
  t.s().IOS_STORE_URL = "https://doc.test/ios";
  t.s().ANDROID_STORE_URL = "https://doc.test/play";
  t.s().IOS_REVIEW_URL = "https://doc.test/ios-review";
  t.s().ANDROID_REVIEW_URL = "https://doc.test/play-review";
  // A second data component made later (a scene reload) must not undo the download.
  t.addDataCode();
  // Takes the second component through start-up as well, so both of its steps are shown to leave
  // the addresses alone.
  t.frame();
  EXPECT_EQ(t.s().IOS_STORE_URL, "https://doc.test/ios");
  EXPECT_EQ(t.s().ANDROID_STORE_URL, "https://doc.test/play");
  EXPECT_EQ(t.s().IOS_REVIEW_URL, "https://doc.test/ios-review");
  EXPECT_EQ(t.s().ANDROID_REVIEW_URL, "https://doc.test/play-review");
}

TEST(DataCodeStartUp, TablesAreFilledByTheStartUpStepNotBefore) {
  DataWorld t;
  t.addDataCode();
  EXPECT_EQ(t.s().ITEM_NAMES[0], "") << "the names wait for the start-up step";
  // Element 1 is the centre page of slot 0. It becomes 1 at start-up, so a 0 here proves the table
  // is still unfilled.
  EXPECT_EQ(t.s().ROOM_SIFT[1], 0);
  EXPECT_EQ(t.s().RESULT_SUCCESS_IMAGES[0], 0);
  t.frame();
  EXPECT_EQ(t.s().ITEM_NAMES[0], "パイプ椅子");
  EXPECT_EQ(t.s().ROOM_SIFT[1], 1);
  EXPECT_EQ(t.s().RESULT_SUCCESS_IMAGES[0], 1);
}

TEST(DataCodeStartUp, ItemNamesZeroToFortyAreSetAndTheRestStayEmpty) {
  DataWorld t;
  t.addDataCode();
  t.frame();
  const auto& names = t.s().ITEM_NAMES;
  const std::pair<int, const char*> samples[] = {
      {0, "パイプ椅子"},        {1, "鍵"},           {5, "ティッシュ"},
      {6, "猫のエサ"},          {11, "漬物石"},      {14, "xxx"},
      {19, "アジ"},             {26, "猫のエサ"},    {27, "空のダンボール箱"},
      {31, "空のダンボール箱"}, {32, "一万円札"},    {35, "黄旗"},
      {37, "さぼりポリス"},     {38, "タピオカピーチ"}, {39, "タピオカコーヒー"},
      {40, "タピオカ抹茶"},
  };
  for (const auto& [item, name] : samples) EXPECT_EQ(names[item], name) << "item " << item;
  // The samples pin selected names; this loop makes sure no item from 0 to 40 was left out between
  // them.
  for (int item = 0; item <= 40; ++item) EXPECT_NE(names[item], "") << "item " << item;
  for (int item = 41; item < DataCode::ITEM_TYPE_MAX; ++item) EXPECT_EQ(names[item], "") << "item " << item;
}

TEST(DataCodeStartUp, RoomPagesFollowTheRoomOfEachStage) {
  DataWorld t;
  t.addDataCode();
  t.frame();
  const auto& sift = t.s().ROOM_SIFT;
  // {slot, left, centre, right}
  const int rooms[][4] = {
      {0, 0, 1, 0},  // only the centre page
      {1, 0, 1, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}, {4, 1, 1, 0}, {5, 1, 1, 1}, {6, 1, 1, 1},
      {7, 0, 1, 1},  // no left page, but a right one
  };
  // A slot's three pages lie side by side from element slot * 3. Slot 4 covers elements 12 to 14,
  // so its missing right page is a 0 at element 14.
  for (const auto& r : rooms)
    for (int page = 0; page < 3; ++page) EXPECT_EQ(sift[r[0] * 3 + page], r[1 + page]) << "slot " << r[0];
  EXPECT_EQ(sift[21], 0);
  // From slot 8 on, every stage has all three pages, so the whole remainder must be 1.
  for (int i = 8 * 3; i < DataCode::STAGE_MAX * 3; ++i) EXPECT_EQ(sift[i], 1) << "element " << i;
}

TEST(DataCodeStartUp, EveryStageShowsClearPictureOneAndMissPictureZero) {
  DataWorld t;
  t.addDataCode();
  // Must come before the frame that runs start-up. The expected value is 0, which an untouched
  // array could hold by chance; the 7s make the write visible.
  t.s().RESULT_MISS_IMAGES.fill(7);  // whatever stood before is replaced
  t.frame();
  for (int s = 0; s < DataCode::STAGE_MAX; ++s) {
    EXPECT_EQ(t.s().RESULT_SUCCESS_IMAGES[s], 1) << "stage " << s;
    EXPECT_EQ(t.s().RESULT_MISS_IMAGES[s], 0) << "stage " << s;
  }
}

// The hint table as the download leaves it: element i holds "e<i>", row r's index text is r.
void fillHints(DataCode::Statics& s) {
  // The first of every four elements is the index column: element 20 holds "5" and element 21
  // holds "e21", so a wrong offset shows in the text read back.
  for (int i = 0; i < DataCode::HINT_MAX * DataCode::HINT_TABLE_ROW; ++i)
    s.DATA_HINT_TABLE[i] = i % 4 == 0 ? std::to_string(i / 4) : "e" + std::to_string(i);
}

// No component is added in the hint tests: the reads need nothing but the world's statics.
TEST(DataCodeHints, EachRowIsFourElementsFromFourTimesItsIndex) {
  DataWorld t;
  fillHints(t.s());
  EXPECT_EQ(DataCode::getDataHint_INDEX(t.world, 5), 5);
  EXPECT_EQ(DataCode::getDataHint_HINT0(t.world, 5), "e21");
  EXPECT_EQ(DataCode::getDataHint_HINT1(t.world, 5), "e22");
  EXPECT_EQ(DataCode::getDataHint_HINT2(t.world, 5), "e23");
  EXPECT_EQ(DataCode::getDataHint_HINT0(t.world, 0), "e1");
  // Row 31 is the last one: it starts at element 124, so its third hint is element 127, the end of
  // the table.
  EXPECT_EQ(DataCode::getDataHint_INDEX(t.world, 31), 31);
  EXPECT_EQ(DataCode::getDataHint_HINT2(t.world, 31), "e127");
}

TEST(DataCodeHints, RowsOutsideTheTableReadAsNothing) {
  DataWorld t;
  fillHints(t.s());
  // -1 and 32 lie just outside the valid rows 0 to 31. The extremes would overflow when multiplied
  // by four, so the range has to be checked first.
  for (int index : {-1, 32, 33, INT_MIN, INT_MAX}) {
    EXPECT_EQ(DataCode::getDataHint_INDEX(t.world, index), 0) << index;
    // INT_MIN * 4 wrapped to 32 bits is 0, which would read row 0. The index text there is also 0,
    // but this hint would come back as "e1" and give the mistake away.
    EXPECT_EQ(DataCode::getDataHint_HINT0(t.world, index), "") << index;
    EXPECT_EQ(DataCode::getDataHint_HINT1(t.world, index), "") << index;
    EXPECT_EQ(DataCode::getDataHint_HINT2(t.world, index), "") << index;
  }
}

TEST(DataCodeHints, IndexTextThatIsNotADecimalIntegerReadsAsZero) {
  // The whole text must be one integer: spaces around it and a single sign are accepted, while
  // trailing characters, inner spaces and a lone sign give 0. A value beyond the int range also
  // gives 0 instead of being clamped, as 2147483647 and 2147483648 show.
  const std::pair<const char*, int> cases[] = {
      {"12", 12}, {"0", 0}, {"-3", -3}, {"+4", 4}, {" 7 ", 7},
      {"", 0}, {"abc", 0}, {"12x", 0}, {"x12", 0}, {"1.5", 0}, {"1 2", 0},
      {"+-1", 0}, {"+", 0}, {"-", 0},
      {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483649", 0}, {"99999999999999999999", 0},
  };
  for (const auto& [text, want] : cases) {
    DataWorld t;
    // Element 12 is the index column of row 3.
    t.s().DATA_HINT_TABLE[4 * 3] = text;
    EXPECT_EQ(DataCode::getDataHint_INDEX(t.world, 3), want) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace escape
