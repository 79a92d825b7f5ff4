// The web backend's drawing: the packed frame of frame_packer.h drawn on a Canvas2D, sharp at
// the device's pixel ratio. Pictures are the SVG (or PNG) files of assets/, loaded once as
// images; texts use the browser's Japanese fonts; ads are drawn as marked placeholders.
//
// What a frame costs the main thread is kept small three ways:
// - Only what changed is drawn again: the frame is compared with the one the canvas shows, and
//   the part of the canvas under the items that came, went or changed is drawn anew, clipped
//   (a finger dragging a picture redraws two small boxes, not the room). A frame that changes
//   most of the screen is drawn whole.
// - Pictures and texts are drawn from bitmaps of the size they are drawn at, made in tasks of
//   their own between frames (tinted as drawn): a browser rasterises an SVG picture anew, path
//   by path, on the main thread, and lays out a text anew, every time it is drawn, and a bitmap
//   is copied at a fraction of that. A picture with no bitmap yet comes a frame later, drawn by
//   the task that makes its bitmap (as a picture that loads does); a text first seen is drawn
//   as it is while the frame has time; a picture drawn at a new size is drawn from its bitmap
//   of another size until the new one is made; a nine-slice picture is put together once.
// - Pictures are requested from tasks of their own, not inside a frame.
// The page keeps the last frame so that what a task makes is drawn at once.

