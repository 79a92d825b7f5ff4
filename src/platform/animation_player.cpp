/*
 * Plays keyframed clips on an object and on others found by path from it. load parses the clips,
 * play enables one, and advance moves the clock of each enabled clip and has apply write the
 * sampled values to the targets. clips_ and live_ share one index, and the targets and missing
 * lists of a live_ entry share the index of its clip's tracks, so their sizes must change
 * together. Being enabled registers the player with the world, and being disabled removes it.
 */
#include "animation_player.h"

#include <algorithm>
#include <cmath>

#include "drawable.h"
#include "fields.h"
#include "game_object.h"
#include "world.h"

namespace escape {

namespace {

AnimationClip parseClip(Fields& owner, const nlohmann::json& j, std::size_t index) {
  std::string where = "clips[" + std::to_string(index) + "]";
  // where is captured by reference, so messages change from "clips[2]" to the clip's name once
  // that is known.
  auto bad = [&](const std::string& what) { owner.fail("clips", where + ": " + what); };
  if (!j.is_object()) bad("expected an object");
  AnimationClip clip;
  // Tracks are only checked for kind here and parsed after the loop, so their errors can name the
  // clip whatever the order of the JSON fields.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& k = it.key();
    const auto& v = it.value();
    if (k == "name" && v.is_string()) clip.name = v.get<std::string>();
    else if (k == "length" && v.is_number()) clip.length = v.get<float>();
    else if (k == "loop" && v.is_boolean()) clip.loop = v.get<bool>();
    else if (k == "tracks" && v.is_array()) continue;
    else bad("field '" + k + "': unknown or of the wrong kind");
  }
  if (clip.name.empty()) bad("field 'name': missing");
  where = "clip '" + clip.name + "'";
  if (clip.length < 0) bad("field 'length': must not be negative");
  if (auto t = j.find("tracks"); t != j.end()) {
    for (std::size_t ti = 0; ti < t->size(); ++ti) {
      const auto& tj = (*t)[ti];
      std::string tw = where + ": tracks[" + std::to_string(ti) + "]";
      if (!tj.is_object()) owner.fail("clips", tw + ": expected an object");
      AnimationTrack track;
      if (auto p = tj.find("path"); p != tj.end()) {
        if (!p->is_string()) owner.fail("clips", tw + ": field 'path': expected a string");
        track.path = p->get<std::string>();
      }
      auto pj = tj.find("property");
      // A property that is not a string is dumped as JSON text, which matches no known name and
      // appears as written in the error.
      std::string prop = pj == tj.end() ? "" : pj->is_string() ? pj->get<std::string>() : pj->dump();
      int minDims, maxDims;
      if (prop == "position") track.property = AnimationTrack::Property::Position, minDims = 2, maxDims = 3;
      else if (prop == "scale") track.property = AnimationTrack::Property::Scale, minDims = 2, maxDims = 3;
      else if (prop == "color") track.property = AnimationTrack::Property::Color, minDims = 3, maxDims = 4;
      else if (prop == "alpha") track.property = AnimationTrack::Property::Alpha, minDims = 1, maxDims = 1;
      else if (prop == "active") track.property = AnimationTrack::Property::Active, minDims = 1, maxDims = 1;
      else owner.fail("clips", tw + ": field 'property': expected position, scale, color, alpha or active, got \"" + prop + "\"");
      auto keys = tj.find("keys");
      if (keys == tj.end() || !keys->is_array() || keys->empty())
        owner.fail("clips", tw + ": field 'keys': expected a non-empty array of [time, values...]");
      for (const auto& kj : *keys) {
        if (!kj.is_array() || kj.size() < static_cast<std::size_t>(minDims + 1) ||
            kj.size() > static_cast<std::size_t>(maxDims + 1) ||
            !std::all_of(kj.begin(), kj.end(), [](const auto& e) { return e.is_number(); }))
          owner.fail("clips", tw + ": field 'keys': each key is [time, " + std::to_string(minDims) +
                                  (minDims == maxDims ? "" : " to " + std::to_string(maxDims)) + " numbers]");
        AnimationKey key;
        key.time = kj[0].get<float>();
        // The time is not counted: a position key [0.5, 10, 20] has 2 dims, and [0.5, 10, 20, 1]
        // has 3.
        int dims = static_cast<int>(kj.size()) - 1;
        // apply decides by the track's single dims whether to write z or alpha, so keys of mixed
        // length cannot share a track.
        if (!track.keys.empty() && dims != track.dims) owner.fail("clips", tw + ": field 'keys': every key needs the same count of values");
        track.dims = dims;
        for (int d = 0; d < dims; ++d) key.v[d] = kj[static_cast<std::size_t>(d + 1)].get<float>();
        // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, sample at time 1
        // starts from the later of the pair.
        if (!track.keys.empty() && key.time < track.keys.back().time)
          owner.fail("clips", tw + ": field 'keys': times must not go down");
        track.keys.push_back(key);
      }
      for (auto it = tj.begin(); it != tj.end(); ++it)
        if (it.key() != "path" && it.key() != "property" && it.key() != "keys")
          owner.fail("clips", tw + ": field '" + it.key() + "': unknown field");
      clip.tracks.push_back(std::move(track));
    }
  }
  return clip;
}

// The track's values at time t.
void sample(const AnimationTrack& tr, float t, float out[4]) {
  const auto& k = tr.keys;
  if (t <= k.front().time || k.size() == 1) {
    std::copy(k.front().v, k.front().v + 4, out);
    return;
  }
  if (t >= k.back().time) {
    std::copy(k.back().v, k.back().v + 4, out);
    return;
  }
  // Both ends were handled above, so next is a real key and has one before it. With keys at 0, 2
  // and 4, time 3 gives prev 2, next 4 and f = 0.5.
  auto next = std::upper_bound(k.begin(), k.end(), t, [](float x, const AnimationKey& key) { return x < key.time; });
  auto prev = next - 1;
  // On and off are not blended: the earlier key holds until the next one is reached. A blend would
  // cross apply's 0.5 threshold halfway between the keys.
  if (tr.property == AnimationTrack::Property::Active) {
    std::copy(prev->v, prev->v + 4, out);
    return;
  }
  float span = next->time - prev->time;
  float f = span > 0 ? (t - prev->time) / span : 1;
  for (int d = 0; d < 4; ++d) out[d] = lerp(prev->v[d], next->v[d], f);
}

}  // namespace

