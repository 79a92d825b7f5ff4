#pragma once
// A running game for tests: the bundled scene with the game's components, recording services,
// and the means to step frames and touch the screen. Tests may swap a controller object's
// component for a scripted stand-in before the scene loads (standInControllers).
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "temp_folder.h"

#include "flow/main_process_code.h"
#include "flow/screen_controller.h"
#include "glue/game_components.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/fake_http.h"
#include "platform/fake_services.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/memory_store.h"
#include "platform/placeholder_ads.h"
#include "platform/date_time.h"
#include "platform/world.h"

namespace escape::testing {

// The data document as the local data server serves it (ESCAPE_SERVER_DIR: the project's server/).
inline std::string shippedDocument() {
  std::ifstream in(std::string(ESCAPE_SERVER_DIR) + "/Nokari/php/dataJson.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A screen controller that follows the contract and counts what the hub asks of it.
class StandInController : public ScreenController {
 public:
  void load(Fields& f) override;
  void init() override;
  void destroy() override { ++destroys; order().push_back("destroy " + std::to_string(state)); }
  void process() override {
    ++processes;
    if (onProcess) onProcess(*this);
  }
  GameObject* baseObject() const override { return nullptr; }
  std::vector<std::string>& order();

  int state = 0;
  float waitOnInit = 0;
  int inits = 0, processes = 0, destroys = 0;
  std::int64_t initFrame = -1, firstProcessFrame = -1;
  std::function<void(StandInController&)> onProcess;
};

// Shared by all stand-ins of one world: the order of their calls.
struct StandInLog {
  std::vector<std::string> calls;
};

inline void StandInController::load(Fields& f) {
  Component::load(f);
  state = f.getInt("state", 0);
  waitOnInit = f.getFloat("waitOnInit", 0);
}

inline std::vector<std::string>& StandInController::order() { return world().state<StandInLog>().calls; }

inline void StandInController::init() {
  auto& hub = *world().find("System/MainProcessCode")->get<MainProcessCode>();
  hub.destroyAll();
  auto& s = MainProcessCode::statics(world());
  s.main_state = state;
  s.sub_state = 0;
  s.wait_timer = waitOnInit;
  ++inits;
  initFrame = world().clock().frameCount;
  order().push_back("init " + std::to_string(state));
}

struct GameWorldOptions {
  bool standInControllers = true;
  // States whose real controller stays (the others get stand-ins), e.g. {1000}.
  std::vector<int> realControllers;
  float resourceWait = 0;          // the loading stand-in's wait_timer on init
  KeyValueStore* store = nullptr;  // default: a fresh MemoryStore
  HttpClient* http = nullptr;      // default: the scripted FakeHttpClient `http`
  // Build settings for the world ("data_host", ...).
  std::map<std::string, std::string, std::less<>> settings;
  // Edits the scene JSON before it loads.
  std::function<void(nlohmann::json&)> editScene;
  // Registers component types the game's glue does not name yet, before the scene loads. A real
  // controller (realControllers) whose scene object carries no component then gets one of its
  // class's type name ("IntroCode"), when that name is registered.
  std::function<void(ComponentRegistry&)> registerTypes;
  // false: faults are logged and kept (world->faults()) instead of thrown.
  bool strict = true;
  // The screen in pixels (the camera fits the 9:16 game inside it).
  int screenWidth = 720, screenHeight = 1280;
};

class GameWorld {
 public:
  explicit GameWorld(GameWorldOptions o = {})
      : ads(o.screenWidth, o.screenHeight), app(journal, ESCAPE_ASSETS_DIR, folder.path()) {
    Services s;
    s.journal = &journal;
    s.store = o.store ? o.store : &memory;
    s.http = o.http ? o.http : &http;
    s.audio = &audio;
    s.app = &app;
    s.ads = &ads;
    s.analytics = &analytics;
    s.remoteSettings = &remote;
    s.notifications = &notifications;
    s.share = &share;
    s.dateTime = &clock;
    WorldConfig c;
    c.assetsDir = ESCAPE_ASSETS_DIR;
    c.strict = o.strict;
    c.screenWidth = o.screenWidth;
    c.screenHeight = o.screenHeight;
    c.settings = o.settings;
    world = std::make_unique<World>(c, s);
    registerGameComponents(world->registry());
    world->registry().add<StandInController>("StandInController");
    if (o.registerTypes) o.registerTypes(world->registry());

    std::ifstream in(std::string(ESCAPE_ASSETS_DIR) + "/scene.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json scene = nlohmann::json::parse(text.str());
    if (o.standInControllers) {
      const char* names[] = {"ResourceCode", "IntroCode", "StageCode", "PlayCode",
                             "SuccessCode",  "MissCode",  "EndingCode", "Game2Code"};
      for (auto& top : scene["objects"])
        if (top["name"] == "System")
          for (auto& child : top["children"])
            for (int i = 0; i < 8; ++i) {
              if (child["name"] != names[i]) continue;
              if (std::find(o.realControllers.begin(), o.realControllers.end(), (i + 1) * 1000) == o.realControllers.end()) {
                nlohmann::json stand = {{"type", "StandInController"}, {"state", (i + 1) * 1000}};
                if (i == 0 && o.resourceWait > 0) stand["waitOnInit"] = o.resourceWait;
                child["components"] = nlohmann::json::array({stand});
              } else if (!child.contains("components") && world->registry().has(names[i])) {
                child["components"] = nlohmann::json::array({nlohmann::json{{"type", names[i]}}});
              }
            }
    }
    if (o.editScene) o.editScene(scene);
    world->templates().define("test_scene", scene, true);
    world->loadScene("test_scene");
  }

  MainProcessCode& hub() { return *world->find("System/MainProcessCode")->get<MainProcessCode>(); }
  MainProcessCode::Statics& hubState() { return MainProcessCode::statics(*world); }
  StandInController& controller(int state) {
    const char* paths[] = {"System/ResourceCode", "System/IntroCode", "System/StageCode", "System/PlayCode",
                           "System/SuccessCode",  "System/MissCode",  "System/EndingCode", "System/Game2Code"};
    return *world->find(paths[state / 1000 - 1])->get<StandInController>();
  }
  void frame(std::vector<Touch> touches = {}) {
    world->touches().setFrameTouches(std::move(touches));
    world->frame(1.0f / 60);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The screen point of an object's hit area centre.
  Vec2 screenPointOf(const GameObject& o) {
    Vec2 c = o.get<Collider>()->bounds().centre();
    return world->mainCamera()->worldToScreen({c.x, c.y, 0});
  }
  // One frame with the first touch in phase at the world point p (world units).
  void touchAt(TouchPhase phase, Vec2 p) { frame({Touch{0, phase, world->mainCamera()->worldToScreen({p.x, p.y, 0})}}); }
  // Press and release on o, one frame each.
  void tap(const GameObject& o) { tapAt(screenPointOf(o)); }
  // Press and release at a screen point (pixels, top-left origin), one frame each.
  void tapAt(Vec2 p) {
    frame({Touch{0, TouchPhase::Began, p}});
    frame({Touch{0, TouchPhase::Ended, p}});
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const auto& m : journal.values("message")) {
      std::string line = m["to"].get<std::string>() + " " + m["op"].get<std::string>();
      if (!m["arg"].is_null()) line += " " + m["arg"].dump();
      out.push_back(line);
    }
    return out;
  }

  // This world's own cache and files, removed with it: worlds of tests that run at the same time
  // never share a file (the share picture among them).
  testing_support::TempFolder folder{"escape-game-"};
  Journal journal;
  MemoryStore memory;
  FakeHttpClient http;
  RecordingAudio audio;
  PlaceholderAds ads;
  FakeApp app;
  FakeAnalytics analytics{journal};
  FakeRemoteSettings remote;
  FakeNotifications notifications{journal};
  FakeShareSheet share{journal};
  FixedDateTime clock;
  std::unique_ptr<World> world;
};

}  // namespace escape::testing
