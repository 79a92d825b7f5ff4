// The web backend's drawing: the packed frame of frame_packer.h drawn on a Canvas2D, sharp at
// the device's pixel ratio. This part decodes each frame and draws it, bars, game and ads, in
// the part of the canvas that changed; the rest is in parts of one concern each:
//   canvas_images.js   the pictures, loaded once each, in tasks of their own
//   canvas_bitmaps.js  the bitmaps pictures and texts are drawn from, made between frames
//   canvas_regions.js  which part of the canvas a frame draws again
//   canvas_pictures.js sprites, fills and nine-slice pictures
//   canvas_text.js     texts, their lines broken by the game's own rule
//   canvas_ads.js      the ads' placeholders
// A frame's cost to the main thread stays small: only what changed is drawn, from bitmaps, and
// nothing is rasterised or requested inside a frame that can wait for a task of its own. The page
// keeps the last frame so that what a task makes is drawn at once.

mergeInto(LibraryManager.library, {
  $EscapeCanvas: {
    canvas: null,
    ctx: null,
    strings: [],          // string number -> text
    frame: null,          // the last frame, decoded
    firstFrameMarked: false,
    frameStart: 0,
    inFrame: false,   // drawing a frame of the game, not between frames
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

    // Draws again, now, what is marked dirty of the frame the canvas shows: from the task that
    // made a bitmap or loaded a picture, between frames (the page shows it with the next one).
    drawDirty: function() {
      if (EscapeRegions.dirty && EscapeCanvas.frame) EscapeCanvas.draw();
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

    // A colour of the packet (0 to 1 each) as CSS writes it.
    css: function(r, g, b, a) {
      function c(v) { return Math.round(Math.min(1, Math.max(0, v)) * 255); }
      return 'rgba(' + c(r) + ',' + c(g) + ',' + c(b) + ',' + Math.min(1, Math.max(0, a)) + ')';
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

    // The frame shown drawn again, whole.
    repaint: function() {
      EscapeRegions.shown = null;
      EscapeCanvas.draw();
    },

    // Draws the frame in the part of the canvas that differs from what it shows (whole after a
    // change of size or screen): the bars, the game's clear colour and items, the ads.
    draw: function() {
      var fr = EscapeCanvas.frame;
      if (!fr) return;
      EscapeCanvas.frameStart = performance.now();
      var ctx = EscapeCanvas.context(), canvas = EscapeCanvas.canvas;
      var look = [fr.width, fr.height, fr.clear.join(','), fr.viewport.join(','), fr.game.join(','),
                  fr.ads.map(function(a) { return [a.kind, a.x, a.y, a.w, a.h].join(','); }).join(';')].join('|');
      var texts = new Array(fr.items.length), boxes = new Array(fr.items.length);
      for (var i = 0; i < fr.items.length; i++) texts[i] = EscapeCanvas.strings[fr.items[i].string] || '';
      var region = EscapeRegions.changes(ctx, fr.items, texts, boxes, look);
      EscapeRegions.dirty = null;
      EscapeRegions.shown = {look: look, items: fr.items, texts: texts, boxes: boxes};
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
      if (vw > 0 && vh > 0 && EscapeRegions.overlaps([vx, vy, vx + vw, vy + vh], region)) {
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
          if (!EscapeRegions.overlaps(boxes[j], region)) continue;
          var item = fr.items[j];
          if (item.kind === 1 && waiting.length &&
              waiting.some(function(box) { return EscapeRegions.overlaps(boxes[j], box); })) {
            EscapeRegions.deferred(boxes[j]);
            continue;
          }
          var drawn = item.kind === 1
                          ? EscapeText.drawText(ctx, item, texts[j], EscapeText.textBlock(ctx, item, texts[j]))
                          : EscapePictures.drawPicture(ctx, item, texts[j]);
          if (drawn !== true && item.kind !== 1 && boxes[j]) waiting.push(boxes[j]);
          if (drawn === false) EscapeRegions.deferred(boxes[j]);
        }
        ctx.restore();
      }
      ctx.beginPath();
      ctx.rect(g[0], g[1], g[2], g[3]);
      ctx.clip();
      for (var k = 0; k < fr.ads.length; k++) {
        var ad = fr.ads[k];
        var adBox = [Math.floor(ad.x) - 2, Math.floor(ad.y) - 2, Math.ceil(ad.x + ad.w) + 2,
                     Math.ceil(ad.y + ad.h) + 2];
        if (EscapeRegions.overlaps(adBox, region)) EscapeAds.drawAd(ctx, ad.kind, ad.x, ad.y, ad.w, ad.h, adBox);
      }
      ctx.restore();
    }
  },

  $EscapeCanvas__deps: ['$EscapeImages', '$EscapeBitmaps', '$EscapeRegions', '$EscapePictures', '$EscapeText',
                        '$EscapeAds'],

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
    EscapeImages.releaseUnused();
    EscapeBitmaps.releaseUnused();
    EscapeText.layouts.clear();
    EscapeRegions.shown = null;
    // Marks what the current frame uses again; called inside the frame, so nothing is made here.
    EscapeCanvas.inFrame = true;
    try {
      EscapeCanvas.draw();
    } finally {
      EscapeCanvas.inFrame = false;
    }
  }
});
