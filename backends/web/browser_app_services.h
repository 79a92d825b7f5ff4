#pragma once
// The application around the game in a browser tab: quitting shows the closing screen, links
// open in a new tab (http and https only, without access to this page), reachability is the
// browser's online flag. The data folder is the page's assets/ folder, read with fetch; the
// cache folder lives in memory for as long as the tab (the share picture goes there).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app_services.h"
#include "platform/journal.h"

namespace escape {

class BrowserAppServices : public AppServices {
 public:
  // Records "link" and "quit" into journal, as the other targets do.
  explicit BrowserAppServices(Journal& journal) : journal_(journal) {}
  // Shows the closing screen; the app stops its frames after this one.
  void quit() override;
  bool quitRequested() const override { return quit_; }
  bool openUrl(const std::string& url) override;
  Reachability reachability() const override;
  std::string dataFolder() const override { return "assets"; }
  std::string cacheFolder() const override { return "/cache"; }
  // Only files under the cache folder can be written.
  bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
  // A cache file at once; anything else fetched relative to the page (at most 16 MiB).
  std::shared_ptr<FileLoad> loadFile(const std::string& path) override;
  // A cache file's bytes, or nullptr.
  const std::vector<std::uint8_t>* cached(const std::string& path) const;

  static constexpr std::size_t kMaxFileBytes = 16u << 20;

 private:
  Journal& journal_;
  bool quit_ = false;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> cache_;
};

}  // namespace escape
