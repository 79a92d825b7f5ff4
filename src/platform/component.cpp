/*
 * Switches components on and off, using enabledNotified_ to keep onEnable and onDisable paired.
 */
#include "component.h"

#include "fields.h"
#include "game_object.h"
#include "world.h"

namespace escape {

World& Component::world() const { return object_->world(); }

bool Component::live() const { return enabled_ && object_->activeInHierarchy() && !object_->destroyed(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Counted even when the next line skips the callbacks.
  if (object_) ++object_->world().liveChanges_;
  if (!object_ || !object_->activeInHierarchy() || !awoken_) return;
  if (on && !enabledNotified_) {
    // Set before the callback, so a nested setEnabled() call sees the new state.
    enabledNotified_ = true;
    onEnable();
  } else if (!on && enabledNotified_) {
    enabledNotified_ = false;
    onDisable();
  }
}

void Component::load(Fields& fields) { enabled_ = fields.getBool("enabled", true); }

}  // namespace escape
