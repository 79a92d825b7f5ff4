/*
 * Forwards each call to the page by source number and keeps no playback state, so isPlaying asks
 * the page every time.
 */
#include "web/browser_audio.h"

#include "web/browser_bridge.h"

namespace escape {

void WebAudioOutput::play(int source, const std::string& clip, bool loop, float volume, float pitch) {
  // An empty clip silences the source; otherwise the URL would be the assets folder itself.
  if (clip.empty()) {
    escape_web_audio_stop(source);
    return;
  }
  const std::string url = assetsUrl_ + "/" + clip;
  escape_web_audio_play(source, url.c_str(), loop ? 1 : 0, volume, pitch);
}

void WebAudioOutput::stop(int source) { escape_web_audio_stop(source); }

void WebAudioOutput::setVolume(int source, float volume) { escape_web_audio_set_volume(source, volume); }

void WebAudioOutput::setPitch(int source, float pitch) { escape_web_audio_set_pitch(source, pitch); }

bool WebAudioOutput::isPlaying(int source) const { return escape_web_audio_playing(source) != 0; }

}  // namespace escape
