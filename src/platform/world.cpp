/*
 * Owns the object tree and drives it frame by frame: starts, updates, delayed calls, tasks,
 * animation, late updates, removal and the draw list, in that order. Objects come from templates
 * or are created bare, get a slot with a generation so that stale ids can be told apart, and are
 * registered in flat lists by the components they carry. Destroying only marks a subtree; the
 * memory goes at the end of the frame, so raw pointers held by those lists and by running
 * callbacks stay valid until then. Content and call errors go through fault(), which throws in
 * strict mode and otherwise lets the caller return a failure.
 */
#include "world.h"
#include "ads.h"

#include <algorithm>

#include "animation_player.h"
#include "camera.h"
#include "drawable.h"
#include "fault.h"
#include "fields.h"
#include "http.h"

namespace escape {

namespace {
constexpr int kMaxTemplateDepth = 16;  // nested template instances

// Walks up to the root and puts each parent's name in front, giving "root/anim/base" for messages.
std::string pathOf(const GameObject& o) {
  std::string p = o.name();
  for (auto* q = o.parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}
}  // namespace

World::World(WorldConfig config, Services services)
    : config_(std::move(config)),
      services_(services),
      random_(config_.seed),
      templates_(config_.assetsDir),
      tasks_(*this) {
  std::vector<std::string_view> missing = services_.missing();
  // A world can be built without a store; loadScene is the one that refuses to go on without it.
  std::erase(missing, "store");
  if (!missing.empty()) {
    std::string names;
    for (std::string_view name : missing) names += (names.empty() ? "" : ", ") + std::string(name);
    throw std::invalid_argument("a world needs every service; its bundle lacks " + names);
  }
  // The journal now points at a member of this world, so the destructor has to take the clock
  // back.
  services_.journal->setClock(&clock_);
  log_.setSink([this](const std::string& line) { services_.journal->record("log", line); });
  registerPlatformComponents(registry_);
}

World::~World() {
  // Tasks first (their frames may hold references into objects), then the tree, quietly.
  tasks_.clear();
  // These lists hold raw pointers to components, so they are emptied while the components still
  // exist. No onDisable or onDestroy is sent from here, unlike in removeDestroyed.
  calls_.clear();
  startQueue_.clear();
  animators_.clear();
  cameras_.clear();
  updatables_.clear();
  pendingUpdatables_.clear();
  // Each root leaves the list before it dies at the end of the loop body, so roots_ never holds an
  // object in the middle of its destruction.
  while (!roots_.empty()) {
    auto r = std::move(roots_.back());
    roots_.pop_back();
  }
  if (services_.journal) services_.journal->setClock(nullptr);
}

// ---- scene tree

GameObject* World::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // For "/a/b" the first part is "a" and the root's own find gets "b". Without a slash, npos makes
  // the whole path the first part. The first live root with the name settles the answer, even when
  // the rest is not found under it.
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->destroyed() || r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    return r->find(path.substr(slash + 1));
  }
  return nullptr;
}

void World::registerObject(GameObject& o) {
  std::uint32_t index;
  // A reused slot keeps the generation that unregisterObject raised, so the new id differs from
  // the one its former object had.
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = &o;
  o.id_ = {index, slots_[index].generation};
}

void World::unregisterObject(GameObject& o) {
  auto& s = slots_[o.id_.index];
  s.object = nullptr;
  // Raising the generation makes ids already handed out stale: {7, 1} no longer resolves once slot
  // 7 stands at 2. On wraparound 0 is skipped.
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(o.id_.index);
  for (auto& c : o.children_) unregisterObject(*c);
}

GameObject* World::resolve(ObjectId id) const {
  // Null for an empty or out-of-range id, for a slot that has since been freed or reused, and for
  // an object marked destroyed but not yet removed.
  if (!id || id.index >= slots_.size()) return nullptr;
  const auto& s = slots_[id.index];
  if (s.generation != id.generation || !s.object || s.object->destroyed()) return nullptr;
  return s.object;
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  // The parent's list, or roots_, takes ownership. The reference stays good because moving the
  // pointer does not move the object.
  std::unique_ptr<GameObject> o(new GameObject(*this, std::move(name)));
  GameObject& ref = *o;
  registerObject(ref);
  ref.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(o));
  ref.refreshActive(parent ? parent->activeInHierarchy() : true);
  return ref;
}

