// The tap-target audit: what a finger finds on a screen (each live target's rectangle, the
// picture it stands for and the share of it covered) and the faults it names (too small, not
// over its picture, over another target), on rooms laid out here on the real play screen; and
// the table of intended faults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "check_world.h"
#include "play/play_code.h"
#include "rooms.h"
#include "targets_report.h"

namespace escape::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One object of a laid-out room, in world units on the centre page (80 px a unit; the view's
// middle is 0, 0 and its right edge x 4.5).
struct Piece {
  std::string name;
  Vec2 at;
  Vec2 size;
  bool target = false;                 // a tap target (a collider named INPUT_BUTTON_EVENT_n)
  std::vector<std::string> standsFor;  // a target's tie to its picture
  std::string picture;                 // a picture drawn by this object ("" none)
  bool shown = true;
  bool hitArea = false;                // a plain (non-target) object with a collider, drawn over the targets
};

Piece picture(std::string name, Vec2 at, Vec2 size, bool shown = true) {
  return {std::move(name), at, size, false, {}, "stages/8/bed.svg", shown};
}
Piece target(int n, Vec2 at, Vec2 size, std::vector<std::string> standsFor = {}, std::string own = "") {
  return {"INPUT_BUTTON_EVENT_" + std::to_string(n), at, size, true, std::move(standsFor), std::move(own)};
}

nlohmann::json pieceJson(const Piece& p) {
  using J = nlohmann::json;
  J comps = J::array();
  if (!p.picture.empty())
    comps.push_back({{"type", "Sprite"}, {"picture", p.picture}, {"size", {p.size.x, p.size.y}}, {"order", p.hitArea ? 60 : 10}});
  if (p.target && p.picture.empty())
    comps.push_back({{"type", "Sprite"}, {"picture", kHitAreaPicture}, {"size", {p.size.x, p.size.y}}, {"order", 50}});
  if (p.target || p.hitArea) {
    J c = {{"type", "BoxCollider"}, {"size", {p.size.x, p.size.y}}};
    if (!p.standsFor.empty()) c["standsFor"] = p.standsFor;
    comps.push_back(c);
  }
  J j = {{"name", p.name}, {"position", {p.at.x, p.at.y, 0}}, {"components", comps}};
  if (!p.shown) j["active"] = false;
  return j;
}

// The centre page of a room made of pieces, on the play screen: what a finger finds there.
TargetView centrePage(const std::vector<Piece>& pieces) {
  RoomRules rules;
  for (const Piece& p : pieces)
    if (p.target) rules.targets.push_back({std::stoi(p.name.substr(19)), 0, {}, {}, true});
  CheckWorldOptions o = ruleRoomWorld(kRoomStage, rules);
  auto define = o.defineTemplates;
  o.defineTemplates = [define, pieces](World& w) {
    define(w);
    nlohmann::json t = ruleRoomTemplate(kRoomStage, RuleRoomCode::rules(w));
    nlohmann::json& obj = t["children"][0]["children"][0]["children"][0];
    obj["children"] = nlohmann::json::array();
    for (const Piece& p : pieces) obj["children"].push_back(pieceJson(p));
    w.templates().define(std::string(PlayCode::kStageTemplate) + std::to_string(kRoomStage), t);
  };
  CheckWorld world(o);
  EXPECT_EQ(world.enterPlay(kRoomStage), "");
  const TargetView all = captureTargets(world.world(), "stage 9");
  // Only the room's own targets: the play frame's buttons are the same in every room.
  TargetView v;
  v.where = all.where;
  std::vector<std::size_t> at(all.targets.size(), all.targets.size());
  for (std::size_t i = 0; i < all.targets.size(); ++i)
    if (all.targets[i].name.starts_with("INPUT_BUTTON_EVENT_")) {
      at[i] = v.targets.size();
      v.targets.push_back(all.targets[i]);
    }
  for (const TargetOverlap& ov : all.overlaps)
    if (at[ov.a] < all.targets.size() && at[ov.b] < all.targets.size()) v.overlaps.push_back({at[ov.a], at[ov.b], ov.box});
  return v;
}

std::vector<std::string> rules(const TargetView& v) {
  std::vector<std::string> out;
  for (const TargetFault& f : targetFaults(v)) out.push_back(f.target + " " + f.rule);
  return out;
}

const Vec2 kBed{5, 2};
const Vec2 kBedAt{0, -2};

TEST(Targets, EachTargetIsToldWithItsPictureTheShareItCoversAndWhatIsWrong) {
  struct Case {
    std::string name;
    std::vector<Piece> pieces;
    std::string picture;  // of target 0, the end of its scene path ("" none)
    std::string tie;
    double cover;
    std::vector<std::string> faults;
  };
  const std::vector<Case> cases = {
      {"a target over the whole bed covers all of it",
       {picture("bed", kBedAt, kBed), target(0, kBedAt, kBed, {"bed"})}, "obj/bed", "standsFor", 1.0, {}},
      {"a target over the bed's left third covers a third (the fault first found on stage 8)",
       {picture("bed", kBedAt, kBed), target(0, {-1.2f, -1.65f}, {2.6f, 1.3f}, {"bed"})}, "obj/bed", "standsFor", 0.338,
       {"INPUT_BUTTON_EVENT_0 cover"}},
      {"80 % is enough",
       {picture("bed", kBedAt, kBed), target(0, {-0.5f, -2}, {4, 2}, {"bed"})}, "obj/bed", "standsFor", 0.8, {}},
      {"the first picture of standsFor that is shown counts",
       {picture("bed_stand", {2, 0}, {1.6f, 4.4f}, false), picture("bed", kBedAt, kBed), target(0, kBedAt, kBed, {"bed_stand", "bed"})},
       "obj/bed", "standsFor", 1.0, {}},
      {"none of standsFor shown: the target stands for nothing a player sees",
       {picture("bed_stand", {2, 0}, {1.6f, 4.4f}, false), target(0, kBedAt, kBed, {"bed_stand"})}, "", "standsFor", 0,
       {"INPUT_BUTTON_EVENT_0 picture"}},
      {"a target that draws a picture of its own stands for itself",
       {target(0, {0, 0}, {2, 2}, {}, "ui/button.svg")}, "obj/INPUT_BUTTON_EVENT_0", "itself", 1.0, {}},
      {"a bare hit area with no tie stands for nothing",
       {picture("bed", kBedAt, kBed), target(0, kBedAt, kBed)}, "", "", 0, {"INPUT_BUTTON_EVENT_0 picture"}},
      {"47 dp on the short side is too small",
       {picture("bed", kBedAt, {1.175f, 2}), target(0, kBedAt, {1.175f, 2}, {"bed"})}, "obj/bed", "standsFor", 1.0,
       {"INPUT_BUTTON_EVENT_0 size"}},
      {"48 dp is enough", {picture("bed", kBedAt, {1.2f, 2}), target(0, kBedAt, {1.2f, 2}, {"bed"})}, "obj/bed", "standsFor", 1.0, {}},
      {"only the part of a picture in view counts: a bed half off the page",
       {picture("bed", {4.5f, -2}, {4, 2}), target(0, {3.5f, -2}, {2, 2}, {"bed"})}, "obj/bed", "standsFor", 1.0, {}},
      {"two targets that overlap are one fault",
       {picture("bed", kBedAt, kBed), target(0, kBedAt, kBed, {"bed"}), picture("cat", {2, -1.5f}, {1.4f, 1.2f}),
        target(1, {2, -1.5f}, {1.4f, 1.2f}, {"cat"})},
       "obj/bed", "standsFor", 1.0, {"INPUT_BUTTON_EVENT_0 overlap INPUT_BUTTON_EVENT_1"}},
      {"targets whose edges meet do not overlap",
       {picture("bed", kBedAt, kBed), target(0, kBedAt, kBed, {"bed"}), picture("cat", {0, -0.4f}, {1.4f, 1.2f}),
        target(1, {0, -0.4f}, {1.4f, 1.2f}, {"cat"})},
       "obj/bed", "standsFor", 1.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TargetView v = centrePage(c.pieces);
    ASSERT_FALSE(v.targets.empty());
    const TapTarget& t = v.targets[0];
    EXPECT_EQ(t.name, "INPUT_BUTTON_EVENT_0");
    if (c.picture.empty()) EXPECT_EQ(t.picture, "");
    else EXPECT_TRUE(t.picture.ends_with(c.picture)) << t.picture;
    EXPECT_EQ(t.tie, c.tie);
    EXPECT_NEAR(t.cover, c.cover, 0.005);
    EXPECT_THAT(rules(v), ElementsAreArray(c.faults));
  }
}

TEST(Targets, RectanglesAreScreenPixelsAndDpIsHalfAPixelAt720By1280) {
  const TargetView v = centrePage({picture("bed", kBedAt, kBed), target(0, {-1.2f, -1.65f}, {2.6f, 1.3f}, {"bed"})});
  ASSERT_EQ(v.targets.size(), 1u);
  // Centre x -1.2 is 264 px from the left, 2.6 units 208 px; y -1.65 is 772 px from the top.
  EXPECT_EQ(pxText(v.targets[0].box), "160,720 208x104");
  EXPECT_EQ(dpText(v.targets[0].box), "80,360 104x52");
  EXPECT_EQ(pxText(v.targets[0].pictureBox), "160,720 400x160");
}

TEST(Targets, ATargetUnderAPlainHitAreaIsNoLiveTarget) {
  Piece cover = picture("cover", {0, 0}, {3, 3});
  cover.hitArea = true;
  const TargetView v = centrePage({picture("bed", {0, 0}, {2, 2}), target(0, {0, 0}, {2, 2}, {"bed"}), cover});
  EXPECT_THAT(v.targets, IsEmpty());
}

TEST(TargetExceptions, TheTableNamesWhereTheTargetAndTheRuleAndSaysWhy) {
  struct Case {
    std::string text;
    std::string error;  // empty: read
  };
  const Case cases[] = {
      {"stage 8\tINPUT_BUTTON_EVENT_1\toverlap INPUT_BUTTON_EVENT_7\tthe cat lies on the bed\n", ""},
      {"# a comment\n\ntitle\tINPUT_BUTTON_PP\tsize\tthe policy link is a line of text\n", ""},
      {"stage 8\tINPUT_BUTTON_EVENT_1\tcover\n", "t.txt:1: expected WHERE<tab>TARGET<tab>RULE<tab>REASON"},
      {"stage 8\tINPUT_BUTTON_EVENT_1\tbig\twhy\n", "t.txt:1: the rule must be cover, size, picture or \"overlap OTHER\", got \"big\""},
      {"stage 8\tINPUT_BUTTON_EVENT_1\toverlap \twhy\n", "t.txt:1: the rule must be cover"},
      {"stage 8\tINPUT_BUTTON_EVENT_1\tcover\t\n", "t.txt:1: say why the target is meant so"},
      {"\tINPUT_BUTTON_EVENT_1\tcover\twhy\n", "t.txt:1: the where and the target must not be empty"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    auto read = readTargetExceptions(in, "t.txt");
    if (c.error.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::vector<TargetException>>(read)) << c.text;
      EXPECT_EQ(std::get<std::vector<TargetException>>(read).size(), 1u);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.text;
      EXPECT_THAT(std::get<std::string>(read), HasSubstr(c.error));
    }
  }
}

TEST(TargetExceptions, AnExceptionExcusesItsFaultAnOverlapFromEitherSideAndAStaleOneFails) {
  const TargetView v = centrePage({picture("bed", kBedAt, kBed), target(0, {-1.2f, -1.65f}, {2.6f, 1.3f}, {"bed"}),
                                   picture("cat", {2, -1.5f}, {1.4f, 1.2f}), target(1, {-1, -1.5f}, {1.4f, 1.2f}, {"cat"})});
  TargetAudit audit;
  audit.name = "stage 9";
  audit.wheres = {"stage 9"};
  audit.views = {v};
  ASSERT_THAT(rules(v), ElementsAre("INPUT_BUTTON_EVENT_0 cover", "INPUT_BUTTON_EVENT_1 cover",
                                    "INPUT_BUTTON_EVENT_0 overlap INPUT_BUTTON_EVENT_1"));
  // Nothing excused: three faults.
  EXPECT_EQ(targetViolations({audit}, {}).size(), 3u);
  const std::vector<TargetException> all = {
      {"stage 9", "INPUT_BUTTON_EVENT_0", "cover", "why", 1},
      {"stage 9", "INPUT_BUTTON_EVENT_1", "cover", "why", 2},
      {"stage 9", "INPUT_BUTTON_EVENT_1", "overlap INPUT_BUTTON_EVENT_0", "named from the other side", 3}};
  EXPECT_THAT(targetViolations({audit}, all), IsEmpty());
  // Another screen's exception is not this one's, and a line about a screen not read is no fault.
  auto elsewhere = all;
  elsewhere[0].where = "stage 8";
  EXPECT_THAT(targetViolations({audit}, elsewhere), ElementsAre(HasSubstr("INPUT_BUTTON_EVENT_0 (160,720 208x104 px) covers 33 %")));
  // A line no fault needs any more fails, naming its line.
  auto stale = all;
  stale.push_back({"stage 9", "INPUT_BUTTON_EVENT_5", "size", "once too small", 4});
  EXPECT_THAT(targetViolations({audit}, stale),
              ElementsAre("stage 9: the exception for INPUT_BUTTON_EVENT_5 (size, table line 4) is no longer needed: remove it from the table"));
}

}  // namespace
}  // namespace escape::testing
