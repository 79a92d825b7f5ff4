#include "sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>

namespace escape {

namespace {

int mixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

MixerAudio::MixerAudio(std::string assetsDir, Report report, const std::string& noDevice)
    : assetsDir_(std::move(assetsDir)), report_(std::move(report)) {
  if (!noDevice.empty()) {
    report_("no sound device (" + noDevice + "): the game plays silent");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    report_(std::string("no audio (SDL audio cannot start: ") + SDL_GetError() + "): the game plays silent");
    return;
  }
  audioStarted_ = true;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // The game's clips are 22050 Hz mono: mixed at their own rate they are kept as they are, a
  // quarter of the memory of 44.1 kHz stereo, and an MP3 keeps its exact length (resampling it
  // as it loads shortened a music loop by 23 ms); SDL converts for the device.
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
    report_(std::string("no audio (the mixer cannot open a device: ") + Mix_GetError() + "): the game plays silent");
    return;
  }
  mixerStarted_ = true;
  ready_ = true;
}

MixerAudio::~MixerAudio() {
  if (mixerStarted_) {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
  }
  if (audioStarted_) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

int MixerAudio::channelOf(int source) {
  if (!ready_) return -1;
  if (auto it = channels_.find(source); it != channels_.end()) return it->second;
  const int channel = static_cast<int>(channels_.size());
  if (channel >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(channel + 8);
  channels_[source] = channel;
  return channel;
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  if (missing_.count(clip)) return nullptr;
  const std::string path = assetsDir_ + "/" + clip;
  // Opened here rather than by Mix_LoadWAV, whose message for a missing file names no file.
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!c) {
    report_("sound " + path + " cannot be loaded (" + Mix_GetError() + "): it plays nothing");
    missing_.insert(clip);
    return nullptr;
  }
  chunks_[clip] = c;
  return c;
}

void MixerAudio::play(int source, const std::string& clip, bool loop, float volume, float /*pitch*/) {
  const int channel = channelOf(source);
  if (channel < 0) return;
  Mix_HaltChannel(channel);  // what the source played is cut off, even when the new clip is missing
  if (clip.empty()) return;
  Mix_Chunk* c = chunk(clip);
  if (!c) return;
  Mix_Volume(channel, mixerVolume(volume));
  if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) report_("sound " + clip + " cannot be played: " + Mix_GetError());
}

double MixerAudio::seconds(const std::string& clip) const {
  auto it = chunks_.find(clip);
  if (it == chunks_.end() || !ready_) return 0;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || rate <= 0 || channels <= 0) return 0;
  const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  return static_cast<double>(it->second->alen) / frameBytes / rate;
}

void MixerAudio::stop(int source) {
  if (auto it = channels_.find(source); it != channels_.end()) Mix_HaltChannel(it->second);
}

void MixerAudio::setVolume(int source, float volume) {
  if (auto it = channels_.find(source); it != channels_.end()) Mix_Volume(it->second, mixerVolume(volume));
}

void MixerAudio::setPitch(int /*source*/, float /*pitch*/) {
  // SDL_mixer plays a chunk at the device's rate; changing it would mean resampling every
  // chunk per pitch. The game uses pitch 1 for nearly everything, so this stays a no-op.
}

bool MixerAudio::isPlaying(int source) const {
  auto it = channels_.find(source);
  return it != channels_.end() && Mix_Playing(it->second) != 0;
}

void MixerAudio::setPaused(bool paused) {
  if (!ready_) return;
  if (paused) {
    // SDL_mixer marks a paused channel with SDL_GetTicks(), which is 0 for the first millisecond
    // after SDL started: a pause as early as that would not take.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void MixerAudio::releaseUnused() {
  std::set<Mix_Chunk*> inUse;
  for (auto [source, channel] : channels_)
    if (Mix_Playing(channel)) inUse.insert(Mix_GetChunk(channel));
  std::erase_if(chunks_, [&](auto& entry) {
    if (inUse.count(entry.second)) return false;
    Mix_FreeChunk(entry.second);
    return true;
  });
}

}  // namespace escape