// Builds a node with its components and children, depth first. Activation is left to the caller,
// which refreshes it once the whole tree stands. On a ContentError the half-built tree stays in
// its list for the caller to destroy.
GameObject* World::build(const NodeDef& node, const TemplateDef& def, GameObject* parent, int depth) {
  if (!node.templateRef.empty()) {
    // Depth grows with each template reference, not with each child level. References nested 16
    // deep still build; one more throws, which ends a template that contains itself.
    if (depth >= kMaxTemplateDepth)
      throw ContentError(def.file + ": " + node.treePath + ": field 'template': nested too deeply (a template that contains itself?)");
    const TemplateDef* inner;
    try {
      inner = &templates_.get(node.templateRef);
    } catch (const ContentError& e) {
      // Say where the reference is, not only which file failed.
      throw ContentError(def.file + ": " + node.treePath + ": field 'template': " + e.what());
    }
    GameObject* o = build(inner->roots.front(), *inner, parent, depth + 1);
    // An instance overrides just these four fields; its components and children come from the
    // referenced template.
    if (node.hasName) o->name_ = node.name;
    if (node.hasActive) o->active_ = node.active;
    if (node.hasPosition) o->localPosition_ = node.position;
    if (node.hasScale) o->localScale_ = node.scale;
    return o;
  }
  std::unique_ptr<GameObject> o(new GameObject(*this, node.name));
  GameObject& ref = *o;
  registerObject(ref);
  ref.parent_ = parent;
  ref.active_ = node.active;
  ref.localPosition_ = node.position;
  ref.localScale_ = node.scale;
  (parent ? parent->children_ : roots_).push_back(std::move(o));
  // The object is already in its list at this point, so a throw from a component or child leaves
  // it where instantiate or loadScene can find and destroy it.
  for (const auto& cd : node.components) {
    auto c = registry_.make(cd.type);
    if (!c) throw ContentError(def.file + ": " + node.treePath + ": field 'type': unknown component type '" + cd.type + "'");
    Fields fields(cd.data, def.file + ": " + node.treePath + ": " + cd.type);
    c->load(fields);
    fields.finish();
    // Attached only after its fields have loaded, so a component that fails to load never joins
    // the object.
    ref.attach(std::move(c), cd.type);
  }
  for (const auto& child : node.children) build(child, def, &ref, depth);
  return &ref;
}

GameObject* World::instantiate(std::string_view resourcePath, GameObject* parent) {
  GameObject* made = nullptr;
  auto& list = parent ? parent->children_ : roots_;
  // build appends one object at this level, so a failed one sits at exactly this index.
  const std::size_t before = list.size();
  try {
    const TemplateDef& def = templates_.get(resourcePath);
    made = build(def.roots.front(), def, parent, 0);
  } catch (const ContentError& e) {
    // Take back whatever was half built: nothing of it has run, and it goes at the frame's end.
    if (list.size() > before) destroy(list[before].get());
    fault(e.what());
    return nullptr;
  }
  // Activation waits for the complete tree, so whatever it triggers finds all children and
  // components in place.
  made->refreshActive(parent ? parent->activeInHierarchy() : true);
  return made;
}

bool World::loadScene(std::string_view resourcePath) {
  if (!services_.store) {
    fault("the scene '" + std::string(resourcePath) + "' cannot start without a progress store (services: store)");
    return false;
  }
  std::vector<GameObject*> made;
  const std::size_t before = roots_.size();
  try {
    const TemplateDef& def = templates_.get(resourcePath, true);
    for (const auto& n : def.roots) made.push_back(build(n, def, nullptr, 0));
  } catch (const ContentError& e) {
    // All or nothing: with 4 roots before and a failure in the third new object, roots 4, 5 and 6
    // are destroyed. destroy only marks, so the list keeps its size during the loop.
    for (std::size_t i = before; i < roots_.size(); ++i) destroy(roots_[i].get());
    fault(e.what());
    return false;
  }
  // Done after the last object is built, so whatever the first one's activation triggers can
  // already find the others.
  for (auto* o : made) o->refreshActive(true);
  return true;
}

