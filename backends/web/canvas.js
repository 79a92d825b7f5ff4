// The web backend's drawing: the packed frame of frame_packer.h drawn on a Canvas2D, sharp at
// the device's pixel ratio. Pictures are the SVG (or PNG) files of assets/, loaded once as
// images; texts use the browser's Japanese fonts; ads are drawn as marked placeholders.
// Pictures are drawn from bitmaps of the size they are drawn at, made outside the frames where
// the size is known in time (tinted as drawn), and so are the ads: a browser draws an SVG picture
// anew, path by path, every time it is drawn, and a bitmap is copied at a fraction of that cost.
// The page keeps the last frame so that a picture that finishes loading can be drawn at once.

mergeInto(LibraryManager.library, {
  $EscapeCanvas: {
    canvas: null,
    ctx: null,
    strings: [],          // string number -> text
    images: null,    // picture path -> {img, ready, failed, used}
    rasters: null,   // key -> canvas, most recently used last
    lastSize: null,  // picture path and tint -> the size it was last drawn at, "w x h"
    latest: null,    // picture path and tint -> the bitmap of it made last (any size)
    pending: null,   // key -> the function that makes its bitmap between frames
    rasterPixels: 0, // the pixels of every kept bitmap together
    frame: null,          // the last frame, decoded
    redrawQueued: false,
    firstFrameMarked: false,
    font: '"Hiragino Sans", "Hiragino Kaku Gothic ProN", "Noto Sans JP", "Noto Sans CJK JP", sans-serif',
    maxRasters: 160,
    maxRasterPixels: 16 * 1024 * 1024,  // 64 MB of bitmaps at most
    headerWords: 18,
    itemWords: 18,
    adWords: 5,

    context: function() {
      if (!EscapeCanvas.ctx) {
        EscapeCanvas.canvas = Module['canvas'] || document.getElementById('escape-canvas');
        EscapeCanvas.ctx = EscapeCanvas.canvas.getContext('2d', {alpha: false});
      }
      return EscapeCanvas.ctx;
    },

    // The image of a picture path, loading it on first use; null until it can be drawn. want:
    // the size and tint it is wanted at ({w, h, r, g, b}), so that the bitmap is made as soon
    // as it loads, in its load handler, and the frame that first shows it only copies it.
    image: function(path, want) {
      var entry = EscapeCanvas.images.get(path);
      if (!entry) {
        entry = {img: new Image(), ready: false, failed: false, used: true, want: null};
        entry.img.decoding = 'async';
        entry.img.onload = function() {
          entry.ready = true;
          var w = entry.want;
          if (w && EscapeCanvas.images.get(path) === entry) EscapeCanvas.source(path, entry.img, w.w, w.h, w.r, w.g, w.b);
          EscapeCanvas.queueRedraw();
        };
        entry.img.onerror = function() {
          entry.failed = true;
          console.warn('escape: cannot load the picture assets/' + path);
        };
        entry.img.src = 'assets/' + path;
        EscapeCanvas.images.set(path, entry);
      }
      entry.used = true;
      entry.want = want;
      return entry.ready ? entry.img : null;
    },

    // Draws the last frame again on the next animation frame, unless a new frame is drawn first.
    queueRedraw: function() {
      if (EscapeCanvas.redrawQueued || !EscapeCanvas.frame) return;
      EscapeCanvas.redrawQueued = true;
      requestAnimationFrame(function() {
        if (EscapeCanvas.redrawQueued) EscapeCanvas.draw();
      });
    },

    css: function(r, g, b, a) {
      function c(v) { return Math.round(Math.min(1, Math.max(0, v)) * 255); }
      return 'rgba(' + c(r) + ',' + c(g) + ',' + c(b) + ',' + Math.min(1, Math.max(0, a)) + ')';
    },

    // A kept bitmap of pw x ph pixels under key, made by paint(context) when there is none.
    raster: function(key, pw, ph, paint) {
      var kept = EscapeCanvas.rasters.get(key);
      if (kept || !paint) {
        EscapeCanvas.rasters.delete(key);
        EscapeCanvas.rasters.set(key, kept);
        kept.used = true;
        return kept;
      }
      var off = document.createElement('canvas');
      off.width = pw;
      off.height = ph;
      paint(off.getContext('2d'));
      off.used = true;
      EscapeCanvas.rasters.set(key, off);
      EscapeCanvas.rasterPixels += pw * ph;
      while (EscapeCanvas.rasters.size > 1 && (EscapeCanvas.rasters.size > EscapeCanvas.maxRasters ||
                                                EscapeCanvas.rasterPixels > EscapeCanvas.maxRasterPixels))
        EscapeCanvas.forget(EscapeCanvas.rasters.keys().next().value);
      return off;
    },

    forget: function(key) {
      var c = EscapeCanvas.rasters.get(key);
      if (!c) return;
      EscapeCanvas.rasterPixels -= c.width * c.height;
      EscapeCanvas.rasters.delete(key);
      c.width = c.height = 0;  // gives its memory back at once (and marks it gone for latest)
    },

    // What to draw for the picture at w x h device pixels: the picture multiplied by a colour
    // where it is not white (its own alpha kept), or as it is, as a bitmap. A picture drawn at a
    // new size is first drawn from a bitmap of another size (a picture that grows or shrinks is
    // drawn so all along), and a bitmap of the new size is made between frames once the size
    // holds; only a picture with no bitmap at all is turned into one at once.
    source: function(path, img, w, h, r, g, b) {
      var pw = Math.max(1, Math.min(4096, Math.ceil(w))), ph = Math.max(1, Math.min(4096, Math.ceil(h)));
      var white = r >= 0.999 && g >= 0.999 && b >= 0.999;
      var look = path + (white ? '' : '|' + r.toFixed(3) + ',' + g.toFixed(3) + ',' + b.toFixed(3));
      var size = pw + 'x' + ph, key = look + '|' + size;
      var make = function() {
        var bitmap = EscapeCanvas.raster(key, pw, ph, function(c) {
          c.drawImage(img, 0, 0, pw, ph);
          if (white) return;
          c.globalCompositeOperation = 'multiply';
          c.fillStyle = EscapeCanvas.css(r, g, b, 1);
          c.fillRect(0, 0, pw, ph);
          c.globalCompositeOperation = 'destination-in';
          c.drawImage(img, 0, 0, pw, ph);
        });
        EscapeCanvas.latest.set(look, bitmap);
        return bitmap;
      };
      if (EscapeCanvas.rasters.has(key)) return EscapeCanvas.raster(key, pw, ph, null);
      var steady = EscapeCanvas.lastSize.get(look) === size;
      EscapeCanvas.lastSize.set(look, size);
      var other = EscapeCanvas.latest.get(look);
      if (!other || !other.width) return make();
      if (steady) EscapeCanvas.later(key, make);
      return other;
    },

    // Runs make (one bitmap) in a task of its own after this frame, then draws the frame again.
    later: function(key, make) {
      if (EscapeCanvas.pending.has(key)) return;
      EscapeCanvas.pending.set(key, make);
      if (EscapeCanvas.pending.size === 1) setTimeout(EscapeCanvas.makePending, 0);
    },

    makePending: function() {
      var first = EscapeCanvas.pending.keys().next();
      if (first.done) return;
      var make = EscapeCanvas.pending.get(first.value);
      EscapeCanvas.pending.delete(first.value);
      make();
      EscapeCanvas.queueRedraw();
      if (EscapeCanvas.pending.size) setTimeout(EscapeCanvas.makePending, 0);
    },

    // A sprite or a fill: the picture in its rectangle, mirrored, tinted, faded, clipped.
    drawPicture: function(ctx, it, path) {
      if (it.w === 0 || it.h === 0) return;
      var w = Math.abs(it.w), h = Math.abs(it.h);
      var img = EscapeCanvas.image(path, {w: w, h: h, r: it.r, g: it.g, b: it.b});
      if (!img) return;
      ctx.save();
      if (it.kind === 2) {
        var f = Math.min(1, Math.max(0, it.fill));
        ctx.beginPath();
        if (it.flags & 8) ctx.rect(it.x, it.y + h * (1 - f), w, h * f);  // from the bottom
        else ctx.rect(it.x, it.y, w * f, h);                              // from the left
        ctx.clip();
      }
      ctx.globalAlpha = Math.min(1, Math.max(0, it.a));
      if (it.kind === 0 && EscapeCanvas.drawSliced(ctx, it, path, img, w, h)) {
        ctx.restore();
        return;
      }
      ctx.translate(it.x + ((it.flags & 1) ? w : 0), it.y + ((it.flags & 2) ? h : 0));
      ctx.scale((it.flags & 1) ? -1 : 1, (it.flags & 2) ? -1 : 1);
      ctx.drawImage(EscapeCanvas.source(path, img, w, h, it.r, it.g, it.b), 0, 0, w, h);
      ctx.restore();
    },

    // The three bands of one direction of a nine-slice drawing as four edges in whole pixels
    // (start, end of the first band, start of the last, end).
    sliceEdges: function(start, length, first, last) {
      var e = [Math.round(start), Math.round(start + first), Math.round(start + length - last),
               Math.round(start + length)];
      e[2] = Math.max(e[2], e[1]);
      return e;
    },

    // A sprite with a border, drawn nine-slice as the desktop draws it (backends/sdl/nine_slice.h):
    // the picture rasterised whole at the corners' scale (the smaller of the two that take it to
    // its drawn size), cut at its border; corners keep that scale, edges stretch along their
    // length, the middle fills the rest, each piece on whole pixels and mirrored in place.
    // False, with nothing drawn, for no border or a picture of no size.
    drawSliced: function(ctx, it, path, img, w, h) {
      var W = img.naturalWidth, H = img.naturalHeight, b = it.border.slice();
      if (!(b[0] > 0 || b[1] > 0 || b[2] > 0 || b[3] > 0) || !(W > 0) || !(H > 0)) return false;
      function fit(i, j, total) {
        var sum = b[i] + b[j];
        if (sum > total && sum > 0) { b[i] *= total / sum; b[j] *= total / sum; }
      }
      fit(0, 2, W);
      fit(1, 3, H);
      var s = Math.min(w / W, h / H);
      var raster = EscapeCanvas.source(path, img, W * s, H * s, it.r, it.g, it.b);
      var kx = raster.width / W, ky = raster.height / H;
      var dx = EscapeCanvas.sliceEdges(it.x, w, b[0] * s, b[2] * s);
      var dy = EscapeCanvas.sliceEdges(it.y, h, b[1] * s, b[3] * s);
      var sx = EscapeCanvas.sliceEdges(0, raster.width, b[0] * kx, b[2] * kx);
      var sy = EscapeCanvas.sliceEdges(0, raster.height, b[1] * ky, b[3] * ky);
      var flipX = (it.flags & 1) !== 0, flipY = (it.flags & 2) !== 0;
      for (var row = 0; row < 3; row++) {
        for (var col = 0; col < 3; col++) {
          var sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
          var pw = dx[col + 1] - dx[col], ph = dy[row + 1] - dy[row];
          if (sw <= 0 || sh <= 0 || pw <= 0 || ph <= 0) continue;
          var px = flipX ? dx[0] + dx[3] - dx[col] - pw : dx[col];
          var py = flipY ? dy[0] + dy[3] - dy[row] - ph : dy[row];
          ctx.save();
          ctx.translate(px + (flipX ? pw : 0), py + (flipY ? ph : 0));
          ctx.scale(flipX ? -1 : 1, flipY ? -1 : 1);
          ctx.drawImage(raster, sx[col], sy[row], sw, sh, 0, 0, pw, ph);
          ctx.restore();
        }
      }
      return true;
    },

    // A text laid out around its anchor point, one line per "\n", each line aligned in the block.
    drawText: function(ctx, it, text) {
      if (!(it.fontPx > 0)) return;
      var lines = text.split('\n');
      var lineHeight = it.fontPx * (it.lineSpacing > 0 ? it.lineSpacing : 1);
      ctx.save();
      ctx.font = ((it.flags & 4) ? 'bold ' : '') + it.fontPx.toFixed(2) + 'px ' + EscapeCanvas.font;
      ctx.fillStyle = EscapeCanvas.css(it.r, it.g, it.b, 1);
      ctx.globalAlpha = Math.min(1, Math.max(0, it.a));
      ctx.textBaseline = 'middle';
      ctx.textAlign = 'left';
      var widths = lines.map(function(l) { return ctx.measureText(l).width; });
      var blockWidth = Math.max.apply(null, widths);
      var blockHeight = lineHeight * lines.length;
      var anchor = (it.flags >> 4) & 15, alignment = (it.flags >> 8) & 3;
      var left = it.x - blockWidth * (anchor % 3) / 2;
      var top = it.y - blockHeight * Math.floor(anchor / 3) / 2;
      for (var i = 0; i < lines.length; i++) {
        var x = left;
        if (alignment === 1) x += (blockWidth - widths[i]) / 2;
        else if (alignment === 2) x += blockWidth - widths[i];
        ctx.fillText(lines[i], x, top + lineHeight * (i + 0.5));
      }
      ctx.restore();
    },

    // An ad placeholder, kept as a bitmap of its size.
    drawAd: function(ctx, kind, x, y, w, h) {
      var pw = Math.max(1, Math.min(4096, Math.ceil(w))), ph = Math.max(1, Math.min(4096, Math.ceil(h)));
      var bitmap = EscapeCanvas.raster('ad|' + kind + '|' + pw + 'x' + ph, pw, ph, function(c) {
        EscapeCanvas.paintAd(c, kind, 0, 0, pw, ph);
      });
      ctx.drawImage(bitmap, x, y, w, h);
    },

    paintAd: function(ctx, kind, x, y, w, h) {
      var unit = Math.max(1, Math.min(w, h));
      ctx.save();
      if (kind === 3) {  // the interstitial's close button
        ctx.fillStyle = 'rgba(255,255,255,0.92)';
        ctx.beginPath();
        ctx.arc(x + w / 2, y + h / 2, w / 2, 0, Math.PI * 2);
        ctx.fill();
        ctx.strokeStyle = '#222';
        ctx.lineWidth = Math.max(2, w / 12);
        ctx.lineCap = 'round';
        ctx.beginPath();
        ctx.moveTo(x + w * 0.32, y + h * 0.32); ctx.lineTo(x + w * 0.68, y + h * 0.68);
        ctx.moveTo(x + w * 0.68, y + h * 0.32); ctx.lineTo(x + w * 0.32, y + h * 0.68);
        ctx.stroke();
        ctx.restore();
        return;
      }
      ctx.fillStyle = kind === 2 ? 'rgba(30,32,44,0.96)' : '#e9e9ee';
      ctx.fillRect(x, y, w, h);
      ctx.strokeStyle = kind === 2 ? '#8a8fa8' : '#9a9aa6';
      ctx.lineWidth = Math.max(1, unit / 40);
      ctx.setLineDash([unit / 12, unit / 16]);
      ctx.strokeRect(x + ctx.lineWidth / 2, y + ctx.lineWidth / 2, w - ctx.lineWidth, h - ctx.lineWidth);
      ctx.setLineDash([]);
      ctx.fillStyle = kind === 2 ? '#c8cbe0' : '#6a6a78';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      var label = ['広告 (バナー)', '広告', '広告 (全画面)'][kind] || '広告';
      var px = kind === 0 ? h * 0.4 : Math.min(w, h) * 0.08;
      ctx.font = 'bold ' + px.toFixed(1) + 'px ' + EscapeCanvas.font;
      ctx.fillText(label, x + w / 2, y + h / 2);
      ctx.restore();
    },

    // Decodes a packet into EscapeCanvas.frame.
    decode: function(ptr, count) {
      var u = HEAPU32.subarray(ptr >> 2, (ptr >> 2) + count);
      var f = new Float32Array(u.buffer, u.byteOffset, count);
      var itemCount = u[0], stringCount = u[1], flags = u[2], adCount = u[3];
      if (flags & 1) EscapeCanvas.strings = [];
      var at = EscapeCanvas.headerWords;
      for (var s = 0; s < stringCount; s++) {
        var number = u[at], length = u[at + 1];
        var bytes = HEAPU8.subarray(ptr + (at + 2) * 4, ptr + (at + 2) * 4 + length);
        EscapeCanvas.strings[number] = UTF8ArrayToString(bytes, 0, length);
        at += 2 + ((length + 3) >> 2);
      }
      var items = [];
      for (var i = 0; i < itemCount; i++, at += EscapeCanvas.itemWords) {
        items.push({kind: u[at], string: u[at + 1], x: f[at + 2], y: f[at + 3], w: f[at + 4], h: f[at + 5],
                    r: f[at + 6], g: f[at + 7], b: f[at + 8], a: f[at + 9], flags: u[at + 10],
                    fill: f[at + 11], fontPx: f[at + 12], lineSpacing: f[at + 13],
                    border: [f[at + 14], f[at + 15], f[at + 16], f[at + 17]]});
      }
      var ads = [];
      for (var k = 0; k < adCount; k++, at += EscapeCanvas.adWords)
        ads.push({kind: u[at], x: f[at + 1], y: f[at + 2], w: f[at + 3], h: f[at + 4]});
      EscapeCanvas.frame = {
        width: u[4], height: u[5],
        clear: [f[6], f[7], f[8], f[9]],
        viewport: [f[10], f[11], f[12], f[13]],
        game: [f[14], f[15], f[16], f[17]],
        items: items, ads: ads
      };
    },

    draw: function() {
      var fr = EscapeCanvas.frame;
      if (!fr) return;
      EscapeCanvas.redrawQueued = false;
      var ctx = EscapeCanvas.context(), canvas = EscapeCanvas.canvas;
      if (canvas.width !== fr.width || canvas.height !== fr.height) {
        canvas.width = fr.width;
        canvas.height = fr.height;
      }
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.globalCompositeOperation = 'source-over';
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.fillStyle = '#000';  // the bars around the game
      ctx.fillRect(0, 0, fr.width, fr.height);
      var g = fr.game, v = fr.viewport;
      var vx = Math.max(g[0], v[0]), vy = Math.max(g[1], v[1]);
      var vw = Math.min(g[0] + g[2], v[0] + v[2]) - vx, vh = Math.min(g[1] + g[3], v[1] + v[3]) - vy;
      if (vw > 0 && vh > 0) {
        ctx.save();
        ctx.beginPath();
        ctx.rect(vx, vy, vw, vh);
        ctx.clip();
        ctx.fillStyle = EscapeCanvas.css(fr.clear[0], fr.clear[1], fr.clear[2], 1);
        ctx.fillRect(vx, vy, vw, vh);
        for (var i = 0; i < fr.items.length; i++) {
          var it = fr.items[i], text = EscapeCanvas.strings[it.string] || '';
          if (it.kind === 1) EscapeCanvas.drawText(ctx, it, text);
          else if (text) EscapeCanvas.drawPicture(ctx, it, text);
        }
        ctx.restore();
      }
      ctx.save();
      ctx.beginPath();
      ctx.rect(g[0], g[1], g[2], g[3]);
      ctx.clip();
      for (var k = 0; k < fr.ads.length; k++) {
        var ad = fr.ads[k];
        EscapeCanvas.drawAd(ctx, ad.kind, ad.x, ad.y, ad.w, ad.h);
      }
      ctx.restore();
    }
  },

  // Emscripten copies this object's plain values as JSON, so its maps are made here.
  $EscapeCanvas__postset: 'EscapeCanvas.images = new Map(); EscapeCanvas.rasters = new Map(); ' +
                          'EscapeCanvas.lastSize = new Map(); EscapeCanvas.latest = new Map(); EscapeCanvas.pending = new Map();',

  escape_web_present__deps: ['$EscapeCanvas'],
  escape_web_present: function(words, count) {
    EscapeCanvas.decode(words, count);
    EscapeCanvas.draw();
    if (!EscapeCanvas.firstFrameMarked) {
      EscapeCanvas.firstFrameMarked = true;
      // The loading screen's first frame, for the page's own timing (performance.getEntriesByName).
      if (window.performance && performance.mark) performance.mark('escape-first-frame');
    }
  },

  escape_web_canvas_release__deps: ['$EscapeCanvas'],
  escape_web_canvas_release: function() {
    EscapeCanvas.images.forEach(function(entry, path) {
      if (!entry.used) EscapeCanvas.images.delete(path);
      entry.used = false;
    });
    EscapeCanvas.rasters.forEach(function(c, key) {
      if (!c.used) EscapeCanvas.forget(key);
      c.used = false;
    });
    EscapeCanvas.lastSize.clear();
    EscapeCanvas.latest.forEach(function(c, look) {
      if (!c.width) EscapeCanvas.latest.delete(look);
    });
    EscapeCanvas.draw();  // marks what the current frame uses again
  }
});
