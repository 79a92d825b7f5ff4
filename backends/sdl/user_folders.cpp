/*
 * Works out the player's folders as path texts and creates none of them. Cache and data go through
 * folder(), which tries the variable, then a place under HOME, then the temporary folder. Pictures
 * take another way: picturesLine() reads the configured folder, which counts only if it is an
 * existing directory.
 */
#include "sdl/user_folders.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace escape {

namespace {

std::string absoluteVar(const EnvLookup& env, const char* name) {
  const char* v = env ? env(name) : nullptr;
  // Unset, empty and relative values all come back as an empty string, so callers have one case to
  // test.
  if (!v || v[0] != '/') return {};
  return v;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string temporaryFolder() {
  std::error_code ec;
  // With ec passed in, a missing temporary folder is reported there instead of thrown.
  std::string base = std::filesystem::temp_directory_path(ec).string();
  if (ec || base.empty()) base = "/tmp";
  return base;
}

// XDG_PICTURES_DIR as user-dirs.dirs at path writes it: XDG_PICTURES_DIR="$HOME/yyy" or
// XDG_PICTURES_DIR="/yyy", shell-quoted; empty when the file or the line is missing or has
// another form.
std::string picturesLine(const std::string& path, const std::string& home) {
  std::ifstream in(path);
  std::string line, found;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value;
    bool closed = false;
    for (std::size_t i = start + key.size(); i < line.size() && !closed; ++i) {
      // A backslash takes the next character literally, so an escaped quote joins the value and
      // does not close it.
      if (line[i] == '\\' && i + 1 < line.size()) value += line[++i];
      else if (line[i] == '"') closed = true;
      else value += line[i];
    }
    if (!closed) continue;
    // The character after the five of $HOME must be a slash or nothing: "$HOME/Pictures" is
    // expanded, while "$HOMEWORK/a" is not and fails the absolute path test below.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      if (home.empty()) continue;
      value = home + value.substr(5);
    }
    if (value.empty() || value[0] != '/') continue;
    found = value;  // the last such line counts, as it would in a shell
  }
  return found;
}

std::string folder(const EnvLookup& env, const char* var, const char* underHome) {
  std::string base = absoluteVar(env, var);
  if (base.empty()) {
    std::string home = absoluteVar(env, "HOME");
    if (!home.empty()) base = home + "/" + underHome;
  }
  if (base.empty()) base = temporaryFolder();
  return withoutTrailingSlashes(base) + "/escape";
}

}  // namespace

std::string userCacheFolder(const EnvLookup& env) { return folder(env, "XDG_CACHE_HOME", ".cache"); }

std::string userDataFolder(const EnvLookup& env) { return folder(env, "XDG_DATA_HOME", ".local/share"); }

std::string userPicturesFolder(const EnvLookup& env) {
  const std::string home = absoluteVar(env, "HOME");
  std::string config = absoluteVar(env, "XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!config.empty()) {
    const std::string named = picturesLine(withoutTrailingSlashes(config) + "/user-dirs.dirs", home);
    std::error_code ec;
    // The ec overload does not throw; a folder that cannot be examined counts as absent, and the
    // home folder is used.
    if (!named.empty() && std::filesystem::is_directory(named, ec)) return withoutTrailingSlashes(named);
  }
  return withoutTrailingSlashes(home.empty() ? temporaryFolder() : home);
}

}  // namespace escape