void World::destroy(GameObject* obj) {
  // An object already marked is not queued again, which also covers anything inside a destroyed
  // subtree.
  if (!obj || obj->destroyed()) return;
  // The whole subtree is marked at once, so find and resolve refuse it from now on although it
  // still exists. The lambda takes itself as a parameter in order to recurse.
  auto mark = [](auto& self, GameObject& o) -> void {
    o.destroyed_ = true;
    for (auto& c : o.children_) self(self, *c);
  };
  mark(mark, *obj);
  destroyQueue_.push_back(obj);
}

void World::removeDestroyed() {
  // onDisable and onDestroy may destroy further objects, which land in the emptied queue; the loop
  // goes on until a pass adds none.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    // Only the topmost marked objects are detached; their subtrees go with them.
    std::vector<GameObject*> tops;
    for (auto* o : queue)
      if (!o->parent_ || !o->parent_->destroyed_) tops.push_back(o);
    // All callbacks run before anything is detached or freed, so objects dying together can still
    // reach one another.
    for (auto* o : tops) {
      auto notify = [](auto& self, GameObject& g) -> void {
        for (auto& c : g.components_) {
          // Only a component with the flag set hears onDisable, and clearing it first prevents a
          // second notice. All onDisable calls of an object come before its first onDestroy.
          if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            c->onDisable();
          }
        }
        for (auto& c : g.components_)
          if (c->awoken_) c->onDestroy();
        for (auto& ch : g.children_) self(self, *ch);
      };
      o->activeInHierarchy_ = false;
      notify(notify, *o);
    }
    // The test reads the object through the component, so these lists must be purged before the
    // loop below frees the objects.
    auto dead = [](const Component* c) { return c->object().destroyed(); };
    std::erase_if(updatables_, [&](const Updatable& u) { return dead(u.component); });
    std::erase_if(pendingUpdatables_, [&](const Updatable& u) { return dead(u.component); });
    std::erase_if(startQueue_, dead);
    std::erase_if(calls_, [&](const PendingCall& p) { return dead(p.component); });
    std::erase_if(animators_, [&](const AnimationPlayer* a) { return dead(a); });
    std::erase_if(cameras_, [&](const Camera* a) { return dead(a); });
    for (auto* o : tops) {
      auto& list = o->parent_ ? o->parent_->children_ : roots_;
      auto it = std::find_if(list.begin(), list.end(), [o](const auto& p) { return p.get() == o; });
      // Taken out of the list first, so the object is unregistered with its subtree while alive
      // and freed at the end of this pass.
      std::unique_ptr<GameObject> owned = std::move(*it);
      list.erase(it);
      unregisterObject(*owned);
    }
    tasks_.prune();  // drops the tasks of the objects just removed
  }
}

// ---- components

