#include "sdl/user_folders.h"

#include <filesystem>
#include <system_error>

namespace escape {

namespace {

std::string absoluteVar(const EnvLookup& env, const char* name) {
  const char* v = env ? env(name) : nullptr;
  if (!v || v[0] != '/') return {};
  return v;
}

std::string folder(const EnvLookup& env, const char* var, const char* underHome) {
  std::string base = absoluteVar(env, var);
  if (base.empty()) {
    std::string home = absoluteVar(env, "HOME");
    if (!home.empty()) base = home + "/" + underHome;
  }
  if (base.empty()) {
    std::error_code ec;
    base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/escape";
}

}  // namespace

std::string userCacheFolder(const EnvLookup& env) { return folder(env, "XDG_CACHE_HOME", ".cache"); }

std::string userDataFolder(const EnvLookup& env) { return folder(env, "XDG_DATA_HOME", ".local/share"); }

}  // namespace escape
