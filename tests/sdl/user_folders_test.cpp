#include "sdl/user_folders.h"

#include <gtest/gtest.h>

#include <map>

namespace escape {
namespace {

TEST(UserFolders, FollowTheXdgVariablesThenTheHome) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string cache, data;
  } cases[] = {
      {"both variables", {{"XDG_CACHE_HOME", "/c"}, {"XDG_DATA_HOME", "/d/"}, {"HOME", "/home/p"}}, "/c/escape", "/d/escape"},
      {"home only", {{"HOME", "/home/p"}}, "/home/p/.cache/escape", "/home/p/.local/share/escape"},
      {"empty and relative variables are ignored",
       {{"XDG_CACHE_HOME", ""}, {"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/p"}},
       "/home/p/.cache/escape",
       "/home/p/.local/share/escape"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnvLookup env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(userCacheFolder(env), c.cache);
    EXPECT_EQ(userDataFolder(env), c.data);
  }
}

TEST(UserFolders, WithNoHomeTheTemporaryFolderStandsIn) {
  EnvLookup none = [](const char*) -> const char* { return nullptr; };
  const std::string cache = userCacheFolder(none);
  EXPECT_EQ(cache.front(), '/');
  EXPECT_EQ(cache.substr(cache.size() - 7), "/escape");
}

}  // namespace
}  // namespace escape
