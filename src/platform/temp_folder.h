#pragma once
// A fresh folder of its own under the system's temp folder, removed with this object, so that
// worlds running at the same time (several processes, or worlds on several threads) never read
// or write each other's files.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace escape {

class TempFolder {
 public:
  // prefix names the folder ("escape-game-" -> /tmp/escape-game-Ab12Cd). Throws
  // std::runtime_error, naming the pattern, when no folder can be made.
  explicit TempFolder(std::string_view prefix = "escape-") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string path() const { return path_.string(); }
  // The path of rel inside the folder.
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

}  // namespace escape
