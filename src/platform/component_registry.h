#pragma once
// Makes components from the type names that templates use ("Sprite", "Stage0Code").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "component.h"

namespace escape {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T> void add(std::string name) {
    factories_[std::move(name)] = [] { return std::make_unique<T>(); };
  }
  void add(std::string name, Factory f) { factories_[std::move(name)] = std::move(f); }
  bool has(std::string_view name) const { return factories_.find(name) != factories_.end(); }
  // nullptr for an unknown name.
  std::unique_ptr<Component> make(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
  }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

// Registers the platform's own components: Sprite, Text, FillImage, BoxCollider, CircleCollider,
// AnimationPlayer, AudioSource, Camera.
void registerPlatformComponents(ComponentRegistry& registry);

}  // namespace escape
