// The page around the game: its frames (every animation frame while the picture moves, a slow
// timer while it rests, none while the page is hidden); the first finger's touches (and a mouse
// or pen) handed to the game, no scrolling, zooming or long-press menu over it; the page's size;
// page hidden and shown; links; the share sheet; the closing screen; and the read-only test
// hook window.escape.

mergeInto(LibraryManager.library, {
  $EscapePage: {
    app: 0,
    canvas: null,
    touchId: null,     // the identifier of the finger the game follows, null when none
    pointerId: null,   // the same for a mouse or pen
    noticeTimer: 0,
    frameId: 0,        // the animation frame asked for, 0 when none
    timerId: 0,        // the timer of a resting game's next frame, 0 when none
    hidden: false,     // no frames while the page cannot be seen
    stopped: false,    // the game has ended: no frames ever again
    size: null,        // the [width, height, pixel ratio] the game was last told
    ratioQuery: null,  // the media query that notices the next change of the pixel ratio

    // Phases as escape_web_touch numbers them (browser_app.cpp).
    PRESS: 0, MOVE: 1, RELEASE: 2, CANCEL: 3,

    // Runs one frame of the game; the game says when the next one comes (frame_pacer.h).
    tick: function(now) {
      EscapePage.frameId = 0;
      EscapePage.timerId = 0;
      if (EscapePage.stopped || EscapePage.hidden) return;
      var wait = _escape_web_frame(EscapePage.app, now);
      if (wait < 0) EscapePage.stopped = true;
      else if (wait > 0) EscapePage.timerId = setTimeout(EscapePage.onTimer, wait);
      else EscapePage.frameId = requestAnimationFrame(EscapePage.tick);
    },

    onTimer: function() { EscapePage.tick(performance.now()); },

    // The next frame on the display's next animation frame, not later (a touch, a new size, the
    // page shown again).
    wake: function() {
      if (EscapePage.stopped || EscapePage.hidden || EscapePage.frameId) return;
      if (EscapePage.timerId) clearTimeout(EscapePage.timerId);
      EscapePage.timerId = 0;
      EscapePage.frameId = requestAnimationFrame(EscapePage.tick);
    },

    // The page hidden (another tab, the phone locked) or shown again: the game pauses and asks
    // for no frames until it can be seen.
    setHidden: function(hidden) {
      EscapePage.hidden = hidden;
      EscapeAudio.setHidden(hidden);
      _escape_web_visibility(EscapePage.app, hidden ? 1 : 0);
      if (!hidden) return EscapePage.wake();
      if (EscapePage.frameId) cancelAnimationFrame(EscapePage.frameId);
      if (EscapePage.timerId) clearTimeout(EscapePage.timerId);
      EscapePage.frameId = EscapePage.timerId = 0;
    },

    // The window's width and height in CSS pixels and the device pixel ratio.
    measure: function() {
      var view = window.visualViewport;
      return [document.documentElement.clientWidth || window.innerWidth || (view && view.width) || 1,
              document.documentElement.clientHeight || window.innerHeight || (view && view.height) || 1,
              window.devicePixelRatio || 1];
    },

    // Tells the game the page's new size, when it changed.
    onResize: function() {
      var m = EscapePage.measure(), was = EscapePage.size;
      EscapePage.canvasBox = null;
      EscapePage.watchRatio();
      if (was && was[0] === m[0] && was[1] === m[1] && was[2] === m[2]) return;
      EscapePage.size = m;
      _escape_web_resize(EscapePage.app, m[0], m[1], m[2]);
      EscapePage.wake();
    },

    // A new pixel ratio (a zoom, the window moved to another screen) does not fire resize in
    // every browser; a query on the present ratio notices the change.
    watchRatio: function() {
      var ratio = window.devicePixelRatio || 1, q = EscapePage.ratioQuery;
      if (!window.matchMedia || (q && q.ratio === ratio)) return;
      if (q) q.removeEventListener('change', EscapePage.onResize);
      q = EscapePage.ratioQuery = window.matchMedia('(resolution: ' + ratio + 'dppx)');
      q.ratio = ratio;
      if (q.addEventListener) q.addEventListener('change', EscapePage.onResize);
    },

    // The canvas's box on the page, measured once per size (measuring it forces a layout).
    canvasBox: null,

    send: function(phase, clientX, clientY) {
      var r = EscapePage.canvasBox || (EscapePage.canvasBox = EscapePage.canvas.getBoundingClientRect());
      _escape_web_touch(EscapePage.app, phase, clientX - r.left, clientY - r.top);
      EscapePage.wake();
    },

    findTouch: function(list, id) {
      for (var i = 0; i < list.length; i++) if (list[i].identifier === id) return list[i];
      return null;
    },

    onTouch: function(event) {
      // touchcancel, and a touchmove once the browser scrolls, cannot be cancelled.
      if (event.cancelable) event.preventDefault();
      EscapeAudio.unlock();
      var t;
      if (event.type === 'touchstart') {
        // A finger whose end never came (no longer among the screen's touches) is let go: the new
        // one takes over.
        if (EscapePage.touchId !== null && !EscapePage.findTouch(event.touches, EscapePage.touchId)) {
          EscapePage.touchId = null;
          EscapePage.send(EscapePage.CANCEL, 0, 0);
        }
        if (EscapePage.touchId !== null || EscapePage.pointerId !== null) return;  // one finger plays
        t = event.changedTouches[0];
        EscapePage.touchId = t.identifier;
        EscapePage.send(EscapePage.PRESS, t.clientX, t.clientY);
        return;
      }
      if (EscapePage.touchId === null) return;
      t = EscapePage.findTouch(event.changedTouches, EscapePage.touchId);
      if (!t) return;
      if (event.type === 'touchmove') {
        EscapePage.send(EscapePage.MOVE, t.clientX, t.clientY);
      } else {
        EscapePage.touchId = null;
        EscapePage.send(event.type === 'touchend' ? EscapePage.RELEASE : EscapePage.CANCEL, t.clientX, t.clientY);
      }
    },

    // Mice and pens; touches come through onTouch (their pointer events are ignored).
    onPointer: function(event) {
      if (event.pointerType === 'touch') return;
      if (event.type === 'pointerdown') {
        if (EscapePage.pointerId !== null || EscapePage.touchId !== null || event.button !== 0) return;
        event.preventDefault();
        EscapeAudio.unlock();
        EscapePage.pointerId = event.pointerId;
        try { EscapePage.canvas.setPointerCapture(event.pointerId); } catch (e) {}
        EscapePage.send(EscapePage.PRESS, event.clientX, event.clientY);
        return;
      }
      if (event.pointerId !== EscapePage.pointerId) return;
      event.preventDefault();
      if (event.type === 'pointermove') {
        EscapePage.send(EscapePage.MOVE, event.clientX, event.clientY);
      } else {
        EscapePage.pointerId = null;
        EscapePage.send(event.type === 'pointerup' ? EscapePage.RELEASE : EscapePage.CANCEL, event.clientX, event.clientY);
      }
    },

    onVisibility: function() { EscapePage.setHidden(document.visibilityState === 'hidden'); },

    // A short line at the bottom of the page ("コピーしました").
    notice: function(text) {
      var el = document.getElementById('escape-notice');
      if (!el) {
        el = document.createElement('div');
        el.id = 'escape-notice';
        el.setAttribute('role', 'status');
        document.body.appendChild(el);
      }
      el.textContent = text;
      el.classList.add('shown');
      clearTimeout(EscapePage.noticeTimer);
      EscapePage.noticeTimer = setTimeout(function() { el.classList.remove('shown'); }, 2500);
    },

    copy: function(text) {
      var done = function() { EscapePage.notice('共有する文をコピーしました'); };
      var failed = function() { EscapePage.notice('共有できませんでした'); };
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).then(done, failed);
      else failed();
    },

    // The test hook's answers: a box in CSS pixels, or null (the reason goes to explain()).
    locate: function(target) {
      var sp = stackSave();
      try {
        var text = String(target);
        var size = lengthBytesUTF8(text) + 1;
        var p = stackAlloc(size);
        stringToUTF8(text, p, size);
        var box = stackAlloc(16);
        var why = _escape_web_locate(EscapePage.app, p, box);
        if (why) return {error: UTF8ToString(why)};
        var f = box >> 2;
        return {box: {x: HEAPF32[f], y: HEAPF32[f + 1], width: HEAPF32[f + 2], height: HEAPF32[f + 3]}};
      } finally {
        stackRestore(sp);
      }
    },

    installHook: function() {
      var hook = {
        // The on-screen box {x, y, width, height} (CSS pixels) of a target as the headless
        // runner names it (an object name, event:N, cell:N, slot:N), or null when a finger
        // could not touch it now.
        locate: function(target) { return EscapePage.locate(target).box || null; },
        // Why locate(target) gives null, or null when it does not.
        explain: function(target) { return EscapePage.locate(target).error || null; },
        // Draws the frame the canvas shows again, whole (the canvas is drawn in parts: a test
        // compares the two).
        repaint: function() { EscapeCanvas.repaint(); },
        // The session recorded so far as text (the page's address has ?record), else null.
        recording: function() { return EscapeRecording.text(EscapePage.app); },
        // How the replay of ?replay=URL goes: {status: "waiting", "running", "matched",
        // "differed" or "unreadable", message, note, frame, checkpoints}; null when the page
        // does not replay.
        replay: function() { return EscapeRecording.replay(EscapePage.app); },
        // The game's main_state, or null before the game's hub exists.
        state: function() {
          var sp = stackSave();
          try {
            var out = stackAlloc(4);
            return _escape_web_state(EscapePage.app, out) ? HEAP32[out >> 2] : null;
          } finally {
            stackRestore(sp);
          }
        }
      };
      Object.defineProperty(window, 'escape', {value: Object.freeze(hook), writable: false, configurable: false});
    }
  },
  $EscapePage__deps: ['$EscapeAudio', '$EscapeCanvas', '$EscapeStrings', '$EscapeRecording', 'escape_web_frame', 'escape_web_resize', 'escape_web_touch',
                      'escape_web_visibility', 'escape_web_locate', 'escape_web_state'],

  escape_web_page_attach__deps: ['$EscapePage'],
  escape_web_page_attach: function(app) {
    EscapePage.app = app;
    var canvas = EscapePage.canvas = Module['canvas'] || document.getElementById('escape-canvas');
    var opts = {passive: false};
    ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type) {
      canvas.addEventListener(type, EscapePage.onTouch, opts);
    });
    ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
      canvas.addEventListener(type, EscapePage.onPointer, opts);
    });
    var stop = function(event) { if (event.cancelable) event.preventDefault(); };
    ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick'].forEach(function(type) {
      document.addEventListener(type, stop, opts);
    });
    // No page scroll or pinch anywhere on the page, not only over the canvas.
    document.addEventListener('touchmove', stop, opts);
    document.addEventListener('visibilitychange', EscapePage.onVisibility);
    window.addEventListener('pagehide', function() { EscapePage.setHidden(true); });
    window.addEventListener('pageshow', EscapePage.onVisibility);
    window.addEventListener('resize', EscapePage.onResize);
    window.addEventListener('orientationchange', EscapePage.onResize);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', EscapePage.onResize);
    EscapePage.installHook();
    var loading = document.getElementById('escape-loading');
    if (loading) loading.remove();
    EscapePage.onResize();  // which asks for the first frame
    if (document.visibilityState === 'hidden') EscapePage.setHidden(true);
    else EscapePage.wake();
  },

  escape_web_page_metrics__deps: ['$EscapePage'],
  escape_web_page_metrics: function(out) {
    var f = out >> 2, m = EscapePage.measure();
    HEAPF32[f] = m[0];
    HEAPF32[f + 1] = m[1];
    HEAPF32[f + 2] = m[2];
  },

  escape_web_page_host__deps: ['$EscapeStrings'],
  escape_web_page_host: function() { return EscapeStrings.toC(location.host); },
  escape_web_page_scheme__deps: ['$EscapeStrings'],
  // "https" on a page served over https, else "http": the data document comes the same way.
  escape_web_page_scheme: function() { return EscapeStrings.toC(location.protocol === 'https:' ? 'https' : 'http'); },

  escape_web_page_base__deps: ['$EscapeStrings'],
  escape_web_page_base: function() { return EscapeStrings.toC(new URL('.', location.href).href); },

  escape_web_page_online: function() { return navigator.onLine === false ? 0 : 1; },

  escape_web_page_open: function(urlPtr) {
    var url = UTF8ToString(urlPtr);
    if (!/^https?:\/\//i.test(url)) return 0;
    // With noopener the browser gives back null even when the tab opened.
    window.open(url, '_blank', 'noopener');
    return 1;
  },

  escape_web_page_share__deps: ['$EscapePage'],
  escape_web_page_share: function(textPtr, linkPtr, image, size, namePtr) {
    var text = UTF8ToString(textPtr), link = UTF8ToString(linkPtr).trim();
    var data = {text: text};
    if (/^https?:\/\//i.test(link)) data.url = link;
    if (size > 0 && typeof File === 'function') {
      var name = UTF8ToString(namePtr) || 'share.png';
      var type = /\.jpe?g$/i.test(name) ? 'image/jpeg' : 'image/png';
      var file = new File([HEAPU8.slice(image, image + size)], name, {type: type});
      if (navigator.canShare && navigator.canShare({files: [file]})) data.files = [file];
    }
    var whole = text + (data.url ? ' ' + data.url : '');
    if (navigator.share) {
      navigator.share(data).catch(function(error) {
        // The player closing the sheet is not a failure; a refused sheet falls back to the clipboard.
        if (!error || error.name !== 'AbortError') EscapePage.copy(whole);
      });
    } else {
      EscapePage.copy(whole);
    }
  },

  escape_web_page_closed__deps: ['$EscapeAudio'],
  escape_web_page_closed: function() {
    if (EscapeAudio.ctx) EscapeAudio.ctx.close().catch(function() {});
    var screen = document.getElementById('escape-closed');
    if (screen) screen.hidden = false;
    document.body.classList.add('closed');
  }
});
