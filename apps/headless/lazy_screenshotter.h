#pragma once
// A Screenshotter that loads the software renderer module (libescape_shots.so beside the
// executable) the first time it is asked for a picture.
#include <memory>
#include <string>

#include "headless/screenshotter.h"

namespace escape {

// moduleDir: the folder of libescape_shots.so (the executable's own).
std::unique_ptr<Screenshotter> makeLazyScreenshotter(std::string moduleDir);

}  // namespace escape
