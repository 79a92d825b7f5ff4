#pragma once
// Whether this machine has anywhere to play sound, asked before SDL opens its audio: SDL tries
// its drivers one after the other, and ALSA's library, finding no card, prints a screenful of
// errors of its own. Somewhere is a sound server's socket (PulseAudio, PipeWire), an ALSA
// playback device under /dev/snd, or an ALSA configuration (the player's ~/.asoundrc or the
// system's /etc/asound.conf, which may name a device elsewhere); an audio driver named in
// SDL_AUDIODRIVER or SDL's hint is tried as it is.
#include <functional>
#include <string>
#include <vector>

#include "sdl/user_folders.h"

namespace escape {

// What the check reads of the machine (the real files in the app, made up in tests).
struct SoundPlaces {
  std::function<bool(const std::string& path)> exists;
  std::function<std::vector<std::string>(const std::string& folder)> names;  // a folder's entries
  std::string driverHint;  // SDL's audio driver hint, empty when unset
};
// The machine's own files, and SDL's hint as it stands.
SoundPlaces machineSoundPlaces();

// Empty when sound may play here; else why it cannot, for the one line the game says.
std::string whyNoSoundDevice(const EnvLookup& env, const SoundPlaces& places);

}  // namespace escape