void World::componentAttached(Component& c) {
  if (auto* cam = dynamic_cast<Camera*>(&c)) cameras_.push_back(cam);
  // The sequence number keeps components of equal order in the order they were attached.
  Updatable u{c.updateOrder(), componentSeq_++, &c};
  // An insertion during a walk would shift the entries and make the index repeat or skip one, so
  // newcomers wait for the merge after it.
  if (iterating_) {
    pendingUpdatables_.push_back(u);
    return;
  }
  // The list stays sorted by order, then sequence: with orders 0, 0, 5 present, a new 0 goes in
  // third place.
  auto at = std::upper_bound(updatables_.begin(), updatables_.end(), u, [](const Updatable& a, const Updatable& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  updatables_.insert(at, u);
}

void World::runStarts() {
  // Components waiting to be shown or enabled (hidden overlays) wait until something changes.
  if (startQueue_.empty() || startsCheckedAt_ == liveChanges_) return;
  startsCheckedAt_ = liveChanges_;  // a start-up step that changes more is seen next frame
  // The queue is moved out so that components queued by a start() collect in startQueue_ and do
  // not disturb this loop.
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  for (std::size_t i = 0; i < queue.size(); ++i) {
    Component* c = queue[i];
    if (c->started_ || c->object().destroyed()) continue;
    if (!c->live()) {
      startQueue_.push_back(c);  // waits until it is shown and enabled
      continue;
    }
    // Set before the call, so a start() that throws is not run a second time.
    c->started_ = true;
    try {
      c->start();
    } catch (...) {
      // A fault thrown by one start-up step leaves the others theirs in the next frame.
      startQueue_.insert(startQueue_.end(), queue.begin() + static_cast<std::ptrdiff_t>(i) + 1, queue.end());
      // Without this the check at the top could see no change since the last run and leave the
      // requeued components waiting.
      ++liveChanges_;
      throw;
    }
  }
}

void World::addAnimator(AnimationPlayer* a) {
  // Kept free of duplicates, as a player listed twice would advance twice in a frame.
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void World::removeAnimator(AnimationPlayer* a) { std::erase(animators_, a); }

void World::runAnimators() {
  float dt = clock_.deltaTime;
  // A player may hide or show others while applying; walk a copy.
  auto list = animators_;
  // The second lookup skips a player that an earlier one in this walk has removed from the list.
  for (auto* a : list)
    if (std::find(animators_.begin(), animators_.end(), a) != animators_.end() && a->live()) a->advance(dt);
}

// ---- frame

void World::frame(float dt) {
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = dt;
  // Game time is scaled, the unscaled delta is not: dt 0.016 at a scale of 0.5 moves the clock by
  // 0.008, and at 0 it stands still.
  clock_.deltaTime = dt * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  if (services_.http) services_.http->poll();

  runStarts();
  // Ends a walk: lets attachments go straight into the list again and sorts in those that waited.
  auto merge = [this] {
    iterating_ = false;
    for (auto& u : pendingUpdatables_) {
      auto at = std::upper_bound(updatables_.begin(), updatables_.end(), u, [](const Updatable& a, const Updatable& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
      });
      updatables_.insert(at, u);
    }
    pendingUpdatables_.clear();
  };
  iterating_ = true;
  // Walked by index over a list that does not change meanwhile: additions are held back and
  // removals wait for removeDestroyed.
  for (std::size_t i = 0; i < updatables_.size(); ++i) {
    Component* c = updatables_[i].component;
    if (c->started_ && c->live()) c->update();
  }
  merge();

  // Calls, tasks and animation run between the two walks, so lateUpdate sees the results of all
  // three.
  runCalls();
  tasks_.step();
  runAnimators();

  iterating_ = true;
  for (std::size_t i = 0; i < updatables_.size(); ++i) {
    Component* c = updatables_[i].component;
    if (c->started_ && c->live()) c->lateUpdate();
  }
  merge();

  // Objects are freed only after all callbacks of the frame and before the draw list is built from
  // the tree.
  removeDestroyed();
  if (config_.drawList) buildDrawList();
  touches_.clear();
}

void World::setScreenSize(int w, int h) {
  config_.screenWidth = w;
  config_.screenHeight = h;
}

void World::setPaused(bool paused) {
  // Collected first because a callback may change the tree being walked. The check below skips
  // objects destroyed by an earlier callback; they are still in memory, as destroy only marks
  // them.
  std::vector<Component*> live;
  forEachLive([&](const GameObject& o, std::uint32_t) {
    for (std::size_t i = 0; i < o.componentCount(); ++i)
      if (o.component(i)->live()) live.push_back(o.component(i));
  });
  for (auto* c : live)
    if (!c->object().destroyed()) c->onApplicationPause(paused);
}

Camera* World::mainCamera() const {
  // Scenes have a camera or two: with at most one live, it is the answer without a walk.
  Camera* live = nullptr;
  int count = 0;
  for (Camera* cam : cameras_) {
    if (cam->object().destroyed() || !cam->object().activeInHierarchy() || !cam->enabled()) continue;
    live = cam;
    ++count;
  }
  if (count <= 1) return live;
  // With several live cameras, the first one met in the walk over the live objects wins.
  Camera* found = nullptr;
  forEachLive([&](const GameObject& o, std::uint32_t) {
    if (found) return;
    if (auto* cam = o.get<Camera>(); cam && cam->enabled()) found = cam;
  });
  return found;
}

void World::buildDrawList() {
  drawList_.items.clear();
  Camera* cam = mainCamera();
  // Without a camera nothing is drawn: the item list stays empty and the viewport covers the full
  // screen.
  if (!cam) {
    drawList_.viewport = {0, 0, static_cast<float>(config_.screenWidth), static_cast<float>(config_.screenHeight)};
    return;
  }
  drawList_.clearColor = cam->backgroundColor;
  drawList_.viewport = cam->pixelRect();
  // The ads stand in the game's area, wherever the camera puts it on this screen.
  if (services_.ads && drawList_.viewport != adsArea_) {
    adsArea_ = drawList_.viewport;
    services_.ads->setGameArea(adsArea_);
  }
  forEachLive([&](const GameObject& o, std::uint32_t index) {
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
      Component* c = o.component(i);
      // The cast below is unchecked and relies on this flag being set for Drawables only.
      if (!c->drawable_ || !c->enabled()) continue;
      static_cast<const Drawable*>(c)->draw(*cam, index, drawList_.items);
    }
  });
  // Drawing order: draw order, then depth from far to near, then tree order, and items of one
  // object in the order it gave them. The keys are sorted, not the items (each holds strings),
  // and each item then moves once; a frame already in drawing order moves nothing.
  auto& items = drawList_.items;
  // Each key remembers its item's position, which breaks the last tie and later fetches the item.
  drawKeys_.clear();
  for (std::uint32_t i = 0; i < items.size(); ++i)
    drawKeys_.push_back({items[i].order, items[i].depth, items[i].treeIndex, i});
  auto before = [](const DrawKey& a, const DrawKey& b) {
    // At equal order, depth 5 comes before depth 2, so the nearer item is painted over the farther
    // one.
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.treeIndex != b.treeIndex) return a.treeIndex < b.treeIndex;
    return a.at < b.at;
  };
  if (std::is_sorted(drawKeys_.begin(), drawKeys_.end(), before)) return;
  // Stable, as the items were: a depth that is not a number must not break the sort.
  std::stable_sort(drawKeys_.begin(), drawKeys_.end(), before);
  sortedItems_.clear();
  for (const DrawKey& k : drawKeys_) sortedItems_.push_back(std::move(items[k.at]));
  // After the swap sortedItems_ holds the moved-from items; both vectors keep their storage for
  // later frames.
  items.swap(sortedItems_);
}

// ---- calls by name

void World::invoke(Component& component, std::string_view method, float delay) {
  const Method* m = findMethod(component.methods(), method);
  std::string named;
  if (!m) {
    // A name missing from the method table may still be answered by the component itself. That is
    // accepted only if the answering method takes a string, since the name asked for becomes its
    // argument.
    NamedCall answer = component.callNamed(method);
    if (!answer.method || answer.method->kind != ArgKind::String) {
      fault("delayed call of unknown method '" + std::string(method) + "' on " + component.typeName() + " at " +
            pathOf(component.object()) + (answer.why.empty() ? "" : ": " + answer.why));
      return;
    }
    m = answer.method;
    named = method;
  } else if (m->kind != ArgKind::None) {
    fault("delayed call of '" + std::string(method) + "' on " + component.typeName() + ": it takes " + kindName(m->kind));
    return;
  }
  // Due times use scaled game time, so pending calls wait while timeScale is 0. The sequence
  // number orders calls due at the same moment and identifies each one in runCalls.
  calls_.push_back({component.object().id(), &component, m, std::move(named), clock_.time + delay, callSeq_++});
}

void World::cancelInvoke(Component& component, std::string_view method) {
  // An empty method name matches every pending call of the component.
  std::erase_if(calls_, [&](const PendingCall& p) {
    return p.component == &component && (method.empty() || p.name() == method);
  });
}

bool World::isInvoking(const Component& component, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const PendingCall& p) {
    return p.component == &component && (method.empty() || p.name() == method);
  });
}

