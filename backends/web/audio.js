// The web backend's audio: one WebAudio voice per audio source. Clips are fetched and decoded
// once; the context stays suspended until the player's first touch (page.js calls unlock), and
// is suspended again while the page is hidden.

mergeInto(LibraryManager.library, {
  $EscapeAudio: {
    ctx: null,
    unlocked: false,
    hidden: false,
    buffers: null,   // url -> Promise of an AudioBuffer, or of null when it cannot be had
    voices: null,    // source -> voice
    serial: 0,

    context: function() {
      if (!EscapeAudio.ctx) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return null;
        try { EscapeAudio.ctx = new Context(); } catch (e) { return null; }
      }
      return EscapeAudio.ctx;
    },

    // True when a sound started now is heard now (or as soon as the unlocking touch takes hold).
    running: function() {
      var ctx = EscapeAudio.ctx;
      if (!ctx || ctx.state === 'closed' || EscapeAudio.hidden) return false;
      return ctx.state === 'running' || EscapeAudio.unlocked;
    },

    // Called from the first touches: browsers let sound start only from a user's gesture.
    unlock: function() {
      var ctx = EscapeAudio.context();
      if (!ctx) return;
      EscapeAudio.unlocked = true;
      if (ctx.state !== 'running' && !EscapeAudio.hidden) ctx.resume().catch(function() {});
      if (!EscapeAudio.primed) {
        // Some phones only open the output once a sound is started inside the gesture.
        EscapeAudio.primed = true;
        var silence = ctx.createBufferSource();
        silence.buffer = ctx.createBuffer(1, 1, 22050);
        silence.connect(ctx.destination);
        silence.start(0);
      }
    },

    setHidden: function(hidden) {
      EscapeAudio.hidden = hidden;
      var ctx = EscapeAudio.ctx;
      if (!ctx) return;
      if (hidden) ctx.suspend().catch(function() {});
      else if (EscapeAudio.unlocked) ctx.resume().catch(function() {});
    },

    buffer: function(url) {
      var known = EscapeAudio.buffers.get(url);
      if (known) return known;
      var ctx = EscapeAudio.context();
      var made = fetch(EscapeSite.url(url))
        .then(function(r) {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.arrayBuffer();
        })
        .then(function(bytes) {
          return new Promise(function(resolve, reject) { ctx.decodeAudioData(bytes, resolve, reject); });
        })
        .catch(function(error) {
          console.warn('escape: cannot play ' + url + ': ' + ((error && error.message) || error || 'cannot decode'));
          return null;
        });
      EscapeAudio.buffers.set(url, made);
      return made;
    },

    stop: function(source) {
      var v = EscapeAudio.voices.get(source);
      if (!v) return;
      EscapeAudio.voices.delete(source);
      if (v.node) { try { v.node.onended = null; v.node.stop(); } catch (e) {} v.node.disconnect(); }
    },

    play: function(source, url, loop, volume, pitch) {
      EscapeAudio.stop(source);
      var ctx = EscapeAudio.context();
      if (!ctx) return;
      // A one-shot asked for while the page is silent would sound late: skip it.
      if (!loop && !EscapeAudio.running()) return;
      var voice = {serial: ++EscapeAudio.serial, loop: loop, volume: volume, pitch: pitch,
                   pending: true, playing: false, node: null, gain: null};
      EscapeAudio.voices.set(source, voice);
      EscapeAudio.buffer(url).then(function(buffer) {
        if (EscapeAudio.voices.get(source) !== voice) return;
        voice.pending = false;
        if (!buffer || (!loop && !EscapeAudio.running())) { EscapeAudio.voices.delete(source); return; }
        var node = ctx.createBufferSource(), gain = ctx.createGain();
        node.buffer = buffer;
        node.loop = !!loop;
        node.playbackRate.value = voice.pitch;
        gain.gain.value = voice.volume;
        node.connect(gain);
        gain.connect(ctx.destination);
        node.onended = function() { if (voice.node === node) voice.playing = false; };
        voice.node = node;
        voice.gain = gain;
        voice.playing = true;
        node.start(0);
      });
    }
  },

  // Emscripten copies this object's plain values as JSON, so its maps are made here.
  $EscapeAudio__deps: ['$EscapeSite'],
  $EscapeAudio__postset: 'EscapeAudio.buffers = new Map(); EscapeAudio.voices = new Map();',

  escape_web_audio_play__deps: ['$EscapeAudio'],
  escape_web_audio_play: function(source, url, loop, volume, pitch) {
    EscapeAudio.play(source, UTF8ToString(url), loop !== 0, volume, pitch);
  },

  escape_web_audio_stop__deps: ['$EscapeAudio'],
  escape_web_audio_stop: function(source) { EscapeAudio.stop(source); },

  escape_web_audio_set_volume__deps: ['$EscapeAudio'],
  escape_web_audio_set_volume: function(source, volume) {
    var v = EscapeAudio.voices.get(source);
    if (!v) return;
    v.volume = volume;
    if (v.gain) v.gain.gain.value = volume;
  },

  escape_web_audio_set_pitch__deps: ['$EscapeAudio'],
  escape_web_audio_set_pitch: function(source, pitch) {
    var v = EscapeAudio.voices.get(source);
    if (!v) return;
    v.pitch = pitch;
    if (v.node) v.node.playbackRate.value = pitch;
  },

  escape_web_audio_playing__deps: ['$EscapeAudio'],
  escape_web_audio_playing: function(source) {
    var v = EscapeAudio.voices.get(source);
    return v && (v.pending || v.playing) ? 1 : 0;
  }
});
