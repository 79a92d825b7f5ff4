// Texts on the canvas (canvas.js), in the browser's Japanese fonts: their lines broken by the
// game's own rule (platform/line_break.h, through the wasm, measured here), laid out around their
// anchor, each aligned in its block, and drawn from a bitmap of the text in its colour once one is
// made; a text first seen is drawn as it is while the frame has time.

mergeInto(LibraryManager.library, {
  $EscapeText: {
    layouts: null,   // font and text -> its lines and their widths
    font: '"Hiragino Sans", "Hiragino Kaku Gothic ProN", "Noto Sans JP", "Noto Sans CJK JP", sans-serif',
    maxLayouts: 512,

    // The main thread's milliseconds a frame may spend drawing texts it has no bitmap of; what
    // does not fit is drawn from its bitmap once that is made, right after the frame. Pictures
    // are never rasterised inside a frame (a browser rasterises an SVG on the main thread).
    newBudgetMs: 1.5,

    // Whether the frame being drawn still has time for a text it has no bitmap of.
    mayDrawNew: function() { return performance.now() - EscapeCanvas.frameStart < EscapeText.newBudgetMs; },

    fontOf: function(it) {
      return ((it.flags & 4) ? 'bold ' : '') + it.fontPx.toFixed(2) + 'px ' + EscapeText.font;
    },

    // The lines of text in ctx's font, broken at "\n" and where they would grow wider than wrap
    // by the game's own rule (platform/line_break.h, through escape_web_break_lines), which
    // measures each line as it grows in ctx.
    breakLines: function(ctx, text, wrap) {
      var size = lengthBytesUTF8(text) + 1, p = _malloc(size);
      EscapeText.measuring = ctx;
      try {
        stringToUTF8(text, p, size);
        return UTF8ToString(_escape_web_break_lines(p, wrap)).split('\n');
      } finally {
        EscapeText.measuring = null;
        _free(p);
      }
    },

    measuring: null,  // the context breakLines measures in

    // The lines of a text and their widths at its font, each line broken where it would grow
    // wider than wrap (0: only at "\n"); kept for the next frames.
    layout: function(ctx, it, text) {
      var font = EscapeText.fontOf(it), wrap = it.wrap > 0 ? it.wrap : 0;
      var key = font + '|' + wrap.toFixed(1) + '|' + text;
      var kept = EscapeText.layouts.get(key);
      if (kept) return kept;
      ctx.save();
      ctx.font = font;
      var lines = EscapeText.breakLines(ctx, text, wrap);
      var widths = lines.map(function(l) { return ctx.measureText(l).width; });
      ctx.restore();
      kept = {font: font, lines: lines, widths: widths, width: Math.max.apply(null, widths)};
      if (EscapeText.layouts.size >= EscapeText.maxLayouts) EscapeText.layouts.clear();
      EscapeText.layouts.set(key, kept);
      return kept;
    },

    // Where a text's block stands: its lines laid out, its upper left corner on whole pixels
    // (a bitmap of it is copied there pixel for pixel), the margin its glyphs may reach past
    // the block, and the box of canvas pixels it may touch.
    textBlock: function(ctx, it, text) {
      if (!(it.fontPx > 0) || !text) return null;
      var lay = EscapeText.layout(ctx, it, text);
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
      if (EscapeBitmaps.rasters.has(key)) {
        var bitmap = EscapeBitmaps.raster(key, 0, 0, null);
        ctx.drawImage(EscapeBitmaps.drawable(bitmap), block.left - block.pad, block.top - block.pad);
      } else {
        var pw = Math.min(4096, Math.ceil(block.width) + 2 * block.pad);
        var ph = Math.min(4096, Math.ceil(block.height) + 2 * block.pad);
        drawn = EscapeText.mayDrawNew();
        if (drawn) {
          ctx.fillStyle = colour;
          EscapeText.fillLines(ctx, it, block, block.left, block.top);
        }
        EscapeBitmaps.later(key, function() {
          EscapeBitmaps.raster(key, pw, ph, function(c) {
            c.fillStyle = colour;
            EscapeText.fillLines(c, it, block, block.pad, block.pad);
          });
        });
      }
      ctx.globalAlpha = 1;
      return drawn;
    }
  },
  $EscapeText__deps: ['escape_web_break_lines', 'malloc', 'free'],
  // Emscripten copies this object's plain values as JSON, so its maps are made here.
  $EscapeText__postset: 'EscapeText.layouts = new Map();',

  escape_web_measure_text__deps: ['$EscapeText'],
  escape_web_measure_text: function(run, bytes) {
    return EscapeText.measuring.measureText(UTF8ToString(run, bytes)).width;
  }
});
