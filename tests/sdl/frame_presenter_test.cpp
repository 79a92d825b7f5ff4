/*
 * Checks that a frame equal to the last one shown costs neither a draw nor a present. A counting
 * target takes the place of the window, so the tests compare its counts with what show returned.
 * The compared frame holds the draw list, the ads, the output size and the note; a change in one
 * of these, or a call to invalidate, makes the next show draw again.
 */
#include "sdl/frame_presenter.h"

#include <gtest/gtest.h>

namespace escape {
namespace {

// Counts what the presenter asks of the window.
struct CountingTarget : FrameTarget {
  int draws = 0, presents = 0;
  FrameContent lastDrawn;
  void draw(const FrameContent& f) override {
    ++draws;
    lastDrawn = f;
  }
  void present() override { ++presents; }
};

// The edits further down rely on this order: items[0] is the sprite, items[1] the text.
DrawList someList() {
  DrawList list;
  list.viewport = {0, 0, 450, 800};
  DrawItem sprite;
  sprite.picture = "a.svg";
  sprite.rect = {10, 10, 50, 50};
  list.items.push_back(sprite);
  DrawItem text;
  text.kind = DrawItem::Kind::Text;
  text.text = "読み込み中…";
  text.fontPx = 24;
  list.items.push_back(text);
  return list;
}

TEST(FramePresenter, AnUnchangedFrameDrawsAndPresentsNothing) {
  CountingTarget target;
  FramePresenter presenter(target);
  const DrawList list = someList();
  EXPECT_TRUE(presenter.show(list, {}, 450, 800));
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(presenter.show(list, {}, 450, 800));
  EXPECT_EQ(target.draws, 1);
  EXPECT_EQ(target.presents, 1);
  EXPECT_EQ(presenter.shown(), 1);
}

TEST(FramePresenter, AnyChangeThatShowsDrawsOnce) {
  const DrawList base = someList();
  const AdOnScreen banner{1, "banner", {40, 740, 370, 60}};
  struct Case {
    const char* what;
    DrawList list;
    std::vector<AdOnScreen> ads;
    int w = 450, h = 800;
    NoteOnScreen note;
  };
  std::vector<Case> cases;
  // Each case starts as a copy of base at 450 x 800 with no ads and no note, so the edit is all
  // that sets it apart from the frame shown before it.
  auto changed = [&](const char* what, auto edit) {
    Case c{what, base, {}};
    edit(c);
    cases.push_back(std::move(c));
  };
  changed("a sprite moved", [](Case& c) { c.list.items[0].rect.x += 1; });
  changed("a tint changed", [](Case& c) { c.list.items[0].color.a = 0.5f; });
  changed("a text changed", [](Case& c) { c.list.items[1].text = "完了"; });
  changed("an item went", [](Case& c) { c.list.items.pop_back(); });
  changed("the viewport changed", [](Case& c) { c.list.viewport = {0, 100, 450, 600}; });
  changed("the clear colour changed", [](Case& c) { c.list.clearColor = {1, 0, 0, 1}; });
  changed("the window was resized", [](Case& c) { c.w = 600; });
  changed("a banner came up", [&](Case& c) { c.ads = {banner}; });
  changed("the banner moved", [&](Case& c) {
    c.ads = {banner};
    c.ads[0].rect.y = 700;
  });
  changed("a note came up", [](Case& c) { c.note = {"画像を保存しました", 0.5f}; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CountingTarget target;
    FramePresenter presenter(target);
    // Taking the banner away is a change too, hence two draws. It also leaves the plain base frame
    // as the one the case is compared with.
    presenter.show(base, {banner}, 450, 800);
    presenter.show(base, {}, 450, 800);
    ASSERT_EQ(target.draws, 2);
    EXPECT_TRUE(presenter.show(c.list, c.ads, c.w, c.h, c.note));
    // The same frame again must not draw, so the total stays at 3: two from the setup, one from
    // the change.
    EXPECT_FALSE(presenter.show(c.list, c.ads, c.w, c.h, c.note));
    EXPECT_EQ(target.draws, 3);
    EXPECT_EQ(target.presents, 3);
    EXPECT_EQ(target.lastDrawn.drawList, c.list);
    EXPECT_EQ(target.lastDrawn.outputWidth, c.w);
    EXPECT_EQ(target.lastDrawn.note, c.note);
  }
}

TEST(FramePresenter, InvalidateDrawsTheSameFrameAgain) {
  CountingTarget target;
  FramePresenter presenter(target);
  const DrawList list = someList();
  presenter.show(list, {}, 450, 800);
  // Forces one draw only: the second show after it is skipped again.
  presenter.invalidate();  // the window was exposed
  EXPECT_TRUE(presenter.show(list, {}, 450, 800));
  EXPECT_FALSE(presenter.show(list, {}, 450, 800));
  EXPECT_EQ(target.draws, 2);
}

}  // namespace
}  // namespace escape
