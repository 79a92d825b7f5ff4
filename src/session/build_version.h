#pragma once
// The game's build version, as a recording names the build that made it: the source tree's
// commit when the build was configured ("dev" outside a git checkout).
#include <string>

namespace escape {

std::string buildVersion();

}  // namespace escape
