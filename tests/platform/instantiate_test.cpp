// Building templates: parsed once per world, nested instances with overrides, when the creation
// and start-up steps run, and bad content reported as one fault that names where it is.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/text_label.h"
#include "test_world.h"

namespace escape {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds objects from JSON templates and checks the resulting tree, the order of their start-up
// steps and the faults that bad templates raise. Probe writes each step it goes through to the
// Events state of its own world, so a test reads the order of calls back as a list of strings.
// Component types have to be registered with a world before a template that names them is built;
// the fixture does this for its world, and a test that makes another world registers what it needs
// again. Creation steps run inside the call that builds or shows an object, while start steps need
// a frame.
struct Events {
  std::vector<std::string> list;
};

// Records its steps as "<object>:<step>" in the world's Events.
class Probe : public Component {
 public:
  void load(Fields& f) override {
    // The base class reads its own fields first; the two below are Probe's additions.
    Component::load(f);
    tag = f.getString("tag", "");
    // Reading it as an integer is what makes the wrong_kind template fail with "field 'level':
    // expected an integer"; a template without the field gets 0.
    level = f.getInt("level", 0);
  }
  void awake() override { note("awake"); }
  void start() override { note("start"); }
  void onDestroy() override { note("onDestroy"); }
  // The list belongs to the world and not to the probe, so the steps of all probes in one world
  // fall into one sequence.
  void note(const char* step) { world().state<Events>().list.push_back(object().name() + ":" + step); }
  std::string tag;
  int level = 0;
};

// Builds Prefabs/Parts/cell under its own object in its first update.
class Spawner : public Component {
 public:
  void update() override {
    if (done) return;
    // Set before building, so later updates build nothing. Without it the second frame would add
    // another cell and its awake would show up in the list.
    done = true;
    world().instantiate("Prefabs/Parts/cell", &object());
  }
  bool done = false;
};

struct InstantiateTest : ::testing::Test {
  InstantiateTest() {
    w.world.registry().add<Probe>("Probe");
    w.world.registry().add<Spawner>("Spawner");
  }
  // A reference to the very list the probes write to, so clearing it starts a new record for the
  // steps that follow.
  std::vector<std::string>& events() { return w.world.state<Events>().list; }
  TestWorld w;
};

TEST_F(InstantiateTest, ATemplateIsParsedOncePerWorld) {
  TempDir dir;
  dir.write("Prefabs/once.json", R"({"name": "first"})");
  TestWorld first(dir.path());
  GameObject* a = first.world.instantiate("Prefabs/once");
  ASSERT_NE(a, nullptr);
  // The file changes between two builds in the same world, so the name of the second instance
  // tells whether the file was read again.
  dir.write("Prefabs/once.json", R"({"name": "second"})");
  GameObject* b = first.world.instantiate("Prefabs/once");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->name(), "first") << "the second instance comes from the cached parse, not the changed file";
  EXPECT_EQ(first.world.templates().size(), 1u);

  TestWorld other(dir.path());
  EXPECT_EQ(other.world.instantiate("Prefabs/once")->name(), "second") << "each world keeps its own cache";
}

