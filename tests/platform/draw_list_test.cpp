// The frame's draw list: what is live and visible, in draw order, then depth (far first), then
// tree order, with sprite rectangles in screen pixels through the main camera.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "test_world.h"

namespace escape {
namespace {

using ::testing::ElementsAre;

// Builds small scenes in a test world, runs a frame and compares the draw list with what the scene
// should give. The fixture's world already has a main camera, so its tests only add sprites and
// read back their pictures in order. Tests that need other conditions make worlds of their own: a
// fresh one for each rectangle case, one with no camera and one with the draw list switched off. A
// frame always runs between changing a scene and reading its list.
struct DrawListTest : ::testing::Test {
  DrawListTest() {
    GameObject& cam = w.world.createObject("Main Camera");
    // The sprites placed through sprite() lie between z = -5 and z = 5, so from z = -10 they are
    // all in front of the camera, and a larger z is farther away.
    cam.setLocalPosition({0, 0, -10});
    cam.add<Camera>();
  }
  // A sprite showing "<name>.svg" on a new object at (x, y, z).
  Sprite& sprite(const std::string& name, Vec3 at, int order = 0, GameObject* parent = nullptr) {
    GameObject& o = w.world.createObject(name, parent);
    o.setLocalPosition(at);
    Sprite& s = o.add<Sprite>();
    s.picture = name + ".svg";
    s.order = order;
    return s;
  }
  // Runs a frame first, so whatever the test changed since the last call is in the list it reads;
  // a second call in the same test sees the scene as it is then.
  std::vector<std::string> pictures() {
    w.frames(1);
    std::vector<std::string> out;
    for (const auto& it : w.world.drawList().items) out.push_back(it.picture);
    return out;
  }
  TestWorld w;
};

TEST_F(DrawListTest, ItemsComeInDrawOrderThenFarToNearThenTreeOrder) {
  Sprite& a = sprite("a", {0, 0, 0});
  // Tree order is depth first: the child hangs under a, so at equal order and depth it comes
  // before d, a root made later.
  sprite("child", {0, 0, 0}, 0, &a.object());
  sprite("b", {0, 0, 5}, 1);    // far, but a higher draw order
  sprite("c", {0, 0, 2});       // farther than a
  sprite("d", {0, 0, 0});       // level with a, later in the tree
  sprite("e", {0, 0, -5}, -1);  // near, but the lowest draw order
  EXPECT_THAT(pictures(), ElementsAre("e.svg", "c.svg", "a.svg", "child.svg", "d.svg", "b.svg"));
}

TEST_F(DrawListTest, OnlyWhatIsLiveAndVisibleIsDrawn) {
  sprite("shown", {0, 0, 0});
  sprite("hidden", {0, 0, 0}).object().setActive(false);
  Sprite& parent = sprite("parent", {0, 0, 0});
  sprite("underHidden", {0, 0, 0}, 0, &parent.object());
  // Only the parent is switched off; underHidden stays active itself and must vanish because of
  // the object above it.
  parent.object().setActive(false);
  sprite("disabled", {0, 0, 0}).setEnabled(false);
  sprite("clear", {0, 0, 0}).color.a = 0;
  sprite("nothing", {0, 0, 0}).picture.clear();
  Sprite& gone = sprite("gone", {0, 0, 0});
  w.world.destroy(&gone.object());
  EXPECT_THAT(pictures(), ElementsAre("shown.svg"));

  // Showing the parent again brings back both pictures, since the child's own active state was
  // never touched. The five others stay out.
  parent.object().setActive(true);
  EXPECT_THAT(pictures(), ElementsAre("shown.svg", "parent.svg", "underHidden.svg"));
}

TEST_F(DrawListTest, SpriteRectanglesAreScreenPixels) {
  struct Case {
    std::string name;
    Vec3 parentScale, position;
    Vec2 size, pivot;
    float scaleX;
    Rect rect;
    bool flipX;
  };
  // The rectangles follow from a 720 x 1280 view whose centre is pixel (360, 640), at 80 pixels a
  // unit, with y growing downwards. "moved and wide": the centre goes to 360 + 80 = 440 and 640 -
  // 160 = 480, and a size of 160 x 80 puts the top left corner at (360, 440).
  const Case cases[] = {
      {"one unit at the centre", {1, 1, 1}, {0, 0, 0}, {1, 1}, {0.5f, 0.5f}, 1, {320, 600, 80, 80}, false},
      {"moved and wide", {1, 1, 1}, {1, 2, 0}, {2, 1}, {0.5f, 0.5f}, 1, {360, 440, 160, 80}, false},
      {"pivot at the lower left", {1, 1, 1}, {0, 0, 0}, {1, 1}, {0, 0}, 1, {360, 560, 80, 80}, false},
      {"under a parent of scale 2", {2, 2, 1}, {1, 0, 0}, {1, 1}, {0.5f, 0.5f}, 1, {440, 560, 160, 160}, false},
      {"mirrored about its centre", {1, 1, 1}, {0, 0, 0}, {1, 1}, {0.5f, 0.5f}, -1, {320, 600, 80, 80}, true},
      {"mirrored about its left edge", {1, 1, 1}, {0, 0, 0}, {1, 1}, {0, 0}, -1, {280, 560, 80, 80}, true},
  };
  for (const auto& c : cases) {
    TestWorld t;
    t.world.createObject("Main Camera").add<Camera>();
    GameObject& parent = t.world.createObject("parent");
    parent.setLocalScale(c.parentScale);
    GameObject& o = t.world.createObject("pic", &parent);
    o.setLocalPosition(c.position);
    // A negative x scale is what mirrors. The rectangle keeps a positive width and flipX carries
    // the mirroring; with the pivot at the left edge the picture swings over to cover 280 to 360
    // instead of 360 to 440.
    o.setLocalScale({c.scaleX, 1, 1});
    Sprite& s = o.add<Sprite>();
    s.picture = "p.svg";
    s.size = c.size;
    s.pivot = c.pivot;
    s.color = {1, 0.5f, 0, 1};
    t.frames(1);
    // Must stop the test on failure, because the next line takes item 0.
    ASSERT_EQ(t.world.drawList().items.size(), 1u) << c.name;
    const DrawItem& it = t.world.drawList().items[0];
    EXPECT_NEAR(it.rect.x, c.rect.x, 1e-3) << c.name;
    EXPECT_NEAR(it.rect.y, c.rect.y, 1e-3) << c.name;
    EXPECT_NEAR(it.rect.w, c.rect.w, 1e-3) << c.name;
    EXPECT_NEAR(it.rect.h, c.rect.h, 1e-3) << c.name;
    EXPECT_EQ(it.flipX, c.flipX) << c.name;
    EXPECT_EQ(it.object, o.id()) << c.name;
    EXPECT_EQ(it.color, (Color{1, 0.5f, 0, 1})) << c.name;
    EXPECT_EQ(it.kind, DrawItem::Kind::Sprite) << c.name;
  }
}

TEST_F(DrawListTest, ASpritesBorderFromItsTemplateReachesItsItem) {
  ASSERT_NE(w.world.instantiate("Prefabs/Parts/bordered"), nullptr);
  w.frames(1);
  // Keyed by picture, so the checks do not depend on the order of the items.
  std::map<std::string, SliceBorder> borders;
  for (const auto& it : w.world.drawList().items) borders[it.picture] = it.border;
  EXPECT_EQ(borders["plain.svg"], SliceBorder{}) << "no border: stretched whole";
  EXPECT_FALSE(borders["plain.svg"].any());
  EXPECT_EQ(borders["even.svg"], (SliceBorder{12, 12, 12, 12})) << "one number for every edge";
  EXPECT_EQ(borders["sides.svg"], (SliceBorder{1, 2, 3, 4.5f})) << "left, top, right, bottom";
}

TEST(DrawListNoCamera, WithoutACameraNothingIsDrawn) {
  TestWorld t;
  t.world.createObject("pic").add<Sprite>().picture = "p.svg";
  t.frames(1);
  EXPECT_TRUE(t.world.drawList().items.empty());
  // The viewport is filled in even when there is no camera to draw through.
  EXPECT_EQ(t.world.drawList().viewport, (Rect{0, 0, 720, 1280}));
}

TEST(DrawListOff, AWorldThatShowsNothingBuildsNoDrawList) {
  Journal journal;
  OfflineServices services(journal);
  World world(WorldConfig{.assetsDir = fixtureAssets(), .strict = true, .drawList = false}, services.bundle());
  GameObject& cam = world.createObject("Main Camera");
  // With a camera and a sprite that would otherwise be drawn, the empty list can only come from
  // drawList = false.
  cam.add<Camera>();
  world.createObject("a").add<Sprite>().picture = "a.svg";
  world.frame(kFrameDt);
  EXPECT_TRUE(world.drawList().items.empty());
}

}  // namespace
}  // namespace escape
