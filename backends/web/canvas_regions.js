// Which part of the canvas a frame draws again (canvas.js): the frame is compared with the one the
// canvas shows, and the part under the items that came, went or changed is drawn anew, clipped
// (a finger dragging a picture redraws two small boxes, not the room); a frame that changes most
// of the screen is drawn whole. What a task between frames makes (a bitmap, a picture that
// loaded) marks its boxes to be drawn again too.

mergeInto(LibraryManager.library, {
  $EscapeRegions: {
    shown: null,     // what the canvas shows: {look, items, texts, boxes} of the frame drawn last
    dirty: null,     // [x0, y0, x1, y1]: canvas pixels to draw again however the frame changed
    wholeShare: 0.6,  // a frame whose changes cover more of the canvas than this is drawn whole

    // An item left out of this frame for want of time: its box is drawn again once its bitmap
    // is made (the bitmap's task draws what is dirty).
    deferred: function(box) {
      if (box) EscapeRegions.markDirty(box);
    },

    // Adds a box of canvas pixels to what the next draw draws again.
    markDirty: function(box) {
      var d = EscapeRegions.dirty;
      EscapeRegions.dirty = d ? [Math.min(d[0], box[0]), Math.min(d[1], box[1]), Math.max(d[2], box[2]), Math.max(d[3], box[3])]
                             : box.slice();
    },

    // Marks the items of the shown frame that draw path to be drawn again (it loaded, or its
    // bitmap of the size they are drawn at was made).
    redrawPicture: function(path) {
      var shown = EscapeRegions.shown, fr = EscapeCanvas.frame;
      if (!shown || !fr) return;
      for (var i = 0; i < fr.items.length; i++) {
        var it = fr.items[i];
        if (it.kind !== 1 && EscapeCanvas.strings[it.string] === path && shown.boxes[i]) EscapeRegions.markDirty(shown.boxes[i]);
      }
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
        var block = EscapeText.textBlock(ctx, it, text);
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
      var shown = EscapeRegions.shown, fr = EscapeCanvas.frame, canvas = EscapeCanvas.canvas, i, n;
      var count = items.length;
      if (!shown || shown.look !== look || canvas.width !== fr.width || canvas.height !== fr.height) {
        for (i = 0; i < count; i++) boxes[i] = EscapeRegions.itemBox(ctx, items[i], texts[i]);
        return 'whole';
      }
      // Most items stand as they stood: the runs both frames begin and end with are passed over.
      var was = shown.items, wasTexts = shown.texts, wasCount = was.length, head = 0, tail = 0;
      while (head < count && head < wasCount && EscapeRegions.same(items[head], texts[head], was[head], wasTexts[head])) {
        boxes[head] = shown.boxes[head];
        head++;
      }
      while (tail < count - head && tail < wasCount - head &&
             EscapeRegions.same(items[count - 1 - tail], texts[count - 1 - tail], was[wasCount - 1 - tail],
                               wasTexts[wasCount - 1 - tail])) {
        boxes[count - 1 - tail] = shown.boxes[wasCount - 1 - tail];
        tail++;
      }
      // Between them, the items both frames have (as many of each as both have) must keep their
      // order; the rest came, went or changed, and the canvas under them, before and now, is
      // drawn anew.
      var keys = [], wasKeys = [];
      for (i = head; i < count - tail; i++) {
        keys.push(EscapeRegions.itemKey(items[i], texts[i]));
        boxes[i] = EscapeRegions.itemBox(ctx, items[i], texts[i]);
      }
      for (i = head; i < wasCount - tail; i++) wasKeys.push(EscapeRegions.itemKey(was[i], wasTexts[i]));
      var left = new Map();
      for (i = 0; i < keys.length; i++) left.set(keys[i], (left.get(keys[i]) || 0) + 1);
      var kept = [];
      for (i = 0; i < wasKeys.length; i++) {
        n = left.get(wasKeys[i]);
        if (n) {
          left.set(wasKeys[i], n - 1);
          kept.push(wasKeys[i]);
        } else if (shown.boxes[head + i]) {
          EscapeRegions.markDirty(shown.boxes[head + i]);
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
          EscapeRegions.markDirty(boxes[head + i]);
        }
      }
      var d = EscapeRegions.dirty;
      if (!d) return null;
      var x0 = Math.max(0, d[0]), y0 = Math.max(0, d[1]), x1 = Math.min(fr.width, d[2]), y1 = Math.min(fr.height, d[3]);
      if (x1 <= x0 || y1 <= y0) return null;
      if ((x1 - x0) * (y1 - y0) > EscapeRegions.wholeShare * fr.width * fr.height) return 'whole';
      return [x0, y0, x1, y1];
    },

    overlaps: function(a, b) { return a && a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }
  }
});
