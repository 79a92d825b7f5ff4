/*
 * Keeps a tree of objects, their components and their active state. A parent, or the world for a
 * root, owns each object, and setParent moves that ownership. setActive and setParent both end in
 * refreshActive, which carries a change down to components and children; attach gives a late
 * component the same start. World positions are worked out on demand from local positions and
 * scales up the parent chain.
 */
#include "game_object.h"

#include "world.h"

namespace escape {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = parentActive && active_ && !destroyed_;
  // Children depend on this object only through this value, so when it is unchanged the whole
  // subtree can be skipped.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  ++world_->liveChanges_;
  if (now) {
    // A creation step may hide its own object again; stop at once when it does.
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
      Component& c = *components_[i];
      if (!c.awoken_) {
        // Set before the call, so a nested refresh started inside awake() cannot awaken the
        // component twice.
        c.awoken_ = true;
        world_->startQueue_.push_back(&c);
        c.awake();
        if (!activeInHierarchy_) return;
      }
      if (c.enabled_ && !c.enabledNotified_) {
        c.enabledNotified_ = true;
        c.onEnable();
      }
    }
    for (std::size_t i = 0; i < children_.size() && activeInHierarchy_; ++i) children_[i]->refreshActive(true);
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      // Only a component that was told it is enabled hears onDisable(), which keeps the two calls
      // paired.
      if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.onDisable();
      }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(false);
  }
}

void GameObject::setParent(GameObject* parent) {
  if (parent == parent_) return;
  for (auto* p = parent; p; p = p->parent_)
    if (p == this) return;  // never under itself
  // Holds ownership between the two lists; without it, erasing the old entry would destroy this
  // object. The local position and scale stay as they are, so the world position may change with
  // the parent.
  std::unique_ptr<GameObject> self;
  auto& from = parent_ ? parent_->children_ : world_->roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      self = std::move(*it);
      from.erase(it);
      break;
    }
  parent_ = parent;
  (parent ? parent->children_ : world_->roots_).push_back(std::move(self));
  refreshActive(parent ? parent->activeInHierarchy_ : true);
}

GameObject* GameObject::find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty segments are skipped, so "/a//b" finds the same object as "a/b", and an empty path
    // returns this object.
    if (seg.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& c : at->children_)
      if (!c->destroyed_ && c->name_ == seg) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

Vec3 GameObject::worldScale() const {
  Vec3 s = localScale_;
  for (auto* p = parent_; p; p = p->parent_) s = mul(s, p->localScale_);
  return s;
}

Vec3 GameObject::worldPosition() const {
  if (!parent_) return localPosition_;
  return parent_->worldPosition() + mul(parent_->worldScale(), localPosition_);
}

void GameObject::setWorldPosition(Vec3 p) {
  if (!parent_) {
    localPosition_ = p;
    return;
  }
  Vec3 origin = parent_->worldPosition();
  Vec3 s = parent_->worldScale();
  // An axis with zero scale cannot be inverted, so its local value becomes 0. Otherwise, with a
  // parent at x 10 and scale 2, world x 16 gives (16 - 10) / 2 = 3.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  localPosition_ = {div(p.x - origin.x, s.x), div(p.y - origin.y, s.y), div(p.z - origin.z, s.z)};
}

Component& GameObject::attach(std::unique_ptr<Component> c, std::string typeName) {
  Component& ref = *c;
  ref.object_ = this;
  ref.typeName_ = std::move(typeName);
  components_.push_back(std::move(c));
  world_->componentAttached(ref);
  // On an inactive object, awake() waits until refreshActive first turns the object on.
  if (activeInHierarchy_) {
    ref.awoken_ = true;
    world_->startQueue_.push_back(&ref);
    ++world_->liveChanges_;
    ref.awake();
    // awake() may have hidden the object or already led to onEnable(), so both are checked again.
    if (activeInHierarchy_ && ref.enabled_ && !ref.enabledNotified_) {
      ref.enabledNotified_ = true;
      ref.onEnable();
    }
  }
  return ref;
}

}  // namespace escape
