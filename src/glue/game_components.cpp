#include "glue/game_components.h"

#include "platform/component_registry.h"

namespace escape {

void registerGameComponents(ComponentRegistry& r) {
  (void)r;
}

}  // namespace escape