void World::runCalls() {
  if (calls_.empty()) return;
  // The margin absorbs rounding in the summed clock: a call due at 2.0 runs when the clock reads
  // 1.9999999995 and does not slip a frame.
  const double now = clock_.time + 1e-9;
  // Copied, because the calls made below may add to or erase from calls_. A call queued by one of
  // them waits for the next frame, even with no delay.
  std::vector<PendingCall> due;
  for (const auto& p : calls_)
    if (p.due <= now) due.push_back(p);
  if (due.empty()) return;
  std::sort(due.begin(), due.end(), [](const PendingCall& a, const PendingCall& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (const auto& d : due) {
    // Still pending? (an earlier call of this batch may have cancelled it or destroyed its object)
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const PendingCall& p) { return p.seq == d.seq; });
    if (it == calls_.end()) continue;
    // Removed before it runs, so the method can schedule itself again and isInvoking no longer
    // counts this call.
    calls_.erase(it);
    // Drops the call when its object has been marked destroyed, even if it is still in memory.
    if (!resolve(d.object)) continue;
    d.method->call(*d.component, d.named.empty() ? Arg{} : Arg{d.named});
  }
}

bool World::call(Component& component, std::string_view method, const Arg& arg) {
  const Method* m = findMethod(component.methods(), method);
  if (!m) {
    fault("unknown method '" + std::string(method) + "' on " + component.typeName() + " at " + pathOf(component.object()));
    return false;
  }
  // The argument kind must match exactly; nothing is converted.
  if (m->kind != kindOf(arg)) {
    fault("method '" + std::string(method) + "' on " + component.typeName() + " takes " + kindName(m->kind) +
          ", was given " + kindName(kindOf(arg)));
    return false;
  }
  m->call(component, arg);
  return true;
}

