// The camera's fixed aspect, outlined texts and pinned text draw order.
#include <gtest/gtest.h>

#include "game_world.h"
#include "glue/fix_aspect_for_3d_camera.h"
#include "glue/outline_text.h"
#include "glue/set_text_mesh_sorting_order.h"
#include "platform/text_label.h"

namespace escape::testing {
namespace {

// The expected values follow from a 9:16 picture centred on the screen. At 900x1200 the picture is
// 675 wide, 675 / 900 = 0.75, leaving 0.125 on each side. At 900x2100 it is 1600 high, 1600 / 2100
// = 0.7619, leaving 0.119 above and below.
TEST(FixAspect, ViewportForScreensOfSeveralShapes) {
  struct Case {
    int w, h;
    Rect viewport;
  } cases[] = {
      {720, 1280, {0, 0, 1, 1}},
      {900, 1200, {0.125f, 0, 0.75f, 1}},            // 3:4: bars at the sides
      {900, 2100, {0, 0.11904762f, 1, 0.7619048f}},  // 9:21: bars above and below
  };
  for (const auto& c : cases) {
    GameWorld g;
    g.world->setScreenSize(c.w, c.h);
    g.frame();  // the screen size changed: the viewport follows
    const Rect v = g.world->mainCamera()->viewport;
    EXPECT_NEAR(v.x, c.viewport.x, 1e-5) << c.w << "x" << c.h;
    EXPECT_NEAR(v.y, c.viewport.y, 1e-5) << c.w << "x" << c.h;
    EXPECT_NEAR(v.w, c.viewport.w, 1e-5) << c.w << "x" << c.h;
    EXPECT_NEAR(v.h, c.viewport.h, 1e-5) << c.w << "x" << c.h;
  }
}

// Changes its text in its per-frame step, before the outline's end-of-frame step.
struct Retitle : Component {
  // The frame number makes the text differ on each frame, so a copy that lags one frame behind is
  // caught.
  void update() override { object().get<TextLabel>()->text = "フレーム" + std::to_string(world().clock().frameCount); }
};

TEST(Outline, FourCopiesFollowTheTextInTheSameFrame) {
  GameWorld g;
  GameObject& o = g.world->createObject("title");
  auto& label = o.add<TextLabel>();
  label.text = "脱出";
  label.order = 7;
  label.fontSize = 0.8f;
  auto& outline = o.add<OutlineText>();
  outline.size = 0.05f;
  o.add<Retitle>();
  g.frame();
  ASSERT_EQ(outline.textMeshes.size(), 4u);
  // The outline replaces the label's own order, 7 above, with 0.
  EXPECT_EQ(label.order, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    TextLabel& copy = *outline.textMeshes[i];
    EXPECT_EQ(copy.text, "フレーム1");
    EXPECT_FLOAT_EQ(copy.fontSize, 0.8f);
    EXPECT_EQ(copy.color, (Color{0, 0, 0, 1}));
    // Each copy is moved from the label by its fixed direction times the outline's size, here
    // 0.05.
    EXPECT_EQ(copy.object().localPosition(), OutlineText::fontPositions[i] * 0.05f);
    EXPECT_EQ(copy.object().parent(), &o);
  }
  g.frame();
  EXPECT_EQ(outline.textMeshes[3]->text, "フレーム2");
}

TEST(Outline, AuthoredCopiesAreUsedInsteadOfNewOnes) {
  GameWorld g;
  GameObject& o = g.world->createObject("label");
  o.add<TextLabel>().text = "a";
  // The copies have to be children before the first frame, when the outline looks for them.
  for (int i = 0; i < 4; ++i) g.world->createObject("copy" + std::to_string(i), &o).add<TextLabel>();
  auto& outline = o.add<OutlineText>();
  g.frame();
  // Still four children: the outline took the authored ones, in child order, and added none.
  EXPECT_EQ(o.childCount(), 4u);
  ASSERT_EQ(outline.textMeshes.size(), 4u);
  EXPECT_EQ(outline.textMeshes[0], o.child(0)->get<TextLabel>());
  EXPECT_EQ(outline.textMeshes[0]->text, "a");
}

TEST(SortingOrder, PinsTheTextsDrawOrderEveryFrame) {
  GameWorld g;
  GameObject& o = g.world->createObject("label");
  auto& label = o.add<TextLabel>();
  auto& pin = o.add<setTextMeshSortingOrder>();
  pin.SortingOrder = 12;
  g.frame();
  EXPECT_EQ(label.order, 12);
  // Another writer changes the order between frames; the next frame must put 12 back, so setting
  // it once at start-up would not be enough.
  label.order = 3;
  g.frame();
  EXPECT_EQ(label.order, 12);
}

}  // namespace
}  // namespace escape::testing
