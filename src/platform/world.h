#pragma once
// One running game: its scene, clock, services and every class's class-level state.
// A program that plays one game has exactly one world; tests and tools build as many as they
// like. The backend drives it one frame at a time with frame(dt); nothing in a frame blocks.
//
// Order inside a frame:
//   1. the HTTP client is polled; the frame's touches (set by the backend) are visible;
//   2. start-up steps of components that became live, then per-frame updates (updateOrder first);
//   3. due delayed calls, then resumed tasks, then animation players advance and apply;
//   4. end-of-frame steps;
//   5. destroyed objects are removed, assets released on request; the draw list is built.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "arg.h"
#include "component_registry.h"
#include "draw_list.h"
#include "frame_clock.h"
#include "game_object.h"
#include "journal.h"
#include "log.h"
#include "random.h"
#include "services.h"
#include "task_scheduler.h"
#include "template_cache.h"
#include "touch_input.h"

namespace escape {

class Camera;
class AnimationPlayer;

struct WorldConfig {
  std::string assetsDir = "assets";
  int screenWidth = 720, screenHeight = 1280;  // pixels
  std::uint64_t seed = 1;
  // Faults (unknown names, bad templates) throw Fault at once instead of being logged; tests set it.
  bool strict = false;
  // Build the draw list at the end of every frame; a tool that shows nothing turns it off.
  bool drawList = true;
  // Build settings the game reads by name ("data_host", ad unit ids); the apps may override them.
  std::map<std::string, std::string, std::less<>> settings;
  // The setting under name, or fallback.
  std::string setting(std::string_view name, std::string fallback = {}) const {
    auto it = settings.find(name);
    return it == settings.end() ? fallback : it->second;
  }
};

class World {
 public:
  // Every service must be set but the store, which may follow (setStore) since opening it
  // reports into this world's log; a bundle that lacks one is refused naming what it lacks
  // (std::invalid_argument).
  World(WorldConfig config, Services services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- scene tree
  // The object at a slash path from the root ("System/PlayCode"); inactive objects too.
  GameObject* find(std::string_view path) const;
  std::size_t rootCount() const { return roots_.size(); }
  GameObject* root(std::size_t i) const { return roots_[i].get(); }
  // A new empty object under parent (nullptr: the top level).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Builds the template at resourcePath ("Prefabs/prefabIntroBase") under parent (nullptr: top
  // level); creation steps run at once when it is active. A template that cannot be read is a
  // fault naming the file, the tree path and the field; the result is then nullptr.
  GameObject* instantiate(std::string_view resourcePath, GameObject* parent = nullptr);
  // Builds the scene file (its top-level objects), then runs creation steps in tree order. False,
  // after a fault, when it cannot be read or the world has no store yet.
  bool loadScene(std::string_view resourcePath = "scene");
  // Marks obj and everything below it; it stops being live at once and is removed at the end of
  // the frame. Harmless on nullptr or an object already marked.
  void destroy(GameObject* obj);
  // The live object of a handle, or nullptr when it was destroyed.
  GameObject* resolve(ObjectId id) const;
  ComponentRegistry& registry() { return registry_; }
  TemplateCache& templates() { return templates_; }
  // Asks for pictures and clips that nothing refers to any more to be let go (after this frame).
  void releaseUnusedAssets() { releaseRequested_ = true; }
  // True once per request: the backend prunes its caches to what the draw list and sources use.
  bool takeAssetReleaseRequest() { return std::exchange(releaseRequested_, false); }

  // ---- frame
  // Runs one frame of dt real seconds (scaled by the clock's time scale).
  void frame(float dt);
  FrameClock& clock() { return clock_; }
  const FrameClock& clock() const { return clock_; }
  TouchInput& touches() { return touches_; }
  const DrawList& drawList() const { return drawList_; }
  // The first live camera in tree order, or nullptr.
  Camera* mainCamera() const;
  int screenWidth() const { return config_.screenWidth; }
  int screenHeight() const { return config_.screenHeight; }
  void setScreenSize(int w, int h);
  // The application's pause (true) or resume (false) notice, delivered to every live component.
  void setPaused(bool paused);

  // ---- calls by name
  // Calls component's method `method` once, delay seconds from now (scaled time). Several may be
  // pending; each runs once; none runs after the component's object is destroyed. A name that no
  // row of its methods() holds is the component's to answer (Component::callNamed).
  void invoke(Component& component, std::string_view method, float delay);
  // Cancels the pending calls of component (of one method, or all when method is empty).
  void cancelInvoke(Component& component, std::string_view method = {});
  bool isInvoking(const Component& component, std::string_view method) const;
  // Calls op with arg on every component of the object at path that has it, at once.
  // An unknown object or a name no component has is a fault; false then.
  bool sendMessage(std::string_view path, std::string_view op, Arg arg = {});
  // Calls one method of one component by name; a fault (false) for an unknown name or a wrong argument.
  bool call(Component& component, std::string_view method, const Arg& arg = {});

  // ---- tasks
  // Runs task at once up to its first wait; later frames resume it. It dies with owner's object.
  void startTask(Component& owner, Task task);
  void stopTasks(Component& owner);
  TaskScheduler& tasks() { return tasks_; }

  // ---- class-level state
  // The one copy of T in this world, value-initialised on first use (the class's static initial values).
  template <class T> T& state() {
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) it = states_.emplace(std::type_index(typeid(T)), std::make_unique<Box<T>>()).first;
    return static_cast<Box<T>&>(*it->second).value;
  }

