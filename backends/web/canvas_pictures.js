// Sprites and fills on the canvas (canvas.js): each picture in its rectangle from its bitmap,
// mirrored, tinted, faded, clipped to its fill; a sprite with a border drawn nine-slice from the
// pieces the game's own rule gives (platform/nine_slice.h, through the wasm), put together once
// into a bitmap of its own.

mergeInto(LibraryManager.library, {
  $EscapePictures: {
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
      var img = EscapeImages.image(path, {w: w, h: h, r: it.r, g: it.g, b: it.b});
      if (!img) return EscapeImages.images.get(path).failed ? true : null;
      var alpha = Math.min(1, Math.max(0, it.a));
      var bordered = it.border[0] > 0 || it.border[1] > 0 || it.border[2] > 0 || it.border[3] > 0;
      if (it.kind === 0 && (it.flags & 3) === 0 && !bordered) {  // most sprites: no state to keep
        ctx.globalAlpha = alpha;
        var drawn = EscapePictures.put(ctx, EscapeBitmaps.source(path, img, w, h, it.r, it.g, it.b), it.x, it.y, w, h);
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
      var sliced = it.kind === 0 ? EscapePictures.drawSliced(ctx, it, path, img, w, h) : null;
      if (sliced !== null) {
        ctx.restore();
        return sliced;
      }
      ctx.translate(it.x + ((it.flags & 1) ? w : 0), it.y + ((it.flags & 2) ? h : 0));
      ctx.scale((it.flags & 1) ? -1 : 1, (it.flags & 2) ? -1 : 1);
      var done = EscapePictures.put(ctx, EscapeBitmaps.source(path, img, w, h, it.r, it.g, it.b), 0, 0, w, h);
      ctx.restore();
      return done;
    },

    // The pieces of a sprite with a border drawn nine-slice from a raster of rw x rh pixels of
    // its picture (W x H units), as every backend draws them (platform/nine_slice.h, through
    // escape_web_nine_slice): [sx, sy, sw, sh, dx, dy, dw, dh] each, its place already mirrored.
    slicePieces: function(it, W, H, rw, rh) {
      var b = it.border;
      var at = _escape_web_nine_slice(it.x, it.y, it.w, it.h, W, H, b[0], b[1], b[2], b[3], rw, rh, it.flags & 3) >> 2;
      var pieces = [];
      for (var i = 0, n = HEAP32[at]; i < n; i++)
        pieces.push(Array.from(HEAP32.subarray(at + 1 + i * 8, at + 9 + i * 8)));
      return pieces;
    },

    // A sprite with a border, drawn nine-slice: the picture rasterised whole at the corners'
    // scale, cut into the pieces of slicePieces, each mirrored in place when the sprite is.
    // Null, with nothing drawn, for no border or a picture of no size; false when it has no
    // bitmap yet (made right after the frame).
    drawSliced: function(ctx, it, path, img, w, h) {
      var W = img.naturalWidth, H = img.naturalHeight, b = it.border;
      if (!(b[0] > 0 || b[1] > 0 || b[2] > 0 || b[3] > 0) || !(W > 0) || !(H > 0)) return null;
      var s = _escape_web_slice_scale(W, H, w, h);
      var src = EscapeBitmaps.source(path, img, W * s, H * s, it.r, it.g, it.b);
      if (!src) return false;
      var rw = src.image.width, rh = src.image.height;
      var pieces = EscapePictures.slicePieces(it, W, H, rw, rh);
      if (!pieces.length) return true;
      var flipX = (it.flags & 1) !== 0, flipY = (it.flags & 2) !== 0, image = src.image;
      var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      pieces.forEach(function(p) {
        x0 = Math.min(x0, p[4]); y0 = Math.min(y0, p[5]);
        x1 = Math.max(x1, p[4] + p[6]); y1 = Math.max(y1, p[5] + p[7]);
      });
      // The pieces into context c, the drawing's upper left corner at (x0 - ox, y0 - oy).
      var draw = function(c, ox, oy) {
        pieces.forEach(function(p) {
          var px = p[4] - ox, py = p[5] - oy, pw = p[6], ph = p[7];
          if (!flipX && !flipY) return c.drawImage(image, p[0], p[1], p[2], p[3], px, py, pw, ph);
          c.save();
          c.translate(px + (flipX ? pw : 0), py + (flipY ? ph : 0));
          c.scale(flipX ? -1 : 1, flipY ? -1 : 1);
          c.drawImage(image, p[0], p[1], p[2], p[3], 0, 0, pw, ph);
          c.restore();
        });
      };
      // The pieces put together once, in a bitmap of the drawing's size (the same pixels: they
      // meet on whole pixels), copied in one call from the next frame on.
      var width = x1 - x0, height = y1 - y0;
      if (!src.filter && width > 0 && height > 0 && width <= 4096 && height <= 4096) {
        var placed = pieces.map(function(p) { return [p[0], p[1], p[2], p[3], p[4] - x0, p[5] - y0, p[6], p[7]].join(','); });
        var key = 'sliced|' + path + '|' + it.r + ',' + it.g + ',' + it.b + '|' + rw + 'x' + rh + '|' + placed.join(';') +
                  '|' + (it.flags & 3);
        if (EscapeBitmaps.rasters.has(key)) {
          ctx.drawImage(EscapeBitmaps.drawable(EscapeBitmaps.raster(key, 0, 0, null)), x0, y0);
          return true;
        }
        EscapeBitmaps.later(key, function() {
          if (image.width) EscapeBitmaps.raster(key, width, height, function(c) { draw(c, x0, y0); });
        });
      }
      if (src.filter) ctx.filter = src.filter;
      draw(ctx, 0, 0);
      if (src.filter) ctx.filter = 'none';
      return true;
    }
  },
  $EscapePictures__deps: ['escape_web_slice_scale', 'escape_web_nine_slice']
});
