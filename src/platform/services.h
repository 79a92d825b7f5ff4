#pragma once
// The platform services a world uses. The backend owns them and hands the world pointers; every
// one must be set, and the world refuses a bundle that lacks one. What a target has no real
// service for it takes from the recording stand-ins of fake_services.h (RecordingServices), and a
// world that runs on no device takes them all from recorded_device.h.
#include <string_view>
#include <utility>
#include <vector>

namespace escape {

class KeyValueStore;
class HttpClient;
class AudioOutput;
class AppServices;
class AdService;
class Analytics;
class RemoteSettings;
class Notifications;
class ShareSheet;
class DateTimeSource;
class Journal;

struct Services {
  Journal* journal = nullptr;          // where the world and the fakes record what happened
  KeyValueStore* store = nullptr;      // the progress store
  HttpClient* http = nullptr;
  AudioOutput* audio = nullptr;
  AppServices* app = nullptr;
  AdService* ads = nullptr;
  Analytics* analytics = nullptr;
  RemoteSettings* remoteSettings = nullptr;
  Notifications* notifications = nullptr;
  ShareSheet* share = nullptr;
  DateTimeSource* dateTime = nullptr;

  // The names of the services left unset ("http", "store"), in the order above; empty when the
  // bundle is whole.
  std::vector<std::string_view> missing() const {
    const std::pair<std::string_view, const void*> all[] = {
        {"journal", journal}, {"store", store},         {"http", http},
        {"audio", audio},     {"app", app},             {"ads", ads},
        {"analytics", analytics}, {"remoteSettings", remoteSettings}, {"notifications", notifications},
        {"share", share},     {"dateTime", dateTime}};
    std::vector<std::string_view> names;
    for (auto [name, service] : all)
      if (!service) names.push_back(name);
    return names;
  }
};

}  // namespace escape