void AnimationPlayer::load(Fields& f) {
  Component::load(f);
  // Filled aside and then swapped in, so an advance that holds the old list can finish with it.
  auto clips = std::make_shared<std::vector<AnimationClip>>();
  if (const auto* j = f.raw("clips")) {
    if (!j->is_array()) f.fail("clips", "expected an array of clips");
    for (std::size_t i = 0; i < j->size(); ++i) {
      clips->push_back(parseClip(f, (*j)[i], i));
      // Names must be unique because indexOf returns the first match, which would leave a second
      // clip of that name out of reach.
      for (std::size_t p = 0; p + 1 < clips->size(); ++p)
        if ((*clips)[p].name == clips->back().name) f.fail("clips", "two clips named '" + clips->back().name + "'");
    }
  }
  autoplay_ = f.getString("autoplay", "");
  clips_ = std::move(clips);
  live_.assign(clips_->size(), Live{});
  for (std::size_t i = 0; i < clips_->size(); ++i) {
    live_[i].targets.assign((*clips_)[i].tracks.size(), ObjectId{});
    live_[i].missing.assign((*clips_)[i].tracks.size(), false);
  }
  // Checked last because indexOf reads clips_. onEnable uses the result as an index without a
  // test, so an unknown name must be refused here.
  if (!autoplay_.empty() && indexOf(autoplay_) < 0) f.fail("autoplay", "no clip named '" + autoplay_ + "'");
}

int AnimationPlayer::indexOf(std::string_view clip) const {
  for (std::size_t i = 0; i < clips_->size(); ++i)
    if ((*clips_)[i].name == clip) return static_cast<int>(i);
  return -1;
}

void AnimationPlayer::onEnable() {
  world().addAnimator(this);
  if (!autoplay_.empty()) {
    auto& l = live_[static_cast<std::size_t>(indexOf(autoplay_))];
    l.state.time = 0;
    l.state.enabled = false;  // begins again, even when it was playing as the object was hidden
    play(autoplay_);
  }
}

// Clip states stay as they are, so without an autoplay clip a running clip goes on from its old
// time when the object is enabled again.
void AnimationPlayer::onDisable() { world().removeAnimator(this); }

ClipState* AnimationPlayer::state(std::string_view clip) {
  int i = indexOf(clip);
  if (i < 0) {
    world().fault("animation player on '" + object().name() + "' has no clip '" + std::string(clip) + "'");
    return nullptr;
  }
  // The pointer reaches into live_, so it must not be kept across another load. Changes the caller
  // makes to time, speed or enabled take effect in the next advance.
  return &live_[static_cast<std::size_t>(i)].state;
}

bool AnimationPlayer::play(std::string_view clip) {
  int i = indexOf(clip);
  if (i < 0) {
    world().fault("animation player on '" + object().name() + "' has no clip '" + std::string(clip) + "' to play");
    return false;
  }
  // The other clips stop and rewind, so that two clips do not write to the same targets.
  for (std::size_t j = 0; j < live_.size(); ++j)
    if (static_cast<int>(j) != i && live_[j].state.enabled) {
      live_[j].state.enabled = false;
      live_[j].state.time = 0;
    }
  auto& l = live_[static_cast<std::size_t>(i)];
  // fresh makes the next advance show the clip at its present time before any dt is added. The
  // time is not reset here, so one set before play is where the clip starts.
  if (!l.state.enabled) l.fresh = true;  // a clip that is playing already carries on
  l.state.enabled = true;
  return true;
}

