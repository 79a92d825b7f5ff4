/*
 * Plays music and effects by number through five scene audio channels. load reads the author's
 * clip paths; start then copies part of them into per-world state and stores the ids of the
 * channel objects. The playback calls are static and work on that state alone, so they need the
 * world but no component. They look a channel up by id on each call and pass over one that is not
 * there. Counted effects take turns on three channels, while uncounted ones share a fourth.
 */
#include "sound/sound_code.h"

#include <nlohmann/json.hpp>

#include "platform/audio_source.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

namespace {

// Fills slots from the array of asset paths under key (absent: left as they are). An entry is a
// path, or null or "" for an empty slot; more entries than slots is a content error.
template <std::size_t N> void readClips(Fields& fields, std::string_view key, std::array<std::string, N>& slots) {
  const nlohmann::json* v = fields.raw(key);
  if (!v) return;
  if (!v->is_array()) fields.fail(key, "expected an array of clip paths");
  // The loop below runs to the array's own size without testing N again, so this check is what
  // keeps slots[i] in range.
  if (v->size() > N)
    fields.fail(key, "has " + std::to_string(v->size()) + " clips, at most " + std::to_string(N) + " fit");
  for (std::size_t i = 0; i < v->size(); ++i) {
    const auto& e = (*v)[i];
    if (e.is_null()) {
      slots[i].clear();
    } else if (e.is_string()) {
      slots[i] = e.get<std::string>();
    } else {
      fields.fail(key, "entry " + std::to_string(i) + ": expected a clip path or null");
    }
  }
}

// A clip table's slot num, or an empty clip when num is outside the table.
template <std::size_t N> std::string clipAt(const std::array<std::string, N>& table, std::int32_t num) {
  // With the 8 music slots, 7 is the last number that reads the table; 8 and -1 both give an empty
  // clip, so callers need no range check.
  if (num < 0 || static_cast<std::size_t>(num) >= N) return {};
  return table[static_cast<std::size_t>(num)];
}

void recordStart(World& w, const char* kind, std::int32_t num, int channel) {
  w.journal().record("sound", nlohmann::ordered_json{{"kind", kind}, {"num", num}, {"channel", channel}});
}

}  // namespace

SoundCode::Statics& SoundCode::statics(World& w) { return w.state<Statics>(); }

void SoundCode::load(Fields& fields) {
  Component::load(fields);
  readClips(fields, "bgmClip", bgmClip);
  readClips(fields, "seClip", seClip);
}

void SoundCode::start() {
  World& w = world();
  Statics& s = statics(w);
  // Returns an id, not a pointer, so that a channel object that goes away later is noticed when
  // the id is resolved. The empty id marks a channel as not found.
  auto findChannel = [&w](const char* path) -> ObjectId {
    GameObject* o = w.find(path);
    if (!o) {
      w.fault(std::string("SoundCode: no sound channel object '") + path + "'");
      return {};
    }
    if (!o->get<AudioSource>()) {
      w.fault(std::string("SoundCode: sound channel object '") + path + "' has no AudioSource");
      return {};
    }
    return o->id();
  };
  s.objectSoundBGM = findChannel(kBgmPath);
  s.objectSoundSE0 = findChannel(kSePaths[0]);
  s.objectSoundSE1 = findChannel(kSePaths[1]);
  s.objectSoundSE2 = findChannel(kSePaths[2]);
  s.objectSoundSE3 = findChannel(kSePaths[3]);

  // Fewer slots are copied than the author can fill: a clip in bgmClip[3] stays behind, and
  // audioClipBgm[3] keeps its default, an empty clip.
  for (int n = 0; n < kBgmFilled; ++n) s.audioClipBgm[n] = bgmClip[n];
  for (int n = 0; n < kSeFilled; ++n) s.audioClipSe[n] = seClip[n];
}

AudioSource* SoundCode::sourceOf(World& w, ObjectId channel) {
  GameObject* o = w.resolve(channel);
  return o ? o->get<AudioSource>() : nullptr;
}

ObjectId SoundCode::effectChannel(const Statics& s, int c) {
  switch (c) {
    case 0: return s.objectSoundSE0;
    case 1: return s.objectSoundSE1;
    case 2: return s.objectSoundSE2;
    case 3: return s.objectSoundSE3;
    default: return {};
  }
}

void SoundCode::playBGM(World& w, std::int32_t num, bool loop_flag) {
  Statics& s = statics(w);
  AudioSource* src = sourceOf(w, s.objectSoundBGM);
  if (!src) return;
  src->clip = clipAt(s.audioClipBgm, num);
  src->loop = loop_flag;
  src->play();
  if (!src->clip.empty()) recordStart(w, "bgm", num, 0);
  // Set even when num has no clip, in which case the journal gets no entry. If the channel is
  // missing, the early return leaves the old index.
  s.bgm_index = num;
}

std::int32_t SoundCode::checkBGM(World& w) { return statics(w).bgm_index; }

void SoundCode::stopBGM(World& w) {
  Statics& s = statics(w);
  AudioSource* src = sourceOf(w, s.objectSoundBGM);
  if (!src) return;
  src->stop();
  s.bgm_index = -1;
}

void SoundCode::setBGMVolume(World& w, float data) {
  if (AudioSource* src = sourceOf(w, statics(w).objectSoundBGM)) src->setVolume(data);
}

void SoundCode::setBGMPitch(World& w, float data) {
  if (AudioSource* src = sourceOf(w, statics(w).objectSoundBGM)) src->setPitch(data);
}

void SoundCode::playSE(World& w, std::int32_t num, bool count_use) {
  Statics& s = statics(w);
  // Before the start-up step no effect channel is known: nothing to act on, the rotation stays.
  bool found = false;
  // One known handle is enough to go on. This tests the handles only, so the rotation still
  // advances when a channel's object has since gone.
  for (int c = 0; c < kEffectChannels; ++c) found = found || static_cast<bool>(effectChannel(s, c));
  if (!found) return;

  int channel = kEffectChannels - 1;
  if (count_use) {
    // se_count is only ever 0 to 2 here; a value written from outside falls back to channel 0.
    channel = (s.se_count >= 0 && s.se_count < kCountedChannels) ? s.se_count : 0;
    // Stores the next channel: 0 leaves 1, 1 leaves 2, and 2 gives 3, which wraps to 0. A stray 7
    // plays on channel 0 and leaves 1.
    s.se_count = channel + 1;
    if (s.se_count > kCountedChannels - 1) s.se_count = 0;
  }
  AudioSource* src = sourceOf(w, effectChannel(s, channel));
  if (!src) return;
  // Replaces whatever the channel held, so a fourth counted effect takes over the channel of the
  // first.
  src->clip = clipAt(s.audioClipSe, num);
  src->loop = false;
  src->play();
  if (!src->clip.empty()) recordStart(w, "se", num, channel);
}

void SoundCode::stopSE(World& w) {
  const Statics& s = statics(w);
  // The rotation is left alone: the next counted effect uses the channel that was due anyway.
  for (int c = 0; c < kEffectChannels; ++c)
    if (AudioSource* src = sourceOf(w, effectChannel(s, c))) src->stop();
}

void SoundCode::setSEVolume(World& w, float data) {
  const Statics& s = statics(w);
  for (int c = 0; c < kEffectChannels; ++c)
    if (AudioSource* src = sourceOf(w, effectChannel(s, c))) src->setVolume(data);
}

}  // namespace escape
