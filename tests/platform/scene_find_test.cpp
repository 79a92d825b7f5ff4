// Finding scene objects by slash path, from the top level and below an object.
#include <gtest/gtest.h>

#include <string>

#include "test_world.h"

namespace escape {
namespace {

// System/{PlayCode, Hidden(inactive)/Deep}, Room/anim/base
struct FindTest : ::testing::Test {
  // Parents are created before their children because createObject takes the parent as an
  // argument. Hidden is switched off last, once Deep hangs below it.
  FindTest() {
    system = &w.world.createObject("System");
    playCode = &w.world.createObject("PlayCode", system);
    hidden = &w.world.createObject("Hidden", system);
    deep = &w.world.createObject("Deep", hidden);
    hidden->setActive(false);
    room = &w.world.createObject("Room");
    anim = &w.world.createObject("anim", room);
    base = &w.world.createObject("base", anim);
  }
  TestWorld w;
  GameObject *system, *playCode, *hidden, *deep, *room, *anim, *base;
};

TEST_F(FindTest, PathsFromTheTopLevel) {
  struct Case {
    std::string path;
    GameObject* expected;
  };
  // Names must match whole, so a mere prefix such as PlayCod finds nothing. Leading, trailing and
  // repeated slashes are skipped, and a path with no name left in it gives nullptr.
  const Case cases[] = {
      {"System", system},
      {"System/PlayCode", playCode},
      {"System/Hidden", hidden},
      {"System/Hidden/Deep", deep},  // below an inactive object
      {"Room/anim/base", base},
      {"/System/PlayCode", playCode},
      {"System/PlayCode/", playCode},
      {"System//Hidden///Deep", deep},
      {"System/Missing/Deep", nullptr},
      {"System/PlayCod", nullptr},
      {"PlayCode", nullptr},  // not a top-level object
      {"Nope", nullptr},
      {"", nullptr},
      {"/", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(w.world.find(c.path), c.expected) << "path \"" << c.path << "\"";
}

TEST_F(FindTest, PathsBelowAnObject) {
  struct Case {
    GameObject* from;
    std::string path;
    GameObject* expected;
  };
  // An empty path names the starting object itself, whereas the world answers nullptr to it. A
  // leading slash does not jump back to the top level: "/anim" from room is still room's own
  // child.
  const Case cases[] = {
      {system, "Hidden/Deep", deep},
      {hidden, "Deep", deep},
      {room, "anim/base", base},
      {room, "anim//base/", base},
      {room, "/anim", anim},
      {room, "base", nullptr},  // a grandchild is not a child
      {room, "anim/missing", nullptr},
      {anim, "", anim},
      {base, "anything", nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.from->find(c.path), c.expected) << "\"" << c.path << "\" below " << c.from->name();
}

TEST_F(FindTest, DestroyedObjectsAreNotFoundFromTheMomentTheyAreMarked) {
  GameObject& twin1 = w.world.createObject("twin", room);
  GameObject& twin2 = w.world.createObject("twin", room);
  GameObject& room2 = w.world.createObject("Room");
  GameObject& anim2 = w.world.createObject("anim", &room2);
  // Of two siblings with one name, the one created first is found.
  ASSERT_EQ(w.world.find("Room/twin"), &twin1);

  // No frame runs between these calls and the lookups below, so find itself has to pass over
  // marked objects.
  w.world.destroy(&twin1);
  w.world.destroy(hidden);
  EXPECT_EQ(w.world.find("Room/twin"), &twin2) << "the next object of that name is found instead";
  EXPECT_EQ(w.world.find("System/Hidden"), nullptr);
  EXPECT_EQ(w.world.find("System/Hidden/Deep"), nullptr) << "children go with their parent";
  EXPECT_EQ(system->find("Hidden"), nullptr);

  // Both top-level Rooms have an anim child. The search must skip the marked Room and descend into
  // the second, not stop at the first match and give nullptr.
  w.world.destroy(room);
  EXPECT_EQ(w.world.find("Room/anim"), &anim2) << "a destroyed top-level object hides no other of its name";

  // The answers must stay the same once a frame has run, and PlayCode must outlast its destroyed
  // sibling.
  w.frames(1);
  EXPECT_EQ(w.world.find("System/Hidden/Deep"), nullptr);
  EXPECT_EQ(w.world.find("Room"), &room2);
  EXPECT_EQ(w.world.find("System/PlayCode"), playCode);
}

}  // namespace
}  // namespace escape
