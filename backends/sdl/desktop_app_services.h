#pragma once
// The desktop's application services: quitting ends the main loop after the frame, links open
// in the player's browser through xdg-open (started directly, never through a shell, and only
// for http and https addresses), the network counts as reachable, the shipped data is the
// assets folder, files are written whole and read in the background.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app_services.h"
#include "sdl/report.h"

namespace escape {

class DesktopApp : public AppServices {
 public:
  // dataFolder: the assets folder; cacheFolder is made when missing. opener is the program
  // that opens an address, looked up on PATH. Failures go to report.
  DesktopApp(std::string dataFolder, std::string cacheFolder, Report report, std::string opener = "xdg-open");
  // Collects the openers that have finished; those still running are left to the system.
  ~DesktopApp() override;
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }
  // Starts `opener url` for a web address (isWebAddress) and returns true once it started;
  // false, with nothing started, for anything else or when the opener cannot be started.
  bool openUrl(const std::string& url) override;
  Reachability reachability() const override { return Reachability::ViaLocalArea; }
  std::string dataFolder() const override { return dataFolder_; }
  std::string cacheFolder() const override { return cacheFolder_; }
  // Writes bytes to a temporary file beside path, flushes it to disk, then renames it over path.
  bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
  // Reads the file on a thread of its own; poll done() once a frame.
  std::shared_ptr<FileLoad> loadFile(const std::string& path) override;

  // Collects openers that have finished (the main loop calls it now and then).
  void reap();
  // Openers started and not yet collected.
  std::size_t runningOpeners() const { return children_.size(); }

 private:
  std::string dataFolder_, cacheFolder_;
  Report report_;
  std::string opener_;
  bool quit_ = false;
  std::vector<pid_t> children_;
  unsigned writes_ = 0;  // numbers the temporary names
};

}  // namespace escape
