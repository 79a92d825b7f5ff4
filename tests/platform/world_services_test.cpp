// A world takes its services whole: a bundle that lacks one is refused naming it; the progress
// store alone may follow the world (it reports into the world's log), but no scene starts
// without it.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/template_cache.h"
#include "test_world.h"

namespace escape {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The message of the error that making a world over services throws, or "" when none is thrown.
std::string refusal(const Services& services) {
  try {
    World world(WorldConfig{}, services);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

TEST(WorldServices, ABundleThatLacksAServiceIsRefusedNamingIt) {
  struct Case {
    std::vector<std::string> lacks;
    std::function<void(Services&)> unset;
  };
  const Case cases[] = {
      {{"journal"}, [](Services& s) { s.journal = nullptr; }},
      {{"http"}, [](Services& s) { s.http = nullptr; }},
      {{"audio"}, [](Services& s) { s.audio = nullptr; }},
      {{"app"}, [](Services& s) { s.app = nullptr; }},
      {{"ads"}, [](Services& s) { s.ads = nullptr; }},
      {{"analytics"}, [](Services& s) { s.analytics = nullptr; }},
      {{"remoteSettings"}, [](Services& s) { s.remoteSettings = nullptr; }},
      {{"notifications"}, [](Services& s) { s.notifications = nullptr; }},
      {{"share"}, [](Services& s) { s.share = nullptr; }},
      {{"dateTime"}, [](Services& s) { s.dateTime = nullptr; }},
      {{"http", "share"},
       [](Services& s) {
         s.http = nullptr;
         s.share = nullptr;
       }},
  };
  Journal journal;
  OfflineServices standIns(journal);
  ASSERT_EQ(refusal(standIns.bundle()), "") << "the stand-ins are a whole bundle";
  for (const Case& c : cases) {
    Services s = standIns.bundle();
    c.unset(s);
    const std::string said = refusal(s);
    for (const std::string& name : c.lacks) EXPECT_THAT(said, HasSubstr(name));
    EXPECT_THAT(said, Not(HasSubstr("store")));
  }
}

TEST(WorldServices, TheStoreMayFollowTheWorldButNoSceneStartsWithoutIt) {
  Journal journal;
  OfflineServices standIns(journal);
  Services s = standIns.bundle();
  s.store = nullptr;
  World world(WorldConfig{.strict = false}, s);
  world.templates().define("scene", nlohmann::json{{"objects", nlohmann::json::array({{{"name", "System"}}})}}, true);
  EXPECT_FALSE(world.loadScene("scene"));
  ASSERT_EQ(world.faults().size(), 1u);
  EXPECT_THAT(world.faults()[0], HasSubstr("store"));
  EXPECT_EQ(world.find("System"), nullptr);

  world.setStore(&standIns.store);
  EXPECT_TRUE(world.loadScene("scene"));
  EXPECT_NE(world.find("System"), nullptr);
}

}  // namespace
}  // namespace escape
