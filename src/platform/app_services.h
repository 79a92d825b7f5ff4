#pragma once
// The application around the game: quitting, links, reachability, folders and files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace escape {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalArea };

// A file read in the background (the share picture). Poll done() once per frame.
class FileLoad {
 public:
  virtual ~FileLoad() = default;
  virtual bool done() const = 0;
  virtual const std::vector<std::uint8_t>& bytes() const = 0;  // empty on error
  virtual const std::string& error() const = 0;               // empty on success
};

class AppServices {
 public:
  virtual ~AppServices() = default;
  // Ends the application after the current frame.
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
  // Opens an http or https address in the browser, without a shell; anything else is refused
  // (false) and nothing is opened.
  virtual bool openUrl(const std::string& url) = 0;
  virtual Reachability reachability() const = 0;
  // Read-only data shipped with the game (pictures the game reads as files).
  virtual std::string dataFolder() const = 0;
  // A folder for temporary files the game writes (the share picture).
  virtual std::string cacheFolder() const = 0;
  // Writes the whole file: to a temporary name beside it, then renamed over the old one.
  virtual bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) = 0;
  virtual std::shared_ptr<FileLoad> loadFile(const std::string& path) = 0;
};

// True for an absolute http:// or https:// address with a host and no control characters or spaces.
bool isWebAddress(const std::string& url);

}  // namespace escape
