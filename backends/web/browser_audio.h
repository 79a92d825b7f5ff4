#pragma once
// The audio sources played through WebAudio, one voice per source. Clips are the files of
// assets/ as the scene names them ("sounds/se0.mp3"), fetched and decoded once. The page stays
// silent until the player's first touch unlocks it; a one-shot asked for before that is skipped
// rather than played late, a loop starts when the page unlocks. A clip that is missing or cannot
// be decoded plays nothing.
#include <string>

#include "platform/audio_output.h"

namespace escape {

class WebAudioOutput : public AudioOutput {
 public:
  // assetsUrl: where clips are fetched from, relative to the page ("assets").
  explicit WebAudioOutput(std::string assetsUrl) : assetsUrl_(std::move(assetsUrl)) {}
  void play(int source, const std::string& clip, bool loop, float volume, float pitch) override;
  void stop(int source) override;
  void setVolume(int source, float volume) override;
  void setPitch(int source, float pitch) override;
  // True while the clip is being fetched or decoded, and while it sounds.
  bool isPlaying(int source) const override;

 private:
  std::string assetsUrl_;
};

}  // namespace escape
