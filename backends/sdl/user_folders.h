#pragma once
// The player's own folders, by the XDG base directory rules: the cache under $XDG_CACHE_HOME
// (else ~/.cache) and the saved progress under $XDG_DATA_HOME (else ~/.local/share), each in a
// folder named escape; and the pictures folder the player's user-dirs.dirs names. A variable
// that is unset, empty or not an absolute path is ignored, as the rules say; with no home
// either, the system's temporary folder stands in.
#include <functional>
#include <string>

namespace escape {

// Looks up an environment variable: its value, or nullptr when unset (std::getenv in the app).
using EnvLookup = std::function<const char*(const char*)>;

// The game's cache folder ("$XDG_CACHE_HOME/escape", "~/.cache/escape").
std::string userCacheFolder(const EnvLookup& env);
// The game's data folder ("$XDG_DATA_HOME/escape", "~/.local/share/escape").
std::string userDataFolder(const EnvLookup& env);
// The player's pictures folder: XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (else
// ~/.config/user-dirs.dirs), "$HOME/..." or an absolute path, when that folder exists (one the
// file names but that is gone was removed by the player: the home folder, as xdg-user-dirs-update
// takes it). Where the file names none, the system's default for every user: PICTURES of the
// first user-dirs.defaults in $XDG_CONFIG_DIRS (else /etc/xdg), a folder under the home, which
// may not be made yet (the caller makes it). Else the home folder.
std::string userPicturesFolder(const EnvLookup& env);

}  // namespace escape