bool World::sendMessage(std::string_view path, std::string_view op, Arg arg) {
  // Recorded before any check, so messages that fail are in the journal too.
  journal().record("message", {{"to", std::string(path)}, {"op", std::string(op)}, {"arg", toJson(arg)}});
  GameObject* o = find(path);
  if (!o) {
    fault("message '" + std::string(op) + "' to an unknown object '" + std::string(path) + "'");
    return false;
  }
  // Every component that has op must take arg; a faulty message reaches none of them.
  std::vector<std::pair<Component*, const Method*>> targets;
  for (std::size_t i = 0; i < o->componentCount(); ++i) {
    Component* c = o->component(i);
    const Method* m = findMethod(c->methods(), op);
    if (!m) continue;
    if (m->kind != kindOf(arg)) {
      fault("message '" + std::string(op) + "' to '" + std::string(path) + "': " + c->typeName() + " takes " +
            kindName(m->kind) + ", was given " + kindName(kindOf(arg)));
      return false;
    }
    targets.emplace_back(c, m);
  }
  if (targets.empty()) {
    fault("message '" + std::string(op) + "' to '" + std::string(path) + "': no component has it");
    return false;
  }
  // A component may destroy the object while handling the message; the remaining ones are then
  // skipped, and the message still counts as delivered.
  for (auto [c, m] : targets) {
    m->call(*c, arg);
    if (o->destroyed()) break;
  }
  return true;
}

// ---- tasks

void World::startTask(Component& owner, Task task) { tasks_.start(owner.object().id(), std::move(task)); }

// Tasks are kept by object id, so this also stops those started by other components of the same
// object.
void World::stopTasks(Component& owner) { tasks_.stop(owner.object().id()); }

// ---- diagnostics

void World::fault(const std::string& message) {
  // Kept and logged before the throw, so a strict world has the record too. Otherwise fault
  // returns, and callers must leave by their own failure path.
  faults_.push_back(message);
  log_.write("error: " + message);
  if (config_.strict) throw Fault(message);
}

}  // namespace escape
