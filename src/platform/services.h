#pragma once
// The platform services a world uses. The backend owns them and hands the world pointers; every
// one must be set (the headless backend and tests use the recording fakes of fake_services.h).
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
};

}  // namespace escape
