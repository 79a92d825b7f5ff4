#pragma once
// Shared by the SDL backend's tests: a temporary folder that cleans up after itself, and
// fixture pictures written into it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "temp_folder.h"

namespace escape::sdl_test {

// A fresh folder of the test's own, removed with this object.
class TempFolder : public testing_support::TempFolder {
 public:
  TempFolder() : testing_support::TempFolder("escape-sdl-") {}
};

// A square SVG of one colour ("#ffffff").
inline std::string solidSvg(std::string_view fill) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
         "<rect width=\"10\" height=\"10\" fill=\"" +
         std::string(fill) + "\"/></svg>";
}

// A square SVG, its left half red and its right half blue.
inline std::string redLeftBlueRightSvg() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
         "<rect width=\"5\" height=\"10\" fill=\"#ff0000\"/><rect x=\"5\" width=\"5\" height=\"10\" fill=\"#0000ff\"/>"
         "</svg>";
}

}  // namespace escape::sdl_test
