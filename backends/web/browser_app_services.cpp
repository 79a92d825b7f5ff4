/*
 * Serves the app's files, links and quit request inside a browser tab. Written files go into an
 * in-memory map; a load looks there first, and only a path outside the cache folder becomes a
 * fetch relative to the page. Loads come back as objects the caller polls through done(): some are
 * finished from the start, the others move their own transfer forward.
 */
#include "web/browser_app_services.h"

#include <cstdlib>

#include "platform/http.h"
#include "web/browser_bridge.h"
#include "web/browser_http.h"

namespace escape {

namespace {

// A file already in memory (or one that cannot be read): done at once.
class ReadyLoad : public FileLoad {
 public:
  ReadyLoad(std::vector<std::uint8_t> bytes, std::string error) : bytes_(std::move(bytes)), error_(std::move(error)) {}
  bool done() const override { return true; }
  const std::vector<std::uint8_t>& bytes() const override { return bytes_; }
  const std::string& error() const override { return error_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::string error_;
};

// A file of the page fetched beside the game; done() polls the transfer.
class FetchedLoad : public FileLoad {
 public:
  FetchedLoad(const std::string& path, const std::string& url) : path_(path), transfer_(url, BrowserAppServices::kMaxFileBytes, 10000) {}
  // Although const, this is what drives the transfer, hence the mutable fields. finished_ makes
  // the copy happen once; until a call returns true, bytes() and error() are both empty, so a
  // caller has to keep polling.
  bool done() const override {
    if (!finished_ && transfer_.poll()) {
      finished_ = true;
      if (transfer_.error().empty()) {
        const std::string& b = transfer_.body();
        bytes_.assign(b.begin(), b.end());
      } else {
        error_ = "cannot read " + path_ + ": " + transfer_.error();
      }
    }
    return finished_;
  }
  const std::vector<std::uint8_t>& bytes() const override { return bytes_; }
  const std::string& error() const override { return error_; }

 private:
  std::string path_;
  mutable FetchTransfer transfer_;
  mutable bool finished_ = false;
  mutable std::vector<std::uint8_t> bytes_;
  mutable std::string error_;
};

// path as a URL relative to the page: "assets/share.png" stays, "/x" loses its slash.
std::string pageUrl(const std::string& path) {
  // A path that is empty or only slashes gives an empty string, which loadFile turns into an error
  // rather than fetching the page itself.
  std::size_t start = path.find_first_not_of('/');
  return start == std::string::npos ? std::string() : path.substr(start);
}

// The page's base address for relative URLs.
std::string pageBase() {
  char* base = escape_web_page_base();
  std::string out = base ? base : "";
  std::free(base);
  return out;
}

}  // namespace

void BrowserAppServices::quit() {
  if (quit_) return;
  quit_ = true;
  journal_.record("quit", true);
  escape_web_page_closed();
}

bool BrowserAppServices::openUrl(const std::string& url) {
  if (!isWebAddress(url)) return false;
  journal_.record("link", url);
  return escape_web_page_open(url.c_str()) != 0;
}

Reachability BrowserAppServices::reachability() const {
  return escape_web_page_online() ? Reachability::ViaLocalArea : Reachability::NotReachable;
}

bool BrowserAppServices::writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string prefix = cacheFolder() + "/";
  // The path must be longer than "/cache/", so the bare folder is refused, and "/.." anywhere
  // refuses a climb such as "/cache/../x".
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0 || path.find("/..") != std::string::npos)
    return false;
  cache_[path] = bytes;
  return true;
}

// The pointer leads into the map's own entry: a later writeFile to the same path changes the bytes
// behind it.
const std::vector<std::uint8_t>* BrowserAppServices::cached(const std::string& path) const {
  auto it = cache_.find(path);
  return it == cache_.end() ? nullptr : &it->second;
}

std::shared_ptr<FileLoad> BrowserAppServices::loadFile(const std::string& path) {
  // ReadyLoad takes a copy, so a later write to this path leaves a load already handed out
  // unchanged.
  if (const auto* bytes = cached(path)) return std::make_shared<ReadyLoad>(*bytes, "");
  // A miss here is final. Without this test "/cache/a.png" would lose its slash and be fetched
  // from the page as "cache/a.png".
  if (path.rfind(cacheFolder() + "/", 0) == 0)
    return std::make_shared<ReadyLoad>(std::vector<std::uint8_t>{}, "cannot read " + path + ": no such file");
  const std::string relative = pageUrl(path);
  if (relative.empty()) return std::make_shared<ReadyLoad>(std::vector<std::uint8_t>{}, "cannot read '" + path + "': not a file");
  return std::make_shared<FetchedLoad>(path, pageBase() + relative);
}

}  // namespace escape
