#pragma once
// The base of every component: the platform's drawables and colliders, and every game class.
// A component lives on one scene object and is driven by the world through these steps:
//   awake      (creation step) once, when its object is first active in the hierarchy
//   onEnable   each time the object becomes active in the hierarchy (after awake the first time)
//   start      (start-up step) once, at the start of the first frame in which it is live
//   update     (per-frame step) every frame while live; lower updateOrder() runs first
//   lateUpdate (end-of-frame step) every frame while live, after updates, calls and tasks
//   onDisable  each time the object stops being active in the hierarchy, and before destruction
//   onDestroy  once, when the object is removed at the end of the frame
//   onApplicationPause  the application's pause (true) and resume (false) notice
#include <span>
#include <string>

#include "method_table.h"

namespace escape {

class GameObject;
class World;
class Fields;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& object() const { return *object_; }
  World& world() const;

  // The type name this component was registered under ("Sprite", "Stage0Code").
  const std::string& typeName() const { return typeName_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object active in the hierarchy and not being destroyed.
  bool live() const;
  // A Drawable / a Collider, known without a cast: drawing and every hit test walk all live
  // components.
  bool isDrawable() const { return drawable_; }
  bool isCollider() const { return collider_; }

  // Reads the component's fields from its template data; called once, before awake.
  virtual void load(Fields& fields);

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool /*paused*/) {}

  // Per-frame steps run in ascending order of this value, then in creation order.
  virtual int updateOrder() const { return 0; }

  // The methods that delayed calls and messages may call by name (see method_table.h).
  virtual std::span<const Method> methods() const { return {}; }
  // How a delayed call by a name that no row of methods() holds is answered all the same (a
  // stage's scene steps, stage_script.h): see NamedCall. None by default.
  virtual NamedCall callNamed(std::string_view /*name*/) const { return {}; }

 private:
  friend class World;
  friend class GameObject;
  friend class Drawable;
  friend class Collider;
  bool drawable_ = false;  // a Drawable: the draw list asks it to draw
  bool collider_ = false;  // a Collider: hit tests ask it
  GameObject* object_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // onEnable delivered and onDisable not yet
};

}  // namespace escape