void AnimationPlayer::stop() {
  for (auto& l : live_) {
    l.state.enabled = false;
    l.state.time = 0;
  }
}

bool AnimationPlayer::isPlaying(std::string_view clip) const {
  int i = indexOf(clip);
  // An unknown name just gives false here, whereas state and play report a fault.
  return i >= 0 && live_[static_cast<std::size_t>(i)].state.enabled;
}

bool AnimationPlayer::isPlaying() const {
  return std::any_of(live_.begin(), live_.end(), [](const Live& l) { return l.state.enabled; });
}

void AnimationPlayer::advance(float dt) {
  // Keep our own reference: a track may hide this object, which must not free the clips under us.
  auto clips = clips_;
  for (std::size_t i = 0; i < live_.size(); ++i) {
    auto& l = live_[i];
    if (!l.state.enabled) continue;
    const AnimationClip& clip = (*clips)[i];
    // clock keeps the time in double precision and state.time is its float copy, so the two differ
    // under this cast only when the time was written from outside.
    if (l.state.time != static_cast<float>(l.clock)) l.clock = l.state.time;  // the game set it
    if (l.fresh) l.fresh = false;
    else l.clock += static_cast<double>(dt) * l.state.speed;
    const double length = clip.length;
    bool ended = false;
    // With length 2, a clock of 2.5 wraps to 0.5, and at negative speed -0.5 wraps to 1.5. A
    // looping clip of length 0 takes the other branch and ends after one apply.
    if (clip.loop && length > 0) {
      l.clock = std::fmod(l.clock, length);
      if (l.clock < 0) l.clock += length;
    } else if (l.clock >= length || l.clock < 0) {
      // Clamped so that the last apply shows the exact end: with length 1, a clock of 1.02 is
      // sampled at 1.
      l.clock = std::clamp(l.clock, 0.0, length);
      ended = true;
    }
    l.state.time = static_cast<float>(l.clock);
    apply(i);
    // The rewind comes after apply, so the targets keep the end values while the next play starts
    // from 0.
    if (ended) {
      l.state.enabled = false;
      l.state.time = 0;
      l.clock = 0;
    }
    // An Active track may just have hidden this player's own object, in which case the remaining
    // clips must not be advanced.
    if (!live()) return;
  }
}

void AnimationPlayer::apply(std::size_t ci) {
  const AnimationClip& clip = (*clips_)[ci];
  auto& l = live_[ci];
  for (std::size_t ti = 0; ti < clip.tracks.size(); ++ti) {
    const AnimationTrack& tr = clip.tracks[ti];
    // The found target is kept as a handle. When it was destroyed, resolve gives nothing and the
    // path is looked up afresh.
    GameObject* target = world().resolve(l.targets[ti]);
    if (!target) {
      target = tr.path.empty() ? &object() : object().find(tr.path);
      if (!target) {
        // The flag limits the fault to one per track; the lookup itself is repeated on every
        // apply.
        if (!l.missing[ti]) {
          l.missing[ti] = true;
          world().fault("clip '" + clip.name + "' on '" + object().name() + "': no object at '" + tr.path + "'");
        }
        continue;
      }
      l.targets[ti] = target->id();
    }
    float v[4];
    sample(tr, l.state.time, v);
    switch (tr.property) {
      case AnimationTrack::Property::Position: {
        // The current value is read so that a track with two values leaves the target's own z
        // alone; scale works likewise.
        Vec3 p = target->localPosition();
        target->setLocalPosition({v[0], v[1], tr.dims > 2 ? v[2] : p.z});
        break;
      }
      case AnimationTrack::Property::Scale: {
        Vec3 s = target->localScale();
        target->setLocalScale({v[0], v[1], tr.dims > 2 ? v[2] : s.z});
        break;
      }
      case AnimationTrack::Property::Color:
      case AnimationTrack::Property::Alpha:
        // Every Drawable on the target is coloured. A colour track with three values keeps each
        // one's alpha, so an alpha track can run beside it.
        for (std::size_t k = 0; k < target->componentCount(); ++k)
          if (auto* d = dynamic_cast<Drawable*>(target->component(k))) {
            if (tr.property == AnimationTrack::Property::Alpha) d->color.a = v[0];
            else d->color = {v[0], v[1], v[2], tr.dims > 3 ? v[3] : d->color.a};
          }
        break;
      case AnimationTrack::Property::Active:
        target->setActive(v[0] >= 0.5f);
        break;
    }
  }
}

}  // namespace escape