TEST_F(InstantiateTest, NestedInstancesTakeTheirOverrides) {
  GameObject* board = w.world.instantiate("Prefabs/Parts/board");
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->childCount(), 3u);
  EXPECT_EQ(w.world.templates().size(), 2u) << "board and cell, the cell parsed once for three instances";

  struct Case {
    std::string name;
    bool active;
    Vec3 position, scale;
  };
  const Case cases[] = {
      {"cell_1", true, {1, 2, 3}, {1, 1, 1}},
      {"cell_2", false, {0, 0, 0}, {2, 2, 1}},
      {"cell", true, {0, 0, 0}, {1, 1, 1}},  // no overrides: the template's own name
  };
  // Children are taken by index, so the cases must stand in the order in which the board holds its
  // cells.
  for (std::size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    GameObject* cell = board->child(i);
    EXPECT_EQ(cell->name(), c.name);
    EXPECT_EQ(cell->activeSelf(), c.active) << c.name;
    EXPECT_EQ(cell->localPosition(), c.position) << c.name;
    EXPECT_EQ(cell->localScale(), c.scale) << c.name;
    ASSERT_NE(cell->get<Probe>(), nullptr) << c.name;
    EXPECT_EQ(cell->get<Probe>()->tag, "cell");
    GameObject* label = cell->find("label");
    ASSERT_NE(label, nullptr) << c.name;
    ASSERT_NE(label->get<TextLabel>(), nullptr);
    EXPECT_EQ(label->get<TextLabel>()->text, "?");
    EXPECT_EQ(label->localPosition(), (Vec3{0, -0.5f, 0}));
  }
  // The path leads through cell_2, which is inactive: a lookup by path does not skip hidden
  // objects.
  EXPECT_EQ(w.world.find("board/cell_2/label"), board->child(1)->child(0));
}

TEST_F(InstantiateTest, CreationStepsRunAtOnceWhenActiveAndStartInTheNextFrame) {
  // No frame has run yet, so the awake steps recorded here happened inside instantiate, the
  // parent's before its children's.
  w.world.instantiate("Prefabs/Parts/board");
  EXPECT_THAT(events(), ElementsAre("board:awake", "cell_1:awake", "cell:awake"))
      << "cell_2 is inactive: its creation step waits";
  events().clear();

  w.frames(1);
  EXPECT_THAT(events(), ElementsAre("board:start", "cell_1:start", "cell:start"));
  events().clear();

  // Showing the object runs its awake within setActive; its start still waits for a frame. The
  // list is not cleared in between, so the last check sees both steps.
  w.world.find("board/cell_2")->setActive(true);
  EXPECT_THAT(events(), ElementsAre("cell_2:awake"));
  w.frames(1);
  EXPECT_THAT(events(), ElementsAre("cell_2:awake", "cell_2:start"));
}

TEST_F(InstantiateTest, AnInactiveTemplateOrParentDefersEveryStepUntilShown) {
  GameObject* hidden = w.world.instantiate("Prefabs/Parts/hidden");
  ASSERT_NE(hidden, nullptr);
  GameObject& shelf = w.world.createObject("shelf");
  shelf.setActive(false);
  // The cell is active itself, and only the shelf above it is hidden. This is the other way to be
  // deferred, next to the hidden template whose own root is inactive.
  GameObject* cell = w.world.instantiate("Prefabs/Parts/cell", &shelf);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->parent(), &shelf);
  w.frames(3);
  EXPECT_TRUE(events().empty());

  // The order of these two calls sets the order of the awake steps: hidden and the inner object
  // below it, then the cell on the shelf. The start steps follow in the same order.
  hidden->setActive(true);
  shelf.setActive(true);
  EXPECT_THAT(events(), ElementsAre("hidden:awake", "inner:awake", "cell:awake"));
  w.frames(1);
  EXPECT_THAT(events(), ElementsAre("hidden:awake", "inner:awake", "cell:awake", "hidden:start", "inner:start",
                                    "cell:start"));
}

TEST_F(InstantiateTest, AnObjectBuiltDuringAFrameStartsInTheNextOne) {
  // The host carries no Probe, so every entry in the list comes from the cell it builds.
  GameObject& host = w.world.createObject("host");
  host.add<Spawner>();
  w.frames(1);
  EXPECT_THAT(events(), ElementsAre("cell:awake")) << "built in frame 1's update";
  w.frames(1);
  EXPECT_THAT(events(), ElementsAre("cell:awake", "cell:start"));
}

