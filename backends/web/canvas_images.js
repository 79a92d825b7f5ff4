// The pictures of the canvas (canvas.js): the SVG (or PNG) files of assets/, each loaded once as
// an image on first use. A picture's request starts in a task of its own, not inside a frame
// (setting an image's src costs a frame more than the frame has to give); a picture that loads
// has its bitmap made at once, at the size it is wanted, and the canvas under it drawn again
// soon, once for every picture that loads together.

mergeInto(LibraryManager.library, {
  $EscapeImages: {
    images: null,    // picture path -> {img, ready, failed, used}
    toLoad: [],      // images whose loading starts in the next task

    // The image of a picture path, loading it on first use; null until it can be drawn. want:
    // the size and tint it is wanted at ({w, h, r, g, b}), so that the bitmap is made as soon
    // as it loads, in its load handler, and the frame that first shows it only copies it.
    image: function(path, want) {
      var entry = EscapeImages.images.get(path);
      if (!entry) {
        entry = {img: new Image(), ready: false, failed: false, used: true, want: null};
        entry.img.decoding = 'async';
        entry.img.onload = function() {
          entry.ready = true;
          var w = entry.want;
          if (w && EscapeImages.images.get(path) === entry)
            EscapeBitmaps.source(path, entry.img, w.w, w.h, w.r, w.g, w.b, true);
          EscapeRegions.redrawPicture(path);
          EscapeCanvas.drawDirtySoon();
        };
        entry.img.onerror = function() {
          entry.failed = true;
          console.warn('escape: cannot load the picture assets/' + path);
        };
        EscapeImages.images.set(path, entry);
        EscapeImages.toLoad.push({img: entry.img, src: EscapeSite.url('assets/' + path)});
        if (EscapeImages.toLoad.length === 1) setTimeout(EscapeImages.startLoads, 0);
      }
      entry.used = true;
      entry.want = want;
      return entry.ready ? entry.img : null;
    },

    startLoads: function() {
      var list = EscapeImages.toLoad;
      EscapeImages.toLoad = [];
      for (var i = 0; i < list.length; i++) list[i].img.src = list[i].src;
    },

    // Drops the pictures not drawn since the last release.
    releaseUnused: function() {
      EscapeImages.images.forEach(function(entry, path) {
        if (!entry.used) EscapeImages.images.delete(path);
        entry.used = false;
      });
    }
  },

  // Emscripten copies this object's plain values as JSON, so its maps are made here.
  $EscapeImages__deps: ['$EscapeSite'],
  $EscapeImages__postset: 'EscapeImages.images = new Map();'
});
