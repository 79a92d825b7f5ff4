#pragma once
// Recording stand-ins for the services that have no real counterpart on this machine (or that a
// test wants to watch). Each records what the game asked of it into the journal, in the member
// the transcript names, and keeps enough state to answer the game truthfully.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "analytics.h"
#include "app_services.h"
#include "audio_output.h"
#include "journal.h"
#include "notifications.h"
#include "remote_settings.h"
#include "services.h"
#include "share_sheet.h"

namespace escape {

// Records "link" and "quit"; files live on the real file system under the given folders.
class FakeApp : public AppServices {
 public:
  FakeApp(Journal& journal, std::string dataFolder, std::string cacheFolder);
  void quit() override;
  bool quitRequested() const override { return quit_; }
  bool openUrl(const std::string& url) override;
  Reachability reachability() const override { return reachability_; }
  void setReachability(Reachability r) { reachability_ = r; }
  std::string dataFolder() const override { return dataFolder_; }
  std::string cacheFolder() const override { return cacheFolder_; }
  bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
  std::shared_ptr<FileLoad> loadFile(const std::string& path) override;
  const std::vector<std::string>& links() const { return links_; }

 private:
  Journal& journal_;
  std::string dataFolder_, cacheFolder_;
  bool quit_ = false;
  Reachability reachability_ = Reachability::ViaLocalArea;
  std::vector<std::string> links_;
  std::uint64_t writes_ = 0;  // names each write's temporary file
};

// Records "analytics": {"event": name, "data": {...}}.
class FakeAnalytics : public Analytics {
 public:
  explicit FakeAnalytics(Journal& journal) : journal_(journal) {}
  void customEvent(const std::string& name, const nlohmann::json& data) override;

 private:
  Journal& journal_;
};

// Holds values a test sets; deliver() makes them current and runs the update handlers.
class FakeRemoteSettings : public RemoteSettings {
 public:
  int getInt(const std::string& key, int fallback) const override;
  float getFloat(const std::string& key, float fallback) const override;
  void onUpdated(std::function<void()> handler) override { handlers_.push_back(std::move(handler)); }
  // The next set of values; replaces the whole current set when delivered.
  void deliver(std::map<std::string, double> values);

 private:
  std::map<std::string, double> values_;
  std::vector<std::function<void()>> handlers_;
};

// Records "notify": {"op": "schedule", "delay": S, "text": "..."} and {"op": "cancel_all"};
// keeps the pending schedule.
class FakeNotifications : public Notifications {
 public:
  explicit FakeNotifications(Journal& journal) : journal_(journal) {}
  void schedule(const LocalNotification& n) override;
  void cancelAll() override;
  const std::vector<LocalNotification>& pending() const { return pending_; }

 private:
  Journal& journal_;
  std::vector<LocalNotification> pending_;
};

// Records "share": {"text": "...", "file": "..."}.
class FakeShareSheet : public ShareSheet {
 public:
  explicit FakeShareSheet(Journal& journal) : journal_(journal) {}
  void share(const std::string& text, const std::string& link, const std::string& imagePath) override;

 private:
  Journal& journal_;
};

// Plays nothing; remembers what each source plays, at which volume, and every start.
class RecordingAudio : public AudioOutput {
 public:
  struct Source {
    std::string clip;
    bool loop = false, playing = false;
    float volume = 1, pitch = 1;
  };
  struct Start {
    int source;
    std::string clip;
  };
  void play(int source, const std::string& clip, bool loop, float volume, float pitch) override;
  void stop(int source) override;
  void setVolume(int source, float volume) override;
  void setPitch(int source, float pitch) override;
  bool isPlaying(int source) const override;
  const Source* source(int id) const;
  const std::vector<Start>& starts() const { return starts_; }

 private:
  std::map<int, Source> sources_;
  std::vector<Start> starts_;
};

// The stand-ins every native target and test uses for the services this machine has no real
// counterpart for: analytics, remote settings, notifications and the share sheet, all
// recording into one journal.
struct RecordingServices {
  explicit RecordingServices(Journal& journal) : analytics(journal), notifications(journal), share(journal) {}
  // Points those of services' analytics, remote settings, notifications and share sheet that are
  // still unset at these: a target sets what it has of its own first.
  void fill(Services& services) {
    if (!services.analytics) services.analytics = &analytics;
    if (!services.remoteSettings) services.remoteSettings = &remoteSettings;
    if (!services.notifications) services.notifications = &notifications;
    if (!services.share) services.share = &share;
  }
  FakeAnalytics analytics;
  FakeRemoteSettings remoteSettings;
  FakeNotifications notifications;
  FakeShareSheet share;
};

}  // namespace escape
