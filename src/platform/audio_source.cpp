/*
 * Keeps a source's clip, loop flag, volume and pitch, and passes commands to the world's audio
 * output under one channel number. awake() sets that number from the object's slot, so it has to
 * run before the other calls reach the right channel. Without an output nothing plays, but volume
 * and pitch are still stored for the next play().
 */
#include "audio_source.h"

#include "audio_output.h"
#include "fields.h"
#include "game_object.h"
#include "world.h"

namespace escape {

void AudioSource::load(Fields& f) {
  Component::load(f);
  clip = f.getString("clip", clip);
  loop = f.getBool("loop", loop);
  volume_ = f.getFloat("volume", volume_);
  pitch_ = f.getFloat("pitch", pitch_);
  playOnAwake_ = f.getBool("playOnAwake", playOnAwake_);
}

void AudioSource::awake() {
  // One channel per source object, stable for its life: the slot index is unique among live objects.
  channel_ = static_cast<int>(object().id().index) + 1;
  if (playOnAwake_) play();
}

void AudioSource::onDestroy() {
  if (auto* out = world().services().audio) out->stop(channel_);
}

void AudioSource::play() {
  if (auto* out = world().services().audio) out->play(channel_, clip, loop, volume_, pitch_);
}

void AudioSource::stop() {
  if (auto* out = world().services().audio) out->stop(channel_);
}

// Also false when there is no audio output.
bool AudioSource::isPlaying() const {
  auto* out = world().services().audio;
  return out && out->isPlaying(channel_);
}

void AudioSource::setVolume(float v) {
  volume_ = v;
  if (auto* out = world().services().audio) out->setVolume(channel_, v);
}

void AudioSource::setPitch(float p) {
  pitch_ = p;
  if (auto* out = world().services().audio) out->setPitch(channel_, p);
}

}  // namespace escape
