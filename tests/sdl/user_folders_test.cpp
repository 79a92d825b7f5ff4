/*
 * Checks where the cache, data and pictures folders land for a given environment. The functions
 * get their variables through an EnvLookup, so the tests answer from a map and the real
 * environment plays no part. For pictures the files matter too: the tests build a home, a
 * user-dirs.dirs and system defaults in a temporary folder, then compare the full path that comes
 * back.
 */
#include "sdl/user_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "sdl_test_support.h"

namespace escape {
namespace {

// A variable counts only when it holds an absolute path; otherwise the folder under HOME is used,
// as the third case shows with an empty and a relative value. The slash at the end of "/d/" must
// not be doubled: the result is "/d/escape".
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
    // Returns nullptr for an unset variable, which is not the same as one set to "". The pointers
    // lead into the case's map, so they hold for as long as the case does.
    EnvLookup env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(userCacheFolder(env), c.cache);
    EXPECT_EQ(userDataFolder(env), c.data);
  }
}

// The temporary folder differs between machines, so only the shape is checked: an absolute path
// and, for the cache, the seven characters "/escape" at its end.
TEST(UserFolders, WithNoHomeTheTemporaryFolderStandsIn) {
  EnvLookup none = [](const char*) -> const char* { return nullptr; };
  const std::string cache = userCacheFolder(none);
  EXPECT_EQ(cache.front(), '/');
  EXPECT_EQ(cache.substr(cache.size() - 7), "/escape");
  EXPECT_EQ(userPicturesFolder(none).front(), '/');
}

// A pictures line is taken only when it is whole, not commented out, and starts at $HOME or at the
// root; the folder must also exist. In the other cases the home itself is the answer. Where a file
// has two such lines, the later one wins, so "Gone" followed by "Bilder" gives Bilder.
TEST(UserFolders, PicturesGoWhereUserDirsSaysWhenThatFolderExistsElseHome) {
  struct Case {
    const char* what;
    const char* dirsFile;  // nullptr: no user-dirs.dirs at all
    std::string expected;  // relative to the test's folder
    bool configUnderHome = false;
  } cases[] = {
      {"under home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "home/Bilder"},
      {"a name with a space and a quote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "home/My \"Pics\""},
      {"an absolute path", "XDG_PICTURES_DIR=\"@/shots/\"\n", "shots"},
      {"the file under ~/.config when XDG_CONFIG_HOME is unset", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "home/Bilder", true},
      {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/Gone\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "home/Bilder"},
      {"a folder that does not exist", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n", "home"},
      {"home itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", "home"},
      {"commented out", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "home"},
      {"a relative path is not of the file's form", "XDG_PICTURES_DIR=\"Bilder\"\n", "home"},
      {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "home"},
      {"no file", nullptr, "home"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sdl_test::TempFolder dir;
    // These are the only pictures folders that exist. "home/Gone" is left out on purpose, so a
    // case that names it falls back to the home.
    for (const char* sub : {"home/Bilder", "home/My \"Pics\"", "shots"})
      std::filesystem::create_directories(dir.file(sub));
    const std::string config = c.configUnderHome ? "home/.config" : "config";
    if (c.dirsFile) {
      std::string text = c.dirsFile;
      // The temporary folder's path is known only at run time, so @ in a case stands for it.
      if (auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, dir.path());
      dir.write(config + "/user-dirs.dirs", text);
    }
    // No system defaults: the machine's own /etc/xdg stays out of it.
    std::map<std::string, std::string> vars{{"HOME", dir.file("home")}, {"XDG_CONFIG_DIRS", dir.file("xdg")}};
    // Left unset for the one case that keeps its file in home/.config, which makes the lookup fall
    // back to that folder.
    if (!c.configUnderHome) vars["XDG_CONFIG_HOME"] = dir.file("config");
    EnvLookup env = [&](const char* name) -> const char* {
      auto it = vars.find(name);
      return it == vars.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(userPicturesFolder(env), dir.file(c.expected));
  }
}

// Where user-dirs.dirs names no pictures folder, the system's defaults for every user do: a
// folder under the home, made or not.
TEST(UserFolders, WithoutTheirOwnPicturesFolderPicturesGoWhereTheSystemsDefaultsSay) {
  struct Case {
    const char* what;
    const char* dirsFile;  // the player's user-dirs.dirs, or nullptr
    std::vector<std::pair<std::string, std::string>> defaults;  // user-dirs.defaults by folder under the test's
    std::string configDirs;                                     // XDG_CONFIG_DIRS, @ the test's folder; empty: unset
    std::string expected;                                       // under the test's folder
  } cases[] = {
      {"the first folder's file", nullptr, {{"xdg", "DESKTOP=Desktop\nPICTURES=Pictures\n"}, {"more", "PICTURES=Other\n"}},
       "@/xdg:@/more", "home/Pictures"},
      {"a folder with no file is passed over", nullptr, {{"more", "PICTURES=Bilder\n"}}, "@/xdg:@/more", "home/Bilder"},
      {"the first file counts even without the line", nullptr, {{"xdg", "MUSIC=Music\n"}, {"more", "PICTURES=Other\n"}},
       "@/xdg:@/more", "home"},
      {"a user-dirs.dirs without the line", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", {{"xdg", "PICTURES=Pictures\n"}}, "@/xdg",
       "home/Pictures"},
      {"the player's own line wins", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {{"xdg", "PICTURES=Pictures\n"}}, "@/xdg",
       "home/Bilder"},
      {"the player's folder that is gone is not brought back", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n",
       {{"xdg", "PICTURES=Pictures\n"}}, "@/xdg", "home"},
      {"a path that leaves the home", nullptr, {{"xdg", "PICTURES=../elsewhere\n"}}, "@/xdg", "home"},
      {"an absolute path", nullptr, {{"xdg", "PICTURES=/srv/pictures\n"}}, "@/xdg", "home"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sdl_test::TempFolder dir;
    // home/Pictures is not made, yet two cases expect it: a folder from the defaults is returned
    // without having to exist, unlike one from the player's own file.
    std::filesystem::create_directories(dir.file("home/Bilder"));
    if (c.dirsFile) dir.write("config/user-dirs.dirs", c.dirsFile);
    // A folder that configDirs names but defaults does not gets no file, which is how the
    // passed-over case is set up.
    for (const auto& [folder, text] : c.defaults) dir.write(folder + "/user-dirs.defaults", text);
    std::string configDirs = c.configDirs;
    // The list may name several folders, so @ is replaced until none is left: "@/xdg:@/more" has
    // two.
    for (auto at = configDirs.find('@'); at != std::string::npos; at = configDirs.find('@')) configDirs.replace(at, 1, dir.path());
    std::map<std::string, std::string> vars{{"HOME", dir.file("home")}, {"XDG_CONFIG_HOME", dir.file("config")},
                                            {"XDG_CONFIG_DIRS", configDirs}};
    EnvLookup env = [&](const char* name) -> const char* {
      auto it = vars.find(name);
      return it == vars.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(userPicturesFolder(env), dir.file(c.expected));
  }
}

}  // namespace
}  // namespace escape
