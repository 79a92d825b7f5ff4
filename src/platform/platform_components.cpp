// The one place that names the platform's own component types.
#include "animation_player.h"
#include "audio_source.h"
#include "camera.h"
#include "collider.h"
#include "component_registry.h"
#include "fill_image.h"
#include "sprite.h"
#include "text_label.h"

namespace escape {

void registerPlatformComponents(ComponentRegistry& r) {
  r.add<Sprite>("Sprite");
  r.add<TextLabel>("Text");
  r.add<FillImage>("FillImage");
  r.add<BoxCollider>("BoxCollider");
  r.add<CircleCollider>("CircleCollider");
  r.add<AnimationPlayer>("AnimationPlayer");
  r.add<AudioSource>("AudioSource");
  r.add<Camera>("Camera");
}

}  // namespace escape
