// The web backend's HTTP GET: fetch() with a body cap and a connection time-out, polled by the
// game once per frame (browser_http.cpp). Nothing here waits: each request keeps its state in
// an entry that the game reads and then releases.

mergeInto(LibraryManager.library, {
  $EscapeFetch: {
    next: 1,
    entries: null,

    // Reads a response's body chunk by chunk, giving up past maxBytes.
    readBody: function(e, response, maxBytes) {
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function(buffer) {
          e.loaded = buffer.byteLength;
          if (e.loaded > maxBytes) return EscapeFetch.finish(e, 3);
          e.body = new Uint8Array(buffer);
          EscapeFetch.finish(e, 1);
        });
      }
      var reader = response.body.getReader(), chunks = [];
      function pump() {
        return reader.read().then(function(step) {
          if (e.state !== 0) return;
          if (step.done) {
            var body = new Uint8Array(e.loaded), at = 0;
            for (var i = 0; i < chunks.length; i++) { body.set(chunks[i], at); at += chunks[i].length; }
            e.body = body;
            return EscapeFetch.finish(e, 1);
          }
          e.loaded += step.value.length;
          if (e.loaded > maxBytes) return EscapeFetch.finish(e, 3);
          chunks.push(step.value);
          return pump();
        });
      }
      return pump();
    },

    finish: function(e, state, message) {
      if (e.state !== 0) return;
      e.state = state;
      if (message !== undefined) e.message = message;
      clearTimeout(e.timer);
      if (state !== 1) e.controller.abort();
    }
  },

  // Emscripten copies this object's plain values as JSON, so its maps are made here.
  $EscapeFetch__postset: 'EscapeFetch.entries = new Map();',

  escape_web_fetch_start__deps: ['$EscapeFetch'],
  escape_web_fetch_start: function(urlPtr, maxBytes, connectTimeoutMs) {
    var url = UTF8ToString(urlPtr);
    var id = EscapeFetch.next++;
    var e = {state: 0, status: 0, loaded: 0, total: 0, body: null, message: '', answered: false,
             controller: new AbortController(), timer: 0, stored: ''};
    EscapeFetch.entries.set(id, e);
    e.timer = setTimeout(function() { if (!e.answered) EscapeFetch.finish(e, 5); }, connectTimeoutMs);
    fetch(url, {signal: e.controller.signal, cache: 'no-store', credentials: 'same-origin', redirect: 'follow'})
      .then(function(response) {
        e.answered = true;
        clearTimeout(e.timer);
        if (e.state !== 0) return;
        e.status = response.status;
        e.message = response.url || url;
        // The service worker's copy, answered because the network could not be reached (sw.js).
        e.stored = response.headers.get('X-Escape-Stored-Copy') || '';
        if (response.status >= 400) return EscapeFetch.finish(e, 2);
        var length = Number(response.headers.get('Content-Length'));
        if (length > 0) e.total = length;
        if (length > maxBytes) return EscapeFetch.finish(e, 3);
        return EscapeFetch.readBody(e, response, maxBytes);
      })
      .catch(function(error) {
        EscapeFetch.finish(e, 4, String((error && error.message) || error || 'the network request failed'));
      });
    return id;
  },

  escape_web_fetch_poll__deps: ['$EscapeFetch'],
  escape_web_fetch_poll: function(id, out) {
    var e = EscapeFetch.entries.get(id);
    if (!e) { HEAP32[out >> 2] = 0; HEAP32[(out >> 2) + 1] = 0; HEAP32[(out >> 2) + 2] = 0; return 4; }
    HEAP32[out >> 2] = e.status;
    HEAP32[(out >> 2) + 1] = e.loaded;
    HEAP32[(out >> 2) + 2] = e.total;
    return e.state;
  },

  escape_web_fetch_message__deps: ['$EscapeFetch', '$EscapeStrings'],
  escape_web_fetch_message: function(id) {
    var e = EscapeFetch.entries.get(id);
    return EscapeStrings.toC(e ? e.message : 'no such request');
  },

  escape_web_fetch_stored__deps: ['$EscapeFetch', '$EscapeStrings'],
  escape_web_fetch_stored: function(id) {
    var e = EscapeFetch.entries.get(id);
    return e && e.stored ? EscapeStrings.toC(e.stored) : 0;
  },

  escape_web_fetch_body__deps: ['$EscapeFetch'],
  escape_web_fetch_body: function(id, dst, size) {
    var e = EscapeFetch.entries.get(id);
    if (e && e.body) HEAPU8.set(e.body.subarray(0, size), dst);
  },

  escape_web_fetch_release__deps: ['$EscapeFetch'],
  escape_web_fetch_release: function(id) {
    var e = EscapeFetch.entries.get(id);
    if (!e) return;
    if (e.state === 0) EscapeFetch.finish(e, 4, 'cancelled');
    EscapeFetch.entries.delete(id);
  }
});
