// The software renderer for `screenshot`, as a module that escape-headless loads the first time
// a script takes a screenshot: runs that take none never load SDL and its libraries, so the
// headless game starts fast and small.
#include <iostream>

#include "sdl/software_screenshotter.h"

extern "C" escape::Screenshotter* escape_make_screenshotter() {
  return new escape::SoftwareScreenshotter(
      [](const std::string& line) { std::cerr << "escape-headless: warning: " << line << "\n"; });
}
