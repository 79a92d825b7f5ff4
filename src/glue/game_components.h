#pragma once
// The one place that names every game component type, for the templates and the scene.
namespace escape {

class ComponentRegistry;

void registerGameComponents(ComponentRegistry& registry);

}  // namespace escape
