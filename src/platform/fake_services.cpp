#include "fake_services.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace escape {

namespace {

// A load that finished at once: the file is read in the call.
class ImmediateLoad : public FileLoad {
 public:
  explicit ImmediateLoad(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error_ = "cannot read " + path;
      return;
    }
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

std::shared_ptr<FileLoad> FakeApp::loadFile(const std::string& path) { return std::make_shared<ImmediateLoad>(path); }

void FakeAnalytics::customEvent(const std::string& name, const nlohmann::json& data) {
  journal_.record("analytics", {{"event", name}, {"data", data}});
}

int FakeRemoteSettings::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : static_cast<int>(it->second);
}

float FakeRemoteSettings::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : static_cast<float>(it->second);
}

void FakeRemoteSettings::deliver(std::map<std::string, double> values) {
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
  auto& s = sources_[source];
  s.clip = clip;
  s.loop = loop;
  s.volume = volume;
  s.pitch = pitch;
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

const RecordingAudio::Source* RecordingAudio::source(int id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : &it->second;
}

}  // namespace escape
