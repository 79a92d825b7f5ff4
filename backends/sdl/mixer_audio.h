#pragma once
// AudioOutput over SDL_mixer. Each source plays on a mixer channel of its own, made when the
// source first plays. Music and effects are plain sources here, so every clip (MP3, WAV or OGG)
// is loaded whole as a chunk and kept until released. A clip that cannot be loaded plays nothing
// and is reported once; with no audio device nothing plays at all (reported once) and the game
// goes on.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "platform/audio_output.h"
#include "sdl/report.h"

namespace escape {

class MixerAudio : public AudioOutput {
 public:
  // Opens SDL's audio and the mixer for its lifetime (one MixerAudio at a time in a program).
  // Clips are read from assetsDir/<asset path>. noDevice, when not empty, says why there is no
  // device to open (sound_devices.h): then SDL's audio is not even started, and that is reported.
  MixerAudio(std::string assetsDir, Report report, const std::string& noDevice = {});
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // An audio device is open.
  bool ready() const { return ready_; }

  void play(int source, const std::string& clip, bool loop, float volume, float pitch) override;
  void stop(int source) override;
  void setVolume(int source, float volume) override;
  // SDL_mixer's channels play at one speed: the pitch is accepted and ignored.
  void setPitch(int source, float pitch) override;
  bool isPlaying(int source) const override;

  // Holds (true) or goes on with (false) every channel: the window was minimised or restored.
  void setPaused(bool paused);
  // Lets go of every clip no channel is playing (World::takeAssetReleaseRequest).
  void releaseUnused();
  // Clips held now.
  std::size_t loadedClips() const { return chunks_.size(); }
  // How long the loaded clip lasts, seconds; 0 when it is not loaded.
  double seconds(const std::string& clip) const;
  // The mixer's rate, samples a second: the game's clips' own.
  static constexpr int kRate = 22050;

 private:
  // The mixer channel of source, made on first use; -1 when there is no device.
  int channelOf(int source);
  // The chunk of clip, loaded on first use; nullptr when it cannot be loaded.
  Mix_Chunk* chunk(const std::string& clip);

  std::string assetsDir_;
  ReportOnce report_;
  bool audioStarted_ = false, mixerStarted_ = false, ready_ = false;
  std::map<int, int> channels_;  // source -> mixer channel
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> missing_;
};

}  // namespace escape
