// The page's site: the build's version in the addresses of its files (the browser may keep a
// file asked for under it for a year), the pictures fetched and decoded ahead of the screens
// that show them, and the service worker (sw.js) that keeps the whole game for offline play.
// What the build wrote of itself is window.EscapeBuild (index.html, site_lists.mjs): its
// version and the lists of pictures; without it (a page laid out by hand) files are asked for
// by their plain names and nothing is fetched ahead.

mergeInto(LibraryManager.library, {
  $EscapeSite: {
    // Pictures fetched ahead, held so that the canvas's own loads of them are answered by the
    // page's memory at once (an image the document holds is not asked for again).
    held: [],
    titleUp: false,

    // A file of the site (a path relative to the page) under the build's version.
    url: function(path) {
      var build = window.EscapeBuild;
      return build ? path + (path.indexOf('?') < 0 ? '?' : '&') + 'v=' + build.version : path;
    },

    // Fetches and decodes the pictures of list (paths under the site), at a low priority.
    fetchAhead: function(list) {
      (list || []).forEach(function(path) {
        var img = new Image();
        img.decoding = 'async';
        if ('fetchPriority' in img) img.fetchPriority = 'low';
        img.src = EscapeSite.url(path);
        if (img.decode) img.decode().catch(function() {});
        EscapeSite.held.push(img);
      });
    },

    // The service worker, where the page is secure enough to have one (https, or this
    // machine): registered, then asked to fill its store with the rest of the game. Over plain
    // http from another machine the game plays as it is, online, and nothing is said.
    keepOffline: function() {
      if (!window.isSecureContext || !navigator.serviceWorker || !window.EscapeBuild) return;
      navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).then(function() {
        return navigator.serviceWorker.ready;
      }).then(function(registration) {
        if (!registration.active) return;
        var channel = new MessageChannel();
        channel.port1.onmessage = function(event) {
          var m = event.data || {};
          if (m.type === 'filled' && m.whole) console.log('escape: the whole game is kept for offline play (build ' + m.version + ')');
        };
        registration.active.postMessage({type: 'fill'}, [channel.port2]);
      }).catch(function(error) {
        console.log('escape: the game is not kept for offline play: ' + ((error && error.message) || error));
      });
    }
  },

  // The loading screen is up: while it waits, the title's pictures come and the audio context
  // is made (its making holds the main thread for tens of milliseconds on a phone: not in the
  // title's first frame, which starts its music), and the web app manifest is linked (read by a
  // browser that offers to install the game, with an icon).
  escape_web_site_loading__deps: ['$EscapeSite', '$EscapeAudio'],
  escape_web_site_loading: function() {
    // After the loading screen's own picture has taken one of the browser's few connections.
    setTimeout(function() {
      if (window.EscapeBuild) EscapeSite.fetchAhead(window.EscapeBuild.warm);
      EscapeAudio.context();
    }, 250);
    if (!document.querySelector('link[rel="manifest"]')) {
      var link = document.createElement('link');
      link.rel = 'manifest';
      link.href = 'manifest.webmanifest';
      document.head.appendChild(link);
    }
  },

  // The title is up and the page idle: the pictures of every popup and of the stage select
  // are fetched and decoded while the player looks at it, and the game is kept for offline play.
  escape_web_site_title_up__deps: ['$EscapeSite'],
  escape_web_site_title_up: function() {
    if (EscapeSite.titleUp) return;
    EscapeSite.titleUp = true;
    if (window.EscapeBuild) EscapeSite.fetchAhead(window.EscapeBuild.prefetch);
    EscapeSite.keepOffline();
  }
});
