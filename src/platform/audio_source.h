#pragma once
// A sound channel on an object: one clip at a time, with loop, volume and pitch, played
// through the backend's audio output.
#include <string>

#include "component.h"

namespace escape {

class AudioSource : public Component {
 public:
  void load(Fields& fields) override;
  void awake() override;
  void onDestroy() override;

  // Starts the clip from the beginning, cutting off what played; an empty clip plays nothing.
  void play();
  void stop();
  bool isPlaying() const;
  void setVolume(float v);
  void setPitch(float p);
  float volume() const { return volume_; }
  float pitch() const { return pitch_; }
  // The output's handle of this source.
  int channel() const { return channel_; }

  std::string clip;  // asset path ("sounds/se0.mp3")
  bool loop = false;

 private:
  float volume_ = 1, pitch_ = 1;
  bool playOnAwake_ = false;
  int channel_ = 0;
};

}  // namespace escape
