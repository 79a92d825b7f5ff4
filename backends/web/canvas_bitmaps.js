// The canvas's bitmaps (canvas.js): pictures and texts are drawn from bitmaps of the size they are
// drawn at, made in tasks of their own between frames (tinted as drawn), since a browser
// rasterises an SVG picture anew, path by path, on the main thread every time it is drawn, and a
// bitmap is copied at a fraction of that. A picture drawn at a new size is drawn from its bitmap
// of another size until the new one is made. The bitmaps kept are capped in number and pixels,
// the least recently used going first.

mergeInto(LibraryManager.library, {
  $EscapeBitmaps: {
    rasters: null,   // key -> canvas, most recently used last
    lastSize: null,  // picture path and tint -> the size it was last drawn at, "w x h"
    latest: null,    // picture path and tint -> the bitmap of it made last (any size)
    pending: null,   // key -> {make, after}: its bitmap, made between frames
    rasterPixels: 0, // the pixels of every kept bitmap together
    maxRasters: 200,
    maxRasterPixels: 16 * 1024 * 1024,  // 64 MB of bitmaps at most

    // The milliseconds one task between frames spends making bitmaps before it draws what they
    // change and leaves the rest to the next task.
    taskBudgetMs: 4,

    // A kept bitmap of pw x ph pixels under key, made by paint(context) when there is none.
    // It is drawn from an ImageBitmap of it once the browser has made one.
    raster: function(key, pw, ph, paint) {
      var had = EscapeBitmaps.rasters.get(key);
      if (had || !paint) {
        EscapeBitmaps.rasters.delete(key);
        EscapeBitmaps.rasters.set(key, had);
        had.used = true;
        return had;
      }
      var off = document.createElement('canvas');
      off.width = pw;
      off.height = ph;
      paint(off.getContext('2d'));
      off.used = true;
      off.bitmap = null;
      if (window.createImageBitmap) {
        createImageBitmap(off).then(function(b) {
          if (off.width) off.bitmap = b;
          else b.close();
        }, function() {});
      }
      EscapeBitmaps.rasters.set(key, off);
      EscapeBitmaps.rasterPixels += pw * ph;
      var kept = EscapeBitmaps.rasters;
      while (kept.size > 1 &&
             (kept.size > EscapeBitmaps.maxRasters || EscapeBitmaps.rasterPixels > EscapeBitmaps.maxRasterPixels))
        EscapeBitmaps.forget(kept.keys().next().value);
      return off;
    },

    // What drawImage is given for a kept bitmap.
    drawable: function(c) { return c.bitmap || c; },

    // Lets the bitmap under key go.
    forget: function(key) {
      var c = EscapeBitmaps.rasters.get(key);
      if (!c) return;
      EscapeBitmaps.rasterPixels -= c.width * c.height;
      EscapeBitmaps.rasters.delete(key);
      if (c.bitmap) c.bitmap.close();
      c.bitmap = null;
      c.width = c.height = 0;  // gives its memory back at once (and marks it gone for latest)
    },

    // What to draw for the picture at w x h device pixels ({image, filter}): the picture
    // multiplied by a colour where it is not white (its own alpha kept), or as it is, as a
    // bitmap. A picture drawn at a new size is first drawn from a bitmap of another size (a
    // picture that grows or shrinks is drawn so all along), and a bitmap of the new size is made
    // between frames once the size holds. A picture tinted grey (a pressed button) with no
    // bitmap of that tint is its untinted bitmap under a brightness filter until it has one. A
    // picture with no bitmap at all is made one at once outside a frame (or when now); inside a
    // frame it is null, and made right after the frame.
    source: function(path, img, w, h, r, g, b, now) {
      var pw = Math.max(1, Math.min(4096, Math.ceil(w))), ph = Math.max(1, Math.min(4096, Math.ceil(h)));
      var white = r >= 0.999 && g >= 0.999 && b >= 0.999;
      var grey = Math.abs(r - g) < 0.002 && Math.abs(r - b) < 0.002;
      var look = path + (white ? '' : '|' + r.toFixed(3) + ',' + g.toFixed(3) + ',' + b.toFixed(3));
      var size = pw + 'x' + ph, key = look + '|' + size;
      var make = function() {
        var bitmap = EscapeBitmaps.raster(key, pw, ph, function(c) {
          c.drawImage(img, 0, 0, pw, ph);
          if (white) return;
          c.globalCompositeOperation = 'multiply';
          c.fillStyle = EscapeCanvas.css(r, g, b, 1);
          c.fillRect(0, 0, pw, ph);
          c.globalCompositeOperation = 'destination-in';
          c.drawImage(img, 0, 0, pw, ph);
        });
        EscapeBitmaps.latest.set(look, bitmap);
        return bitmap;
      };
      if (EscapeBitmaps.rasters.has(key))
        return {image: EscapeBitmaps.drawable(EscapeBitmaps.raster(key, pw, ph, null))};
      if (now) return {image: EscapeBitmaps.drawable(make())};
      var steady = EscapeBitmaps.lastSize.get(look) === size;
      EscapeBitmaps.lastSize.set(look, size);
      var redraw = function() { EscapeRegions.redrawPicture(path); };
      var other = EscapeBitmaps.latest.get(look);
      if (other && other.width) {
        if (steady) EscapeBitmaps.later(key, make, redraw);
        return {image: EscapeBitmaps.drawable(other)};
      }
      var filter = white ? null : 'brightness(' + r.toFixed(3) + ')';
      var plain = EscapeBitmaps.latest.get(path);
      if (grey && !white && plain && plain.width) {  // a pressed button: its own bitmap, darkened
        EscapeBitmaps.later(key, make, redraw);
        return {image: EscapeBitmaps.drawable(plain), filter: filter};
      }
      if (EscapeCanvas.inFrame) {
        EscapeBitmaps.later(key, make, redraw);
        return null;
      }
      return {image: EscapeBitmaps.drawable(make())};
    },

    // Runs make (one bitmap) in a task of its own after this frame, then after (when given), then
    // draws what is dirty.
    later: function(key, make, after) {
      if (EscapeBitmaps.pending.has(key)) return;
      EscapeBitmaps.pending.set(key, {make: make, after: after});
      if (EscapeBitmaps.pending.size === 1) setTimeout(EscapeBitmaps.makePending, 0);
    },

    // Makes waiting bitmaps for up to taskBudgetMs, draws what they change, and leaves the rest
    // to a task of its own.
    makePending: function() {
      var start = performance.now();
      while (EscapeBitmaps.pending.size && performance.now() - start < EscapeBitmaps.taskBudgetMs) {
        var first = EscapeBitmaps.pending.keys().next().value;
        var job = EscapeBitmaps.pending.get(first);
        EscapeBitmaps.pending.delete(first);
        job.make();
        if (job.after) job.after();
      }
      EscapeCanvas.drawDirty();
      if (EscapeBitmaps.pending.size) setTimeout(EscapeBitmaps.makePending, 0);
    },

    // Lets go the bitmaps not drawn since the last release, and forgets the sizes pictures were
    // drawn at.
    releaseUnused: function() {
      EscapeBitmaps.rasters.forEach(function(c, key) {
        if (!c.used) EscapeBitmaps.forget(key);
        c.used = false;
      });
      EscapeBitmaps.lastSize.clear();
      EscapeBitmaps.latest.forEach(function(c, look) {
        if (!c.width) EscapeBitmaps.latest.delete(look);
      });
    }
  },

  // Emscripten copies this object's plain values as JSON, so its maps are made here.
  $EscapeBitmaps__postset: 'EscapeBitmaps.rasters = new Map(); EscapeBitmaps.lastSize = new Map(); ' +
                           'EscapeBitmaps.latest = new Map(); EscapeBitmaps.pending = new Map();'
});
