#pragma once
// All of the game's sound: one music channel ("System/AudioBGM") and four effect channels
// ("System/AudioSE0" to "System/AudioSE3"), each a scene object with an AudioSource. Music and
// effects are addressed by number into two clip tables that the scene's author fills on the
// component (one on "System/SoundCode"). Every operation is class-level: screens, overlays and the
// duel call them with the world; before the start-up step has found the channels they do nothing.
#include <array>
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/object_id.h"

namespace escape {

class AudioSource;
class World;

class SoundCode : public Component {
 public:
  static constexpr int kBgmClipSlots = 8;    // slots of the author's bgmClip
  static constexpr int kSeClipSlots = 24;    // slots of the author's seClip
  static constexpr int kBgmTableSlots = 8;   // slots of audioClipBgm
  static constexpr int kSeTableSlots = 32;   // slots of audioClipSe
  static constexpr int kBgmFilled = 3;       // music 0 to 2 are copied at start-up
  static constexpr int kSeFilled = 21;       // effects 0 to 20 are copied at start-up
  static constexpr int kEffectChannels = 4;  // channel 3 is kept for uncounted effects
  static constexpr int kCountedChannels = 3; // counted effects rotate over channels 0 to 2

  // Scene paths of the music channel and of effect channels 0 to 3.
  static constexpr const char* kBgmPath = "System/AudioBGM";
  static constexpr const char* kSePaths[kEffectChannels] = {"System/AudioSE0", "System/AudioSE1",
                                                            "System/AudioSE2", "System/AudioSE3"};

  // Class-level state: one copy per world. The channel handles stay empty until the start-up
  // step finds them; a handle whose object is gone resolves to nothing.
  struct Statics {
    ObjectId objectSoundBGM;
    ObjectId objectSoundSE0;
    ObjectId objectSoundSE1;
    ObjectId objectSoundSE2;
    ObjectId objectSoundSE3;
    // Clips (asset paths, empty: none) used for playback; slots 0 to 2 and 0 to 20 set at start-up.
    std::array<std::string, kBgmTableSlots> audioClipBgm{};
    std::array<std::string, kSeTableSlots> audioClipSe{};
    // Music last started; -1 when none was started or it was stopped.
    std::int32_t bgm_index = -1;
    // Counted effect channel (0, 1 or 2) the next counted effect uses.
    std::int32_t se_count = 0;
  };
  static Statics& statics(World& w);

  // Reads "bgmClip" (at most 8) and "seClip" (at most 24): arrays of asset paths, null or ""
  // for an empty slot; shorter arrays leave the remaining slots empty.
  void load(Fields& fields) override;
  // Start-up step: finds the five channels and copies music 0 to 2 and effects 0 to 20 into the
  // class-level clip tables. A missing channel object or AudioSource is an authoring fault.
  void start() override;

  // Starts music num (from the beginning) on the music channel, looped when loop_flag, and
  // records it; a num without a clip plays nothing. bgm_index becomes num.
  static void playBGM(World& w, std::int32_t num, bool loop_flag);
  // The music last started (bgm_index), -1 when none.
  static std::int32_t checkBGM(World& w);
  // Stops the music channel; bgm_index becomes -1.
  static void stopBGM(World& w);
  // Volume (0 silent .. 1 full) and pitch (1 normal) of the music channel.
  static void setBGMVolume(World& w, float data);
  static void setBGMPitch(World& w, float data);
  // Starts effect num, unlooped: on the rotating channel se_count (which then moves on, 0-1-2-0)
  // when count_use, else on channel 3. A num without a clip cuts the channel off and plays nothing.
  static void playSE(World& w, std::int32_t num, bool count_use);
  // Stops effect channels 0 to 3.
  static void stopSE(World& w);
  // Volume of effect channels 0 to 3.
  static void setSEVolume(World& w, float data);

  // The author's clips; only slots 0 to 2 and 0 to 20 are ever played.
  std::array<std::string, kBgmClipSlots> bgmClip{};
  std::array<std::string, kSeClipSlots> seClip{};

 private:
  // The AudioSource of a found channel, or nullptr (not found yet, or its object is gone).
  static AudioSource* sourceOf(World& w, ObjectId channel);
  // Handle of effect channel c (0 to 3).
  static ObjectId effectChannel(const Statics& s, int c);
};

}  // namespace escape
