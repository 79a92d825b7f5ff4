#pragma once
// A named node of the scene tree: active flag, parent and children, local position and scale,
// and its components. Objects are owned by their parent (top-level ones by the world) and are
// made only by World::instantiate / World::createObject; destroy them with World::destroy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "component.h"
#include "math.h"
#include "object_id.h"

namespace escape {

class World;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  ObjectId id() const { return id_; }
  World& world() const { return *world_; }

  bool activeSelf() const { return active_; }
  // Active itself and all its ancestors are active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the object; components below it get onEnable/onDisable (and awake the first time).
  void setActive(bool active);
  // Marked by World::destroy (itself or an ancestor); removed at the end of the frame.
  bool destroyed() const { return destroyed_; }

  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return children_[i].get(); }
  // Moves this object under parent (nullptr: the top level), keeping its local position.
  void setParent(GameObject* parent);

  // The object at a slash path below this one ("anim/base/obj/x"); inactive objects too.
  // Empty segments are skipped; the first child of a matching name wins. nullptr when absent.
  GameObject* find(std::string_view path) const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 worldPosition() const;
  void setWorldPosition(Vec3 p);
  // Product of the local scales from the top level down to this object.
  Vec3 worldScale() const;

  // The first component of type T (or derived from it), else nullptr.
  template <class T> T* get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  std::size_t componentCount() const { return components_.size(); }
  Component* component(std::size_t i) const { return components_[i].get(); }
  // Adds a component made outside the registry (tools, tests, generated objects).
  template <class T, class... A> T& add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c), "");
    return ref;
  }
  // Attaches a component; it is awoken at once when the object is active in the hierarchy.
  Component& attach(std::unique_ptr<Component> c, std::string typeName);

 private:
  friend class World;
  GameObject(World& world, std::string name);
  void refreshActive(bool parentActive);

  World* world_;
  std::string name_;
  ObjectId id_;
  bool active_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace escape
