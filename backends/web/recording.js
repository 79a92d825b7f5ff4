// Sessions recorded and replayed in the page. With ?record in the address the game records the
// session in memory and the page shows a small save button outside the game's area (in the bars
// beside or above it, else in the page's corner) that downloads the recording as a file; with
// ?replay=URL the page fetches that recording and plays it back instead of the player's game.
// window.escape.recording() and window.escape.replay() (page.js) read both.

mergeInto(LibraryManager.library, {
  $EscapeRecording: {
    button: null,

    query: function() { return new URLSearchParams(location.search); },

    // The session recorded so far as text, or null when the page does not record.
    text: function(app) {
      var p = _escape_web_recording_text(app);
      return p ? UTF8ToString(p) : null;
    },

    // How the replay goes ({status, message, note, frame, checkpoints}), or null.
    replay: function(app) {
      var text = UTF8ToString(_escape_web_replay_status(app));
      return text ? JSON.parse(text) : null;
    },

    // A file name for the recording: the moment it is saved, to the second.
    fileName: function() {
      var d = new Date(), two = function(n) { return (n < 10 ? '0' : '') + n; };
      return 'escape-session-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
             two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + '.rec';
    },

    save: function(app) {
      var text = EscapeRecording.text(app);
      if (text === null) return;
      var url = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
      var a = document.createElement('a');
      a.href = url;
      a.download = EscapeRecording.fileName();
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    },

    // Puts the button where the game is not: in the bar above the game when there is one, else
    // in the bar at its right, else in the page's top right corner.
    place: function() {
      var b = EscapeRecording.button;
      if (!b) return;
      var w = document.documentElement.clientWidth || window.innerWidth || 1;
      var h = document.documentElement.clientHeight || window.innerHeight || 1;
      var gw = Math.min(w, h * 9 / 16), gh = gw * 16 / 9;
      var top = (h - gh) / 2, side = (w - gw) / 2, size = 28;
      b.style.right = b.style.top = '';
      if (top >= size + 4) {
        b.style.top = Math.round((top - size) / 2) + 'px';
        b.style.right = '6px';
      } else if (side >= size + 4) {
        b.style.top = '6px';
        b.style.right = Math.round((side - size) / 2) + 'px';
      } else {
        b.style.top = '2px';
        b.style.right = '2px';
      }
    },

    showSave: function(app) {
      var b = document.createElement('button');
      b.id = 'escape-record-save';
      b.type = 'button';
      b.title = 'この記録を保存';
      b.setAttribute('aria-label', 'この記録を保存');
      b.textContent = '\u25cf';  // a recording's dot
      b.style.cssText = 'position:fixed;z-index:10;width:28px;height:28px;padding:0;border:1px solid #a33;' +
                        'border-radius:14px;background:rgba(30,10,10,.75);color:#f44;font-size:14px;' +
                        'line-height:26px;touch-action:manipulation;';
      b.addEventListener('click', function(event) {
        event.preventDefault();
        EscapeRecording.save(app);
      });
      document.body.appendChild(b);
      EscapeRecording.button = b;
      EscapeRecording.place();
      window.addEventListener('resize', EscapeRecording.place);
    },

    // The largest recording the page takes into its memory: twenty hours of play and more.
    MAX_BYTES: 64 * 1024 * 1024,

    fetchReplay: function(app, url) {
      var hand = function(text, ok) {
        var size = lengthBytesUTF8(text) + 1, p = _malloc(size);
        stringToUTF8(text, p, size);
        _escape_web_replay_text(app, p, size - 1, ok ? 1 : 0);
        _free(p);
      };
      var tooLarge = 'larger than ' + EscapeRecording.MAX_BYTES + ' bytes: not a recording this page takes';
      // Only a recording beside the page: an address in a link must not make the game fetch from
      // another site.
      var target;
      try { target = new URL(url, location.href); } catch (e) { target = null; }
      if (!target || target.origin !== location.origin) {
        hand('cannot fetch the recording ' + url + ': only a recording on this site (' + location.origin +
             ') is replayed', false);
        return;
      }
      fetch(target.href, {cache: 'no-store', credentials: 'same-origin'}).then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status + ' from ' + response.url);
        if (Number(response.headers.get('content-length') || 0) > EscapeRecording.MAX_BYTES) throw new Error(tooLarge);
        return response.text();
      }).then(function(text) {
        if (text.length > EscapeRecording.MAX_BYTES) throw new Error(tooLarge);
        hand(text, true);
      }).catch(function(error) {
        hand('cannot fetch the recording ' + url + ': ' + (error && error.message || error), false);
      });
    }
  },
  $EscapeRecording__deps: ['escape_web_recording_text', 'escape_web_replay_status', 'escape_web_replay_text',
                           'malloc', 'free'],

  escape_web_recording_mode__deps: ['$EscapeRecording'],
  escape_web_recording_mode: function() {
    var q = EscapeRecording.query();
    if (q.has('replay')) return 2;
    return q.has('record') ? 1 : 0;
  },

  escape_web_recording_attach__deps: ['$EscapeRecording'],
  escape_web_recording_attach: function(app) {
    var q = EscapeRecording.query();
    if (q.has('replay')) EscapeRecording.fetchReplay(app, q.get('replay') || 'session.rec');
    else if (q.has('record')) EscapeRecording.showSave(app);
  }
});