// Bad content: one fault whose text names the file, the tree path and the field; whatever was
// built is taken back (its creation steps never ran) and is gone after the frame.
TEST_F(InstantiateTest, BadContentIsOneFaultNamingWhereItIsAndLeavesNothingBuilt) {
  const std::string dir = fixtureAssets() + "/Prefabs/Bad/";
  struct Case {
    std::string resource;
    // Each of these must occur in the fault's text. nested_missing asks for two files, the one
    // whose slot names the template and the one that cannot be read.
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {"Prefabs/Bad/missing", {dir + "missing.json: cannot read the file"}},
      {"Prefabs/Bad/bad_json", {dir + "bad_json.json: not valid JSON", "line 4"}},
      {"Prefabs/Bad/unknown_type", {dir + "unknown_type.json: root/child: field 'type'", "'Frobnicator'"}},
      {"Prefabs/Bad/wrong_kind",
       {dir + "wrong_kind.json: root/child/grandchild: Probe: field 'level': expected an integer"}},
      {"Prefabs/Bad/unknown_field", {dir + "unknown_field.json: root/child: Sprite: field 'pictur': unknown field"}},
      {"Prefabs/Bad/node_unknown_field", {dir + "node_unknown_field.json: root/child: field 'activ': unknown field"}},
      {"Prefabs/Bad/node_wrong_kind", {dir + "node_wrong_kind.json: root/child: field 'position': expected an array"}},
      {"Prefabs/Bad/self_nest", {dir + "self_nest.json: root/again: field 'template'", "contains itself"}},
      {"Prefabs/Bad/nested_missing",
       {dir + "nested_missing.json: root/slot: field 'template'", dir + "nowhere.json: cannot read the file"}},
      {"Prefabs/Bad/sprite_border",
       {dir + "sprite_border.json: root/child: Sprite: field 'border': expected sizes of 0 or more"}},
      {"Prefabs/Bad/sprite_border_count",
       {dir + "sprite_border_count.json: root/child: Sprite: field 'border': expected an array of 4 numbers"}},
      {"Prefabs/Bad/camera_viewport", {dir + "camera_viewport.json: root/cam: Camera: field 'viewport'"}},
      {"Prefabs/Bad/clip_property", {dir + "clip_property.json: root/player: AnimationPlayer: field 'clips'",
                                     "field 'property'"}},
  };
  for (const auto& c : cases) {
    // A new world for each case keeps the counts below exact: one fault, one root object and no
    // recorded step can only be about this template.
    TestWorld t;
    // The fixture's registrations belong to another world. Without this line wrong_kind would stop
    // at an unknown type before its field was looked at.
    t.world.registry().add<Probe>("Probe");
    GameObject& parent = t.world.createObject("parent");
    std::string text = faultOf([&] { t.world.instantiate(c.resource, &parent); });
    for (const auto& s : c.says) EXPECT_THAT(text, HasSubstr(s)) << c.resource;
    EXPECT_EQ(t.world.faults().size(), 1u) << c.resource;
    // Checked before any frame: the object must be out of reach of a lookup at once, while the
    // child count is checked only after the frame that finishes the removal.
    EXPECT_EQ(parent.find("root"), nullptr) << c.resource << ": a half-built object must not be found";
    t.frames(1);
    EXPECT_EQ(parent.childCount(), 0u) << c.resource << ": nothing half built stays in the tree";
    // The one root left is the parent made above.
    EXPECT_EQ(t.world.rootCount(), 1u) << c.resource;
    EXPECT_TRUE(t.world.state<Events>().list.empty()) << c.resource << ": no step of a half-built object runs";
  }
}

TEST(InstantiateLenient, OutsideTestsABadTemplateIsLoggedAndGivesNothing) {
  Journal journal;
  OfflineServices services(journal);
  // strict is not set, unlike in the world built by hand for the draw list test. A bad template
  // then gives a null pointer, and the fault can be read from faults() and, after "error: ", from
  // the log.
  World world(WorldConfig{.assetsDir = fixtureAssets()}, services.bundle());
  EXPECT_EQ(world.instantiate("Prefabs/Bad/missing"), nullptr);
  ASSERT_EQ(world.faults().size(), 1u);
  EXPECT_TRUE(world.log().contains("error: " + world.faults()[0]));
  world.frame(kFrameDt);
  EXPECT_EQ(world.rootCount(), 0u);
}

}  // namespace
}  // namespace escape
