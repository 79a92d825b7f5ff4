#pragma once
// Shared by the SDL backend's tests: a temporary folder that cleans up after itself, and
// fixture pictures written into it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace escape::sdl_test {

// A fresh folder under the system's temp folder, removed with this object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "escape-sdl-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp folder from " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path() const { return path_.string(); }
  std::string file(std::string_view rel) const { return (path_ / rel).string(); }
  // Writes text to the file at relative path rel (folders made as needed).
  void write(std::string_view rel, std::string_view text) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  std::filesystem::path path_;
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