  // ---- services and diagnostics
  const Services& services() const { return services_; }
  // Sets the progress store after construction (a store that logs into this world's log); a
  // scene loaded without one is a fault.
  void setStore(KeyValueStore* store) { services_.store = store; }
  Log& log() { return log_; }
  Journal& journal() { return *services_.journal; }
  Random& random() { return random_; }
  // An authoring fault: logged as "error: <message>" and kept; thrown as Fault when strict.
  void fault(const std::string& message);
  const std::vector<std::string>& faults() const { return faults_; }
  const WorldConfig& config() const { return config_; }

  // Calls visit(obj, treeIndex) for every object active in the hierarchy and not destroyed, in
  // tree order (pre-order), with a running index; the order in which things are drawn and hit.
  template <class F> void forEachLive(F&& visit) const {
    std::uint32_t index = 0;
    for (const auto& r : roots_) walkLive(*r, visit, index);
  }

  // Components that want the animation step (AnimationPlayer registers itself while shown).
  void addAnimator(AnimationPlayer* a);
  void removeAnimator(AnimationPlayer* a);

 private:
  friend class GameObject;
  friend class Component;
  struct BoxBase {
    virtual ~BoxBase() = default;
  };
  template <class T> struct Box : BoxBase {
    T value{};
  };
  struct Slot {
    GameObject* object = nullptr;
    std::uint32_t generation = 1;
  };
  struct Updatable {
    int order;
    std::uint64_t seq;
    Component* component;
  };
  struct PendingCall {
    ObjectId object;
    Component* component;  // valid while object resolves
    const Method* method;
    std::string named;  // a call the component answered by this name (callNamed): method takes it
    double due;
    std::uint64_t seq;

    std::string_view name() const { return named.empty() ? method->name : std::string_view(named); }
  };

  template <class F> static void walkLive(const GameObject& o, F& visit, std::uint32_t& index) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    visit(o, index++);
    for (const auto& c : o.children_) walkLive(*c, visit, index);
  }

  GameObject* build(const NodeDef& node, const TemplateDef& def, GameObject* parent, int depth);
  void registerObject(GameObject& o);
  void unregisterObject(GameObject& o);
  void componentAttached(Component& c);
  void removeDestroyed();
  void runStarts();
  void runCalls();
  void runAnimators();
  void buildDrawList();

  WorldConfig config_;
  Services services_;
  Log log_;
  Random random_;
  FrameClock clock_;
  TouchInput touches_;
  ComponentRegistry registry_;
  TemplateCache templates_;
  TaskScheduler tasks_;
  DrawList drawList_;
  struct DrawKey {
    int order;
    float depth;
    std::uint32_t treeIndex, at;  // at: the item's place before sorting
  };
  std::vector<DrawKey> drawKeys_;         // buildDrawList's sort, kept between frames
  std::vector<DrawItem> sortedItems_;     // the same
  Rect adsArea_;  // the game area the ads were last told of

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Updatable> updatables_;
  std::vector<Updatable> pendingUpdatables_;
  bool iterating_ = false;
  std::uint64_t componentSeq_ = 0;
  std::vector<Component*> startQueue_;
  // Bumped whenever a component may have become live (an object shown or hidden, a component
  // enabled or disabled, one attached): the start queue is looked through again only then.
  std::uint64_t liveChanges_ = 0, startsCheckedAt_ = ~std::uint64_t{0};
  std::vector<PendingCall> calls_;
  std::uint64_t callSeq_ = 0;
  std::vector<AnimationPlayer*> animators_;
  std::vector<Camera*> cameras_;  // every camera attached and not yet removed, live or not
  std::unordered_map<std::type_index, std::unique_ptr<BoxBase>> states_;
  std::vector<std::string> faults_;
  bool releaseRequested_ = false;
};

}  // namespace escape
