#pragma once
// The animation player of an object: named clips of keyframed tracks on paths below it
// (position, scale, colour, alpha, active), each clip with its own speed, time and enabled flag.
// An enabled clip is a playing clip. The world advances live players once per frame, after the
// delayed calls and tasks, and applies their tracks at once.
//
//   {"type": "AnimationPlayer", "autoplay": "walk",
//    "clips": [{"name": "walk", "length": 2, "loop": true,
//               "tracks": [{"path": "legs", "property": "position", "keys": [[0, 0, 0], [2, 1, 0]]}]}]}
//
// "keys" are [time, values...]: 2 or 3 values for position and scale, 3 or 4 for colour, 1 for
// alpha and for active (0 hides, 1 shows; active steps, the others are linear). The autoplay
// clip plays from its start each time the object is shown.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "component.h"
#include "object_id.h"

namespace escape {

struct AnimationKey {
  float time = 0;
  float v[4] = {0, 0, 0, 0};
};

struct AnimationTrack {
  enum class Property { Position, Scale, Color, Alpha, Active };
  std::string path;  // below the player's object; empty: the object itself
  Property property = Property::Position;
  int dims = 2;      // values per key
  std::vector<AnimationKey> keys;  // ascending time
};

struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

// The per-clip state that the game reads and sets.
struct ClipState {
  float speed = 1;
  float time = 0;
  bool enabled = false;  // playing
};

class AnimationPlayer : public Component {
 public:
  void load(Fields& fields) override;
  void onEnable() override;
  void onDisable() override;

  // The state of a clip, or nullptr (and a fault) when the player has no such clip.
  ClipState* state(std::string_view clip);
  // Plays clip from its current time (one already playing carries on) and stops the others
  // (rewinding them). False for an unknown clip.
  bool play(std::string_view clip);
  // Stops every clip and rewinds it to time 0; the pose stays where it is.
  void stop();
  bool isPlaying(std::string_view clip) const;
  bool isPlaying() const;
  const std::string& autoplay() const { return autoplay_; }
  std::size_t clipCount() const { return clips_->size(); }

  // Advances the playing clips by dt seconds times their speed and applies their tracks.
  // A clip that is not looping stops at its end, after its last pose is applied.
  void advance(float dt);

 private:
  int indexOf(std::string_view clip) const;
  void apply(std::size_t clip);

  struct Live {
    ClipState state;
    bool fresh = false;  // began this frame: its first pose is applied at its start time
    // The clip's time in double, as the world clock counts: frames of 1/60 s add up to 1 s in
    // 60 frames, which float steps do not. state.time is this, rounded, unless the game set it.
    double clock = 0;
    std::vector<ObjectId> targets;  // per track, resolved on first use
    std::vector<bool> missing;      // per track, reported once
  };
  std::shared_ptr<const std::vector<AnimationClip>> clips_ = std::make_shared<std::vector<AnimationClip>>();
  std::vector<Live> live_;
  std::string autoplay_;
};

}  // namespace escape
