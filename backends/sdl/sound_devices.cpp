/*
 * Decides from environment variables, sockets and device files whether opening audio is worth
 * trying, without touching SDL's audio itself. machineSoundPlaces packs the file checks and SDL's
 * hint into callbacks and a string; whyNoSoundDevice runs its tests in turn and returns empty at
 * the first that passes.
 */
#include "sdl/sound_devices.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace escape {

namespace {

std::string var(const EnvLookup& env, const char* name) {
  const char* v = env ? env(name) : nullptr;
  return v ? v : "";
}

// An ALSA playback PCM: pcmC<card>D<device>p.
bool isPlaybackPcm(const std::string& name) {
  // pcmC0D0p passes; pcmC0D0c, a capture device, ends in c and fails, as does controlC0.
  return name.size() > 5 && name.rfind("pcmC", 0) == 0 && name.back() == 'p' && name.find('D') != std::string::npos;
}

}  // namespace

SoundPlaces machineSoundPlaces() {
  SoundPlaces p;
  p.exists = [](const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
  };
  p.names = [](const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code overloads don't throw, so a missing or unreadable folder ends the loop and
    // gives the names read so far, if any.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      out.push_back(it->path().filename().string());
    return out;
  };
  if (const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER)) p.driverHint = hint;
  return p;
}

std::string whyNoSoundDevice(const EnvLookup& env, const SoundPlaces& places) {
  if (!var(env, "SDL_AUDIODRIVER").empty() || !places.driverHint.empty()) return {};
  if (!var(env, "PULSE_SERVER").empty() || !var(env, "PIPEWIRE_REMOTE").empty()) return {};
  if (const std::string run = var(env, "XDG_RUNTIME_DIR"); !run.empty())
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
      if (places.exists(run + socket)) return {};
  for (const std::string& name : places.names("/dev/snd"))
    if (isPlaybackPcm(name)) return {};
  if (const std::string home = var(env, "HOME"); !home.empty() && places.exists(home + "/.asoundrc")) return {};
  if (places.exists("/etc/asound.conf")) return {};
  return "no sound server is running and there is no ALSA playback device";
}

}  // namespace escape