mergeInto(LibraryManager.library, {
  $EscapeCanvas: {
    canvas: null,
    ctx: null,
    strings: [],          // string number -> text
    images: null,    // picture path -> {img, ready, failed, used}
    rasters: null,   // key -> canvas, most recently used last
    lastSize: null,  // picture path and tint -> the size it was last drawn at, "w x h"
    latest: null,    // picture path and tint -> the bitmap of it made last (any size)
    pending: null,   // key -> {make, after}: its bitmap, made between frames
    toLoad: [],      // images whose loading starts in the next task
    layouts: null,   // font and text -> its lines and their widths
    rasterPixels: 0, // the pixels of every kept bitmap together
    frame: null,          // the last frame, decoded
    shown: null,     // what the canvas shows: {look, items, texts, boxes} of the frame drawn last
    dirty: null,     // [x0, y0, x1, y1]: canvas pixels to draw again however the frame changed
    firstFrameMarked: false,
    font: '"Hiragino Sans", "Hiragino Kaku Gothic ProN", "Noto Sans JP", "Noto Sans CJK JP", sans-serif',
    maxRasters: 200,
    maxRasterPixels: 16 * 1024 * 1024,  // 64 MB of bitmaps at most
    maxLayouts: 512,
    wholeShare: 0.6,  // a frame whose changes cover more of the canvas than this is drawn whole
    // The main thread's milliseconds a frame may spend drawing texts it has no bitmap of; what
    // does not fit is drawn from its bitmap once that is made, right after the frame. Pictures
    // are never rasterised inside a frame (a browser rasterises an SVG on the main thread).
    newBudgetMs: 1.5,
    frameStart: 0,
    inFrame: false,   // drawing a frame of the game, not between frames
    // The milliseconds one task between frames spends making bitmaps before it draws what they
    // change and leaves the rest to the next task.
    taskBudgetMs: 4,
    headerWords: 18,
    itemWords: 19,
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
          if (w && EscapeCanvas.images.get(path) === entry) EscapeCanvas.source(path, entry.img, w.w, w.h, w.r, w.g, w.b, true);
          EscapeCanvas.redrawPicture(path);
          EscapeCanvas.drawDirtySoon();
        };
        entry.img.onerror = function() {
          entry.failed = true;
          console.warn('escape: cannot load the picture assets/' + path);
        };
        EscapeCanvas.images.set(path, entry);
        // Setting src starts a request, which costs a frame more than the frame has to give.
        EscapeCanvas.toLoad.push({img: entry.img, src: EscapeSite.url('assets/' + path)});
        if (EscapeCanvas.toLoad.length === 1) setTimeout(EscapeCanvas.startLoads, 0);
      }
      entry.used = true;
      entry.want = want;
      return entry.ready ? entry.img : null;
    },

    startLoads: function() {
      var list = EscapeCanvas.toLoad;
      EscapeCanvas.toLoad = [];
      for (var i = 0; i < list.length; i++) list[i].img.src = list[i].src;
    },

    // Draws again, now, what is marked dirty of the frame the canvas shows: from the task that
    // made a bitmap or loaded a picture, between frames (the page shows it with the next one).
    drawDirty: function() {
      if (EscapeCanvas.dirty && EscapeCanvas.frame) EscapeCanvas.draw();
    },

    // drawDirty in a task of its own soon, once for everything that asks before it runs (the
    // next frame of a game that is moving draws it first).
    drawDirtySoon: function() {
      if (EscapeCanvas.dirtyTimer) return;
      EscapeCanvas.dirtyTimer = setTimeout(function() {
        EscapeCanvas.dirtyTimer = 0;
        EscapeCanvas.drawDirty();
      }, 16);
    },
    dirtyTimer: 0,

    // Whether the frame being drawn still has time for a text it has no bitmap of.
    mayDrawNew: function() { return performance.now() - EscapeCanvas.frameStart < EscapeCanvas.newBudgetMs; },

    // An item left out of this frame for want of time: its box is drawn again once its bitmap
    // is made (the bitmap's task draws what is dirty).
    deferred: function(box) {
      if (box) EscapeCanvas.markDirty(box);
    },

    // Adds a box of canvas pixels to what the next draw draws again.
    markDirty: function(box) {
      var d = EscapeCanvas.dirty;
      EscapeCanvas.dirty = d ? [Math.min(d[0], box[0]), Math.min(d[1], box[1]), Math.max(d[2], box[2]), Math.max(d[3], box[3])]
                             : box.slice();
    },

    // Marks the items of the shown frame that draw path to be drawn again (it loaded, or its
    // bitmap of the size they are drawn at was made).
    redrawPicture: function(path) {
      var shown = EscapeCanvas.shown, fr = EscapeCanvas.frame;
      if (!shown || !fr) return;
      for (var i = 0; i < fr.items.length; i++) {
        var it = fr.items[i];
        if (it.kind !== 1 && EscapeCanvas.strings[it.string] === path && shown.boxes[i]) EscapeCanvas.markDirty(shown.boxes[i]);
      }
    },

    css: function(r, g, b, a) {
      function c(v) { return Math.round(Math.min(1, Math.max(0, v)) * 255); }
      return 'rgba(' + c(r) + ',' + c(g) + ',' + c(b) + ',' + Math.min(1, Math.max(0, a)) + ')';
    },

    // A kept bitmap of pw x ph pixels under key, made by paint(context) when there is none.
    // It is drawn from an ImageBitmap of it once the browser has made one.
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
      off.bitmap = null;
      if (window.createImageBitmap) {
        createImageBitmap(off).then(function(b) {
          if (off.width) off.bitmap = b;
          else b.close();
        }, function() {});
      }
      EscapeCanvas.rasters.set(key, off);
      EscapeCanvas.rasterPixels += pw * ph;
      while (EscapeCanvas.rasters.size > 1 && (EscapeCanvas.rasters.size > EscapeCanvas.maxRasters ||
                                                EscapeCanvas.rasterPixels > EscapeCanvas.maxRasterPixels))
        EscapeCanvas.forget(EscapeCanvas.rasters.keys().next().value);
      return off;
    },

    // What drawImage is given for a kept bitmap.
    drawable: function(c) { return c.bitmap || c; },

    forget: function(key) {
      var c = EscapeCanvas.rasters.get(key);
      if (!c) return;
      EscapeCanvas.rasterPixels -= c.width * c.height;
      EscapeCanvas.rasters.delete(key);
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
      if (EscapeCanvas.rasters.has(key)) return {image: EscapeCanvas.drawable(EscapeCanvas.raster(key, pw, ph, null))};
      if (now) return {image: EscapeCanvas.drawable(make())};
      var steady = EscapeCanvas.lastSize.get(look) === size;
      EscapeCanvas.lastSize.set(look, size);
      var redraw = function() { EscapeCanvas.redrawPicture(path); };
      var other = EscapeCanvas.latest.get(look);
      if (other && other.width) {
        if (steady) EscapeCanvas.later(key, make, redraw);
        return {image: EscapeCanvas.drawable(other)};
      }
      var filter = white ? null : 'brightness(' + r.toFixed(3) + ')';
      var plain = EscapeCanvas.latest.get(path);
      if (grey && !white && plain && plain.width) {  // a pressed button: its own bitmap, darkened
        EscapeCanvas.later(key, make, redraw);
        return {image: EscapeCanvas.drawable(plain), filter: filter};
      }
      if (EscapeCanvas.inFrame) {
        EscapeCanvas.later(key, make, redraw);
        return null;
      }
      return {image: EscapeCanvas.drawable(make())};
    },

    // Runs make (one bitmap) in a task of its own after this frame, then after (when given), then
    // draws what is dirty.
    later: function(key, make, after) {
      if (EscapeCanvas.pending.has(key)) return;
      EscapeCanvas.pending.set(key, {make: make, after: after});
      if (EscapeCanvas.pending.size === 1) setTimeout(EscapeCanvas.makePending, 0);
    },

    makePending: function() {
      var start = performance.now();
      while (EscapeCanvas.pending.size && performance.now() - start < EscapeCanvas.taskBudgetMs) {
        var first = EscapeCanvas.pending.keys().next().value;
        var job = EscapeCanvas.pending.get(first);
        EscapeCanvas.pending.delete(first);
        job.make();
        if (job.after) job.after();
      }
      EscapeCanvas.drawDirty();
      if (EscapeCanvas.pending.size) setTimeout(EscapeCanvas.makePending, 0);
    },

    // Draws what source() gives in the context's present transform and alpha; false when it
    // gave nothing.
    put: function(ctx, src, x, y, w, h) {
      if (!src) return false;
      if (src.filter) ctx.filter = src.filter;
      ctx.drawImage(src.image, x, y, w, h);
      if (src.filter) ctx.filter = 'none';
      return true;
    },

    // A sprite or a fill: the picture in its rectangle, mirrored, tinted, faded, clipped. False
    // when it has no bitmap yet (made right after the frame), null while it loads (drawn when
    // it has loaded).
    drawPicture: function(ctx, it, path) {
      if (it.w === 0 || it.h === 0) return true;
      var w = Math.abs(it.w), h = Math.abs(it.h);
      var img = EscapeCanvas.image(path, {w: w, h: h, r: it.r, g: it.g, b: it.b});
      if (!img) return EscapeCanvas.images.get(path).failed ? true : null;
      var alpha = Math.min(1, Math.max(0, it.a));
      var bordered = it.border[0] > 0 || it.border[1] > 0 || it.border[2] > 0 || it.border[3] > 0;
      if (it.kind === 0 && (it.flags & 3) === 0 && !bordered) {  // most sprites: no state to keep
        ctx.globalAlpha = alpha;
        var drawn = EscapeCanvas.put(ctx, EscapeCanvas.source(path, img, w, h, it.r, it.g, it.b), it.x, it.y, w, h);
        ctx.globalAlpha = 1;
        return drawn;
      }
      ctx.save();
      if (it.kind === 2) {
        var f = Math.min(1, Math.max(0, it.fill));
        ctx.beginPath();
        if (it.flags & 8) ctx.rect(it.x, it.y + h * (1 - f), w, h * f);  // from the bottom
        else ctx.rect(it.x, it.y, w * f, h);                              // from the left
        ctx.clip();
      }
      ctx.globalAlpha = alpha;
      var sliced = it.kind === 0 ? EscapeCanvas.drawSliced(ctx, it, path, img, w, h) : null;
      if (sliced !== null) {
        ctx.restore();
        return sliced;
      }
      ctx.translate(it.x + ((it.flags & 1) ? w : 0), it.y + ((it.flags & 2) ? h : 0));
      ctx.scale((it.flags & 1) ? -1 : 1, (it.flags & 2) ? -1 : 1);
      var done = EscapeCanvas.put(ctx, EscapeCanvas.source(path, img, w, h, it.r, it.g, it.b), 0, 0, w, h);
      ctx.restore();
      return done;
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
    // Null, with nothing drawn, for no border or a picture of no size; false when it has no
    // bitmap yet (made right after the frame).
    drawSliced: function(ctx, it, path, img, w, h) {
      var W = img.naturalWidth, H = img.naturalHeight, b = it.border.slice();
      if (!(b[0] > 0 || b[1] > 0 || b[2] > 0 || b[3] > 0) || !(W > 0) || !(H > 0)) return null;
      function fit(i, j, total) {
        var sum = b[i] + b[j];
        if (sum > total && sum > 0) { b[i] *= total / sum; b[j] *= total / sum; }
      }
      fit(0, 2, W);
      fit(1, 3, H);
      var s = Math.min(w / W, h / H);
      var src = EscapeCanvas.source(path, img, W * s, H * s, it.r, it.g, it.b);
      if (!src) return false;
      var rw = src.image.width, rh = src.image.height;
      var kx = rw / W, ky = rh / H;
      var dx = EscapeCanvas.sliceEdges(it.x, w, b[0] * s, b[2] * s);
      var dy = EscapeCanvas.sliceEdges(it.y, h, b[1] * s, b[3] * s);
      var sx = EscapeCanvas.sliceEdges(0, rw, b[0] * kx, b[2] * kx);
      var sy = EscapeCanvas.sliceEdges(0, rh, b[1] * ky, b[3] * ky);
      var flipX = (it.flags & 1) !== 0, flipY = (it.flags & 2) !== 0, image = src.image;
      // The nine pieces into context c, the drawing's upper left corner at (dx[0] - ox, dy[0] - oy).
      var pieces = function(c, ox, oy) {
        for (var row = 0; row < 3; row++) {
          for (var col = 0; col < 3; col++) {
            var sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            var pw = dx[col + 1] - dx[col], ph = dy[row + 1] - dy[row];
            if (sw <= 0 || sh <= 0 || pw <= 0 || ph <= 0) continue;
            var px = (flipX ? dx[0] + dx[3] - dx[col] - pw : dx[col]) - ox;
            var py = (flipY ? dy[0] + dy[3] - dy[row] - ph : dy[row]) - oy;
            if (!flipX && !flipY) {
              c.drawImage(image, sx[col], sy[row], sw, sh, px, py, pw, ph);
              continue;
            }
            c.save();
            c.translate(px + (flipX ? pw : 0), py + (flipY ? ph : 0));
            c.scale(flipX ? -1 : 1, flipY ? -1 : 1);
            c.drawImage(image, sx[col], sy[row], sw, sh, 0, 0, pw, ph);
            c.restore();
          }
        }
      };
      // The pieces put together once, in a bitmap of the drawing's size (the same pixels: they
      // meet on whole pixels), copied in one call from the next frame on.
      var width = dx[3] - dx[0], height = dy[3] - dy[0];
      if (!src.filter && width > 0 && height > 0 && width <= 4096 && height <= 4096) {
        var key = 'sliced|' + path + '|' + it.r + ',' + it.g + ',' + it.b + '|' + rw + 'x' + rh + '|' +
                  dx.map(function(e) { return e - dx[0]; }).join(',') + '|' + dy.map(function(e) { return e - dy[0]; }).join(',') +
                  '|' + (it.flags & 3);
        if (EscapeCanvas.rasters.has(key)) {
          ctx.drawImage(EscapeCanvas.drawable(EscapeCanvas.raster(key, 0, 0, null)), dx[0], dy[0]);
          return true;
        }
        EscapeCanvas.later(key, function() {
          if (image.width) EscapeCanvas.raster(key, width, height, function(c) { pieces(c, dx[0], dy[0]); });
        });
      }
      if (src.filter) ctx.filter = src.filter;
      pieces(ctx, 0, 0);
      if (src.filter) ctx.filter = 'none';
      return true;
    },

    fontOf: function(it) {
      return ((it.flags & 4) ? 'bold ' : '') + it.fontPx.toFixed(2) + 'px ' + EscapeCanvas.font;
    },

    // Whether ch may not begin a line (Japanese line breaking): it stays with the text before.
    keepsWithPrevious: function(ch) {
      return '。、，．）」』！？ー…っゃゅょッャュョ.,!?)'.indexOf(ch) >= 0;
    },

    // The lines of a text and their widths at its font, each line broken where it would grow
    // wider than wrap (0: only at "\n"), as the desktop breaks them; kept for the next frames.
    layout: function(ctx, it, text) {
      var font = EscapeCanvas.fontOf(it), wrap = it.wrap > 0 ? it.wrap : 0;
      var key = font + '|' + wrap.toFixed(1) + '|' + text;
      var kept = EscapeCanvas.layouts.get(key);
      if (kept) return kept;
      ctx.save();
      ctx.font = font;
      var lines = [];
      text.split('\n').forEach(function(whole) {
        if (!wrap || !whole || ctx.measureText(whole).width <= wrap) return lines.push(whole);
        var current = '';
        for (var ch of whole) {  // whole characters, not UTF-16 halves
          if (current && !EscapeCanvas.keepsWithPrevious(ch) && ctx.measureText(current + ch).width > wrap) {
            lines.push(current);
            current = ch;
          } else {
            current += ch;
          }
        }
        lines.push(current);
      });
      var widths = lines.map(function(l) { return ctx.measureText(l).width; });
      ctx.restore();
      kept = {font: font, lines: lines, widths: widths, width: Math.max.apply(null, widths)};
      if (EscapeCanvas.layouts.size >= EscapeCanvas.maxLayouts) EscapeCanvas.layouts.clear();
      EscapeCanvas.layouts.set(key, kept);
      return kept;
    },

    // Where a text's block stands: its lines laid out, its upper left corner on whole pixels
    // (a bitmap of it is copied there pixel for pixel), the margin its glyphs may reach past
    // the block, and the box of canvas pixels it may touch.
    textBlock: function(ctx, it, text) {
      if (!(it.fontPx > 0) || !text) return null;
      var lay = EscapeCanvas.layout(ctx, it, text);
      var lineHeight = it.fontPx * (it.lineSpacing > 0 ? it.lineSpacing : 1);
      var height = lineHeight * lay.lines.length;
      var anchor = (it.flags >> 4) & 15;
      var left = Math.round(it.x - lay.width * (anchor % 3) / 2);
      var top = Math.round(it.y - height * Math.floor(anchor / 3) / 2);
      var pad = Math.ceil(it.fontPx * 0.6);
      return {lay: lay, left: left, top: top, width: lay.width, height: height, lineHeight: lineHeight, pad: pad,
              box: [left - pad, top - pad, Math.ceil(left + lay.width) + pad, Math.ceil(top + height) + pad]};
    },

    // The lines of a block with its upper left corner at (x, y), in the context's colour.
    fillLines: function(ctx, it, block, x, y) {
      var lay = block.lay, alignment = (it.flags >> 8) & 3;
      ctx.font = lay.font;
      ctx.textBaseline = 'middle';
      ctx.textAlign = 'left';
      for (var i = 0; i < lay.lines.length; i++) {
        var lx = x;
        if (alignment === 1) lx += (lay.width - lay.widths[i]) / 2;
        else if (alignment === 2) lx += lay.width - lay.widths[i];
        ctx.fillText(lay.lines[i], lx, y + block.lineHeight * (i + 0.5));
      }
    },

    // A text laid out around its anchor point, one line per "\n" (and where it wraps), each line
    // aligned in the block; from a bitmap of it in its colour once one is made. False when the
    // frame had no time left for it.
    drawText: function(ctx, it, text, block) {
      if (!block) return true;
      var colour = EscapeCanvas.css(it.r, it.g, it.b, 1);
      var key = 'text|' + block.lay.font + '|' + colour + '|' + block.lineHeight.toFixed(2) + '|' +
                ((it.flags >> 8) & 3) + '|' + (it.wrap > 0 ? it.wrap.toFixed(1) : '0') + '|' + text;
      ctx.globalAlpha = Math.min(1, Math.max(0, it.a));
      var drawn = true;
      if (EscapeCanvas.rasters.has(key)) {
        var bitmap = EscapeCanvas.raster(key, 0, 0, null);
        ctx.drawImage(EscapeCanvas.drawable(bitmap), block.left - block.pad, block.top - block.pad);
      } else {
        var pw = Math.min(4096, Math.ceil(block.width) + 2 * block.pad);
        var ph = Math.min(4096, Math.ceil(block.height) + 2 * block.pad);
        drawn = EscapeCanvas.mayDrawNew();
        if (drawn) {
          ctx.fillStyle = colour;
          EscapeCanvas.fillLines(ctx, it, block, block.left, block.top);
        }
        EscapeCanvas.later(key, function() {
          EscapeCanvas.raster(key, pw, ph, function(c) {
            c.fillStyle = colour;
            EscapeCanvas.fillLines(c, it, block, block.pad, block.pad);
          });
        });
      }
      ctx.globalAlpha = 1;
      return drawn;
    },

    // An ad placeholder, from a bitmap of its size made between frames (it comes a frame after
    // its box does, as an ad that loads does).
    drawAd: function(ctx, kind, x, y, w, h, box) {
      var pw = Math.max(1, Math.min(4096, Math.ceil(w))), ph = Math.max(1, Math.min(4096, Math.ceil(h)));
      var key = 'ad|' + kind + '|' + pw + 'x' + ph;
      if (!EscapeCanvas.rasters.has(key)) {
        EscapeCanvas.later(key, function() {
          EscapeCanvas.raster(key, pw, ph, function(c) { EscapeCanvas.paintAd(c, kind, 0, 0, pw, ph); });
        });
        EscapeCanvas.deferred(box);
        return;
      }
      ctx.drawImage(EscapeCanvas.drawable(EscapeCanvas.raster(key, 0, 0, null)), x, y, w, h);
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
                    border: [f[at + 14], f[at + 15], f[at + 16], f[at + 17]], wrap: f[at + 18]});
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

    // What an item looks like, as one string: two items that draw the same are equal.
    itemKey: function(it, text) {
      return it.kind + '|' + text + '|' + it.x + ',' + it.y + ',' + it.w + ',' + it.h + '|' + it.r + ',' + it.g + ',' +
             it.b + ',' + it.a + '|' + it.flags + '|' + it.fill + '|' + it.fontPx + ',' + it.lineSpacing + ',' + it.wrap +
             '|' + it.border.join(',');
    },

    // The box of canvas pixels an item may touch (its edges' smoothing included), or null.
    itemBox: function(ctx, it, text) {
      if (it.kind === 1) {
        var block = EscapeCanvas.textBlock(ctx, it, text);
        return block ? block.box : null;
      }
      if (it.w === 0 || it.h === 0 || !text) return null;
      var w = Math.abs(it.w), h = Math.abs(it.h);
      return [Math.floor(it.x) - 2, Math.floor(it.y) - 2, Math.ceil(it.x + w) + 2, Math.ceil(it.y + h) + 2];
    },

    // Whether two items draw the same.
    same: function(a, ta, b, tb) {
      return ta === tb && a.kind === b.kind && a.x === b.x && a.y === b.y && a.w === b.w && a.h === b.h &&
             a.r === b.r && a.g === b.g && a.b === b.b && a.a === b.a && a.flags === b.flags && a.fill === b.fill &&
             a.fontPx === b.fontPx && a.lineSpacing === b.lineSpacing && a.wrap === b.wrap &&
             a.border[0] === b.border[0] && a.border[1] === b.border[1] && a.border[2] === b.border[2] &&
             a.border[3] === b.border[3];
    },

    // The part of the canvas to draw anew for the frame of items (their texts and pictures in
    // texts), from what it shows: a box, null for nothing, or 'whole'. Fills boxes with the box
    // of every item (itemBox), kept from the frame shown for the items it had too.
    changes: function(ctx, items, texts, boxes, look) {
      var shown = EscapeCanvas.shown, fr = EscapeCanvas.frame, canvas = EscapeCanvas.canvas, i, n;
      var count = items.length;
      if (!shown || shown.look !== look || canvas.width !== fr.width || canvas.height !== fr.height) {
        for (i = 0; i < count; i++) boxes[i] = EscapeCanvas.itemBox(ctx, items[i], texts[i]);
        return 'whole';
      }
      // Most items stand as they stood: the runs both frames begin and end with are passed over.
      var was = shown.items, wasTexts = shown.texts, wasCount = was.length, head = 0, tail = 0;
      while (head < count && head < wasCount && EscapeCanvas.same(items[head], texts[head], was[head], wasTexts[head])) {
        boxes[head] = shown.boxes[head];
        head++;
      }
      while (tail < count - head && tail < wasCount - head &&
             EscapeCanvas.same(items[count - 1 - tail], texts[count - 1 - tail], was[wasCount - 1 - tail],
                               wasTexts[wasCount - 1 - tail])) {
        boxes[count - 1 - tail] = shown.boxes[wasCount - 1 - tail];
        tail++;
      }
      // Between them, the items both frames have (as many of each as both have) must keep their
      // order; the rest came, went or changed, and the canvas under them, before and now, is
      // drawn anew.
      var keys = [], wasKeys = [];
      for (i = head; i < count - tail; i++) {
        keys.push(EscapeCanvas.itemKey(items[i], texts[i]));
        boxes[i] = EscapeCanvas.itemBox(ctx, items[i], texts[i]);
      }
      for (i = head; i < wasCount - tail; i++) wasKeys.push(EscapeCanvas.itemKey(was[i], wasTexts[i]));
      var left = new Map();
      for (i = 0; i < keys.length; i++) left.set(keys[i], (left.get(keys[i]) || 0) + 1);
      var kept = [];
      for (i = 0; i < wasKeys.length; i++) {
        n = left.get(wasKeys[i]);
        if (n) {
          left.set(wasKeys[i], n - 1);
          kept.push(wasKeys[i]);
        } else if (shown.boxes[head + i]) {
          EscapeCanvas.markDirty(shown.boxes[head + i]);
        }
      }
      var had = new Map(), at = 0;
      for (i = 0; i < kept.length; i++) had.set(kept[i], (had.get(kept[i]) || 0) + 1);
      for (i = 0; i < keys.length; i++) {
        n = had.get(keys[i]);
        if (n) {
          had.set(keys[i], n - 1);
          if (kept[at++] !== keys[i]) return 'whole';  // the same items in another order
        } else if (boxes[head + i]) {
          EscapeCanvas.markDirty(boxes[head + i]);
        }
      }
      var d = EscapeCanvas.dirty;
      if (!d) return null;
      var x0 = Math.max(0, d[0]), y0 = Math.max(0, d[1]), x1 = Math.min(fr.width, d[2]), y1 = Math.min(fr.height, d[3]);
      if (x1 <= x0 || y1 <= y0) return null;
      if ((x1 - x0) * (y1 - y0) > EscapeCanvas.wholeShare * fr.width * fr.height) return 'whole';
      return [x0, y0, x1, y1];
    },

    // The frame shown drawn again, whole.
    repaint: function() {
      EscapeCanvas.shown = null;
      EscapeCanvas.draw();
    },

    overlaps: function(a, b) { return a && a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; },

    draw: function() {
      var fr = EscapeCanvas.frame;
      if (!fr) return;
      EscapeCanvas.frameStart = performance.now();
      var ctx = EscapeCanvas.context(), canvas = EscapeCanvas.canvas;
      var look = [fr.width, fr.height, fr.clear.join(','), fr.viewport.join(','), fr.game.join(','),
                  fr.ads.map(function(a) { return [a.kind, a.x, a.y, a.w, a.h].join(','); }).join(';')].join('|');
      var texts = new Array(fr.items.length), boxes = new Array(fr.items.length);
      for (var i = 0; i < fr.items.length; i++) texts[i] = EscapeCanvas.strings[fr.items[i].string] || '';
      var region = EscapeCanvas.changes(ctx, fr.items, texts, boxes, look);
      EscapeCanvas.dirty = null;
      EscapeCanvas.shown = {look: look, items: fr.items, texts: texts, boxes: boxes};
      if (!region) return;
      if (region === 'whole') {
        if (canvas.width !== fr.width || canvas.height !== fr.height) {
          canvas.width = fr.width;
          canvas.height = fr.height;
        }
        region = [0, 0, fr.width, fr.height];
      }
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.globalCompositeOperation = 'source-over';
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.save();
      ctx.beginPath();
      ctx.rect(region[0], region[1], region[2] - region[0], region[3] - region[1]);
      ctx.clip();
      ctx.fillStyle = '#000';  // the bars around the game
      ctx.fillRect(region[0], region[1], region[2] - region[0], region[3] - region[1]);
      var g = fr.game, v = fr.viewport;
      var vx = Math.max(g[0], v[0]), vy = Math.max(g[1], v[1]);
      var vw = Math.min(g[0] + g[2], v[0] + v[2]) - vx, vh = Math.min(g[1] + g[3], v[1] + v[3]) - vy;
      if (vw > 0 && vh > 0 && EscapeCanvas.overlaps([vx, vy, vx + vw, vy + vh], region)) {
        ctx.save();
        ctx.beginPath();
        ctx.rect(vx, vy, vw, vh);
        ctx.clip();
        ctx.fillStyle = EscapeCanvas.css(fr.clear[0], fr.clear[1], fr.clear[2], 1);
        ctx.fillRect(vx, vy, vw, vh);
        // A text over a picture not drawn yet waits for it: a popup's text never shows before
        // its card.
        var waiting = [];
        for (var j = 0; j < fr.items.length; j++) {
          if (!EscapeCanvas.overlaps(boxes[j], region)) continue;
          var item = fr.items[j];
          if (item.kind === 1 && waiting.length && waiting.some(function(box) { return EscapeCanvas.overlaps(boxes[j], box); })) {
            EscapeCanvas.deferred(boxes[j]);
            continue;
          }
          var drawn = item.kind === 1 ? EscapeCanvas.drawText(ctx, item, texts[j], EscapeCanvas.textBlock(ctx, item, texts[j]))
                                      : EscapeCanvas.drawPicture(ctx, item, texts[j]);
          if (drawn !== true && item.kind !== 1 && boxes[j]) waiting.push(boxes[j]);
          if (drawn === false) EscapeCanvas.deferred(boxes[j]);
        }
        ctx.restore();
      }
      ctx.beginPath();
      ctx.rect(g[0], g[1], g[2], g[3]);
      ctx.clip();
      for (var k = 0; k < fr.ads.length; k++) {
        var ad = fr.ads[k];
        var adBox = [Math.floor(ad.x) - 2, Math.floor(ad.y) - 2, Math.ceil(ad.x + ad.w) + 2, Math.ceil(ad.y + ad.h) + 2];
        if (EscapeCanvas.overlaps(adBox, region)) EscapeCanvas.drawAd(ctx, ad.kind, ad.x, ad.y, ad.w, ad.h, adBox);
      }
      ctx.restore();
    }
  },

  // Emscripten copies this object's plain values as JSON, so its maps are made here.
  $EscapeCanvas__deps: ['$EscapeSite'],
  $EscapeCanvas__postset: 'EscapeCanvas.images = new Map(); EscapeCanvas.rasters = new Map(); ' +
                          'EscapeCanvas.lastSize = new Map(); EscapeCanvas.latest = new Map(); EscapeCanvas.pending = new Map(); ' +
                          'EscapeCanvas.layouts = new Map();',

  escape_web_present__deps: ['$EscapeCanvas'],
  escape_web_present: function(words, count) {
    EscapeCanvas.decode(words, count);
    EscapeCanvas.inFrame = true;
    try {
      EscapeCanvas.draw();
    } finally {
      EscapeCanvas.inFrame = false;
    }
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
    EscapeCanvas.layouts.clear();
    EscapeCanvas.shown = null;
    // Marks what the current frame uses again; called inside the frame, so nothing is made here.
    EscapeCanvas.inFrame = true;
    try {
      EscapeCanvas.draw();
    } finally {
      EscapeCanvas.inFrame = false;
    }
  }
});
