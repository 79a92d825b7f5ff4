#pragma once
// Where audio sources play: SDL_mixer channels, WebAudio, or a recorder. A source is a small
// integer handed out by the world; one clip plays on a source at a time.
#include <string>

namespace escape {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts clip (an asset path; empty plays nothing) on source, cutting off what it played.
  virtual void play(int source, const std::string& clip, bool loop, float volume, float pitch) = 0;
  virtual void stop(int source) = 0;
  virtual void setVolume(int source, float volume) = 0;
  virtual void setPitch(int source, float pitch) = 0;
  virtual bool isPlaying(int source) const = 0;
};

}  // namespace escape
