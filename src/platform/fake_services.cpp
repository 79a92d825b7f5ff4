/*
 * Answers the game's service calls locally and writes what it asked for into a journal. App,
 * analytics, notification and share calls add records, while remote settings and audio only keep
 * state that their getters read back. File access is real: a load is complete once constructed,
 * and a write replaces its target by renaming a finished temporary file.
 */
#include "fake_services.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "whole_file.h"

namespace escape {

namespace {

// A load that finished at once: the file is read in the call.
class ImmediateLoad : public FileLoad {
 public:
  explicit ImmediateLoad(const std::string& path) {
    // A failed read is still done() at once, so error() is what tells it from an empty file.
    if (!readWholeFile(path, bytes_)) error_ = "cannot read " + path;
  }
  bool done() const override { return true; }
  const std::vector<std::uint8_t>& bytes() const override { return bytes_; }
  const std::string& error() const override { return error_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::string error_;
};

}  // namespace

FakeApp::FakeApp(Journal& journal, std::string dataFolder, std::string cacheFolder)
    : journal_(journal), dataFolder_(std::move(dataFolder)), cacheFolder_(std::move(cacheFolder)) {}

void FakeApp::quit() {
  // Repeated calls add nothing, so the journal holds at most one "quit" from this object.
  if (quit_) return;
  quit_ = true;
  journal_.record("quit", true);
}

bool FakeApp::openUrl(const std::string& url) {
  if (!isWebAddress(url)) return false;
  links_.push_back(url);
  journal_.record("link", url);
  return true;
}

bool FakeApp::writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The bytes go to a temporary file of this write's own beside path (created exclusively, so two
  // games writing the same path at once never share one), then take path's place in one rename.
  std::string tmp;
  std::FILE* out = nullptr;
  // The "x" mode makes fopen fail when the name exists, and each retry builds a new name. writes_
  // rises on every attempt, so names from this object differ even if the random number repeats.
  // Other failures, such as a missing folder, use up the eight attempts and return false.
  for (int attempt = 0; !out && attempt < 8; ++attempt) {
    tmp = path + ".tmp-" + std::to_string(std::random_device{}()) + "-" + std::to_string(writes_++);
    out = std::fopen(tmp.c_str(), "wbx");
  }
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Closing flushes buffered bytes, so a failure here also means an incomplete file, which must
  // not replace path.
  const bool closed = std::fclose(out) == 0;
  std::error_code ec;
  if (written && closed) std::filesystem::rename(tmp, path, ec);
  if (!written || !closed || ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::shared_ptr<FileLoad> FakeApp::loadFile(const std::string& path) { return std::make_shared<ImmediateLoad>(path); }

void FakeAnalytics::customEvent(const std::string& name, const nlohmann::json& data) {
  journal_.record("analytics", {{"event", name}, {"data", data}});
}

int FakeRemoteSettings::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  // The cast drops the fraction: a delivered 2.9 reads as 2.
  return it == values_.end() ? fallback : static_cast<int>(it->second);
}

float FakeRemoteSettings::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : static_cast<float>(it->second);
}

void FakeRemoteSettings::deliver(std::map<std::string, double> values) {
  // The values change before the handlers run, so a handler that calls a getter sees the new set.
  // A key absent from it goes back to the caller's fallback.
  values_ = std::move(values);
  for (auto& h : handlers_) h();
}

void FakeNotifications::schedule(const LocalNotification& n) {
  pending_.push_back(n);
  journal_.record("notify", {{"op", "schedule"}, {"delay", n.delaySeconds}, {"text", n.text}});
}

void FakeNotifications::cancelAll() {
  pending_.clear();
  journal_.record("notify", {{"op", "cancel_all"}});
}

void FakeShareSheet::share(const std::string& text, const std::string& /*link*/, const std::string& imagePath) {
  journal_.record("share", {{"text", text}, {"file", imagePath}});
}

void RecordingAudio::play(int source, const std::string& clip, bool loop, float volume, float pitch) {
  // The first use of a source number creates its entry, here and in stop, setVolume and setPitch.
  auto& s = sources_[source];
  s.clip = clip;
  s.loop = loop;
  s.volume = volume;
  s.pitch = pitch;
  // An empty clip stores the settings but leaves the source silent and adds no start.
  s.playing = !clip.empty();
  if (s.playing) starts_.push_back({source, clip});
}

void RecordingAudio::stop(int source) { sources_[source].playing = false; }
void RecordingAudio::setVolume(int source, float volume) { sources_[source].volume = volume; }
void RecordingAudio::setPitch(int source, float pitch) { sources_[source].pitch = pitch; }

bool RecordingAudio::isPlaying(int source) const {
  auto it = sources_.find(source);
  return it != sources_.end() && it->second.playing;
}

// The pointer stays valid while this object lives, since map entries do not move and none is
// erased; later calls change what it shows.
const RecordingAudio::Source* RecordingAudio::source(int id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : &it->second;
}

}  // namespace escape
