// Where the desktop looks for somewhere to play sound before SDL opens its audio.
#include "sdl/sound_devices.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace escape {
namespace {

// A made-up computer. A member left out of a case stays empty and means that nothing of the kind
// is there.
struct Machine {
  std::map<std::string, std::string> env;
  std::set<std::string> files;
  std::vector<std::string> devSnd;  // the entries of /dev/snd
  std::string hint;
};

struct Case {
  const char* name;
  Machine machine;
  bool sound;
};

// Answers the lookups from m, so the result does not depend on the computer that runs the test.
// The lambdas hold m by reference and hand out pointers into its strings, which is sound because m
// outlives the call. An empty result means there is somewhere to play.
std::string check(const Machine& m) {
  SoundPlaces p;
  p.exists = [&](const std::string& path) { return m.files.count(path) > 0; };
  p.names = [&](const std::string& folder) { return folder == "/dev/snd" ? m.devSnd : std::vector<std::string>{}; };
  p.driverHint = m.hint;
  return whyNoSoundDevice(
      [&](const char* name) -> const char* {
        auto it = m.env.find(name);
        return it == m.env.end() ? nullptr : it->second.c_str();
      },
      p);
}

TEST(SoundDevices, SoundIsTriedWhereThereIsSomewhereToPlayIt) {
  const std::map<std::string, std::string> home = {{"HOME", "/home/p"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}};
  // The machine's values come in the order env, files, devSnd, hint. In ALSA's names a last p is
  // playback and a last c capture, so pcmC0D0p is enough and pcmC0D0c is not. NoRuntimeFolder has
  // the PulseAudio socket, but without XDG_RUNTIME_DIR nothing leads to it.
  const Case cases[] = {
      // A container or a server: no card, no sound server, no configuration.
      {"Nothing", {home, {}, {"controlC0", "seq", "timer"}}, false},
      {"NoRuntimeFolder", {{{"HOME", "/home/p"}}, {"/run/user/1000/pulse/native"}}, false},
      {"PulseAudio", {home, {"/run/user/1000/pulse/native"}}, true},
      {"PipeWire", {home, {"/run/user/1000/pipewire-0"}}, true},
      {"AServerNamedByItsVariable", {{{"PULSE_SERVER", "tcp:host"}}}, true},
      {"AnAlsaPlaybackDevice", {home, {}, {"controlC0", "pcmC0D0c", "pcmC0D0p"}}, true},
      {"OnlyACaptureDevice", {home, {}, {"controlC0", "pcmC0D0c"}}, false},
      {"ThePlayersAlsaConfiguration", {home, {"/home/p/.asoundrc"}}, true},
      {"TheSystemsAlsaConfiguration", {home, {"/etc/asound.conf"}}, true},
      {"ADriverAskedForByName", {{{"SDL_AUDIODRIVER", "dummy"}}}, true},
      {"ADriverAskedForByHint", {home, {}, {}, "dummy"}, true},
  };
  for (const Case& c : cases) {
    const std::string why = check(c.machine);
    EXPECT_EQ(why.empty(), c.sound) << c.name << ": " << why;
  }
  // Pins the exact words once; the loop above only asks whether there is a reason.
  EXPECT_EQ(check({home}), "no sound server is running and there is no ALSA playback device");
}

}  // namespace
}  // namespace escape
