/*
 * Stands between the game and the application's file loads so that a replay can finish each load
 * in the frame the recording says. loadFile() wraps the real load and numbers it by its place in
 * loads_, and that number ties it to the recorded items. When recording, loadFile() and
 * beforeFrame() are where a finished live load becomes visible and the listener is told. When
 * replaying, expect() queues the frame's items, those same two methods use them up, and
 * takeMismatch() reports what did not fit.
 */
#include "session/answered_app.h"

#include <algorithm>
#include <utility>

namespace escape {

// What the game holds: done only from the frame the session says.
class AnsweredApp::Load : public FileLoad {
 public:
  Load(int number, std::shared_ptr<FileLoad> live) : n(number), live_(std::move(live)) {}
  bool done() const override { return done_; }
  const std::vector<std::uint8_t>& bytes() const override {
    static const std::vector<std::uint8_t> none;
    // In a replay the recording may finish a load before the live one has its bytes, so the live
    // load is asked again here.
    return done_ && error_.empty() && live_->done() ? live_->bytes() : none;
  }
  const std::string& error() const override { return error_; }

  // Recording: true when the live load has finished and this one finishes now.
  bool takeLive() {
    // Gives true at most once per load, so a finish is told a single time.
    if (done_ || !live_->done()) return false;
    done_ = true;
    error_ = live_->error();
    return true;
  }
  // Replaying: finishes as the recording says.
  void finish(std::string error) {
    done_ = true;
    error_ = std::move(error);
  }

  const int n;

 private:
  std::shared_ptr<FileLoad> live_;
  bool done_ = false;
  std::string error_;
};

AnsweredApp::~AnsweredApp() = default;

std::string AnsweredApp::portable(const std::string& path) const {
  for (const auto& [folder, name] : {std::pair{app_.dataFolder(), "<data>"}, {app_.cacheFolder(), "<cache>"}}) {
    // The folder must be followed by '/': with /a/data, the path /a/data/x becomes <data>/x, but
    // /a/database/x stays as it is. An empty folder would match the start of any path.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) continue;
    if (path[folder.size()] == '/') return name + path.substr(folder.size());
  }
  return path;
}

std::shared_ptr<FileLoad> AnsweredApp::loadFile(const std::string& path) {
  const int n = static_cast<int>(loads_.size());
  // The real load starts in a replay as well, since the bytes come from it.
  auto load = std::make_shared<Load>(n, app_.loadFile(path));
  // Held weakly, so the game decides how long a load lives. Expired entries must stay, because the
  // index is the load's number.
  loads_.push_back(load);
  const std::string told = portable(path);
  if (!replaying_) {
    if (listener_) listener_->fileLoad(n, told);
    if (load->takeLive() && listener_) listener_->fileLoaded(n, load->error());
    return load;
  }
  auto it = std::find_if(expected_.begin(), expected_.end(), [n](const RecordedItem& e) {
    return e.kind == RecordedItem::Kind::FileLoad && e.n == n;
  });
  if (it == expected_.end()) {
    mismatch("the game loaded file " + std::to_string(n) + " (" + told + "), which the recording does not have here");
    return load;
  }
  if (it->text != told) mismatch("file load " + std::to_string(n) + " is of " + told + ", recorded of " + it->text);
  expected_.erase(it);
  // beforeFrame() passed over this load's answer because the load had not started yet, so it is
  // applied now.
  for (auto e = expected_.begin(); e != expected_.end();) {
    if (e->kind == RecordedItem::Kind::FileLoaded && e->n == n) {
      load->finish(e->text);
      e = expected_.erase(e);
    } else {
      ++e;
    }
  }
  return load;
}

void AnsweredApp::beforeFrame() {
  if (!replaying_) {
    for (auto& w : loads_)
      if (auto load = w.lock(); load && load->takeLive() && listener_) listener_->fileLoaded(load->n, load->error());
    return;
  }
  const int started = static_cast<int>(loads_.size());
  for (auto e = expected_.begin(); e != expected_.end();) {
    // With 2 loads started, answers for 0 and 1 are applied here and one for 2 waits for
    // loadFile().
    if (e->kind != RecordedItem::Kind::FileLoaded || e->n >= started) {
      ++e;
      continue;
    }
    if (auto load = loads_[static_cast<std::size_t>(e->n)].lock()) load->finish(e->text);
    else mismatch("the game let go of file load " + std::to_string(e->n) + " before the recording's answer");
    e = expected_.erase(e);
  }
}

void AnsweredApp::expect(const RecordedItem& item) { expected_.push_back(item); }

void AnsweredApp::mismatch(std::string what) {
  if (mismatch_.empty()) mismatch_ = std::move(what);
}

std::string AnsweredApp::takeMismatch() {
  // Items still queued after the frame mean the game did less than the recording. They are cleared
  // in either case, so none spill into the next frame.
  if (mismatch_.empty() && !expected_.empty()) {
    const RecordedItem& e = expected_.front();
    mismatch_ = e.kind == RecordedItem::Kind::FileLoad
                    ? "the recording loads file " + std::to_string(e.n) + " (" + e.text + ") here; the game did not"
                    : "the recording finishes file load " + std::to_string(e.n) + " here; the game has not started it";
  }
  expected_.clear();
  return std::exchange(mismatch_, {});
}

}  // namespace escape
