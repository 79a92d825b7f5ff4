// Which part of the canvas the page draws again for a new frame (backends/web/canvas_regions.js), run
// in Node on the drawing's own code: items that moved, came or went are drawn again under their
// boxes, before and now; the same items in another order, a new screen size or a change over
// most of the canvas is drawn whole; an unchanged frame draws nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { root } from './browser.mjs';

// The drawing's objects as Emscripten would link them (every backends/web/canvas*.js), with their
// maps made as their postsets make them: {canvas, regions}, the frame drawn and the part of it
// drawn again.
function drawing() {
  const library = {};
  const sandbox = {mergeInto: (into, parts) => Object.assign(into, parts), LibraryManager: {library}};
  const folder = path.join(root, 'backends/web');
  for (const file of readdirSync(folder).filter((f) => /^canvas.*[.]js$/.test(f)))
    vm.runInNewContext(readFileSync(path.join(folder, file), 'utf8'), sandbox);
  // Their functions name them as Emscripten's output does.
  for (const [name, value] of Object.entries(library))
    if (name.startsWith('$') && !name.includes('__')) sandbox[name.slice(1)] = value;
  vm.runInNewContext(Object.entries(library).filter(([name]) => name.endsWith('__postset')).map(([, code]) => code).join('\n'),
                     sandbox);
  return {canvas: sandbox.EscapeCanvas, regions: sandbox.EscapeRegions};
}

const W = 1000, H = 2000;
// A sprite of the packed frame (as decode() makes it) and the box it may touch.
const sprite = (x, y, w = 100, h = 100, a = 1, picture = 'a.svg') => ({
  picture,
  item: {kind: 0, string: 0, x, y, w, h, r: 1, g: 1, b: 1, a, flags: 0, fill: 1, fontPx: 0, lineSpacing: 0, wrap: 0,
         border: [0, 0, 0, 0]},
  box: [x - 2, y - 2, x + w + 2, y + h + 2]});

// A box made in the drawing's own context, as this one's array (or 'whole', or null).
const mine = (part) => (Array.isArray(part) ? [...part] : part);

// A drawing that shows frame `before` (its items' boxes as given) on a W x H canvas.
function showing(before, look = 'screen') {
  const c = drawing();
  c.canvas.canvas = {width: W, height: H};
  c.canvas.frame = {width: W, height: H};
  if (before) {
    c.regions.shown = {look, items: before.map((i) => i.item), texts: before.map((i) => i.picture),
                       boxes: before.map((i) => i.box)};
  }
  return c;
}

// The part drawn for frame `after`, and the boxes the drawing gives its items.
function drawnFor(c, after, look = 'screen') {
  const boxes = new Array(after.length);
  const part = c.regions.changes(null, after.map((i) => i.item), after.map((i) => i.picture), boxes, look);
  return {part: mine(part), boxes: boxes.map(mine)};
}

// Shows frame `before`, then works out the part to draw for `after`.
function partFor(before, after, {look = 'screen', lookAfter = look} = {}) {
  return drawnFor(showing(before, look), after, lookAfter).part;
}

const room = sprite(0, 0, W, 1200), chair = sprite(300, 400), slot = sprite(100, 1700, 200, 200);

test('the part of the canvas drawn again for a new frame', () => {
  const cases = [
    {name: 'nothing changed', before: [room, chair, slot], after: [room, chair, slot], want: null},
    {name: 'a picture moved: its box before and now', before: [room, chair], after: [room, sprite(500, 400)],
     want: [298, 398, 602, 502]},
    {name: 'a picture came', before: [room], after: [room, slot], want: [98, 1698, 302, 1902]},
    {name: 'a picture went', before: [room, chair, slot], after: [room, slot], want: [298, 398, 402, 502]},
    {name: 'a picture swapped for another in its place', before: [room, chair, slot],
     after: [room, sprite(300, 400, 100, 100, 1, 'b.svg'), slot], want: [298, 398, 402, 502]},
    {name: 'a picture faded', before: [room, chair], after: [room, sprite(300, 400, 100, 100, 0.5)],
     want: [298, 398, 402, 502]},
    {name: 'the same two of a picture, one moved', before: [room, chair, chair], after: [room, chair, sprite(300, 600)],
     want: [298, 398, 402, 702]},
    {name: 'the same pictures in another order', before: [room, chair, slot], after: [room, slot, chair], want: 'whole'},
    {name: 'most of the canvas changed', before: [room, chair], after: [sprite(0, 0, W, 1300), chair], want: 'whole'},
    {name: 'a box past the canvas is cut to it', before: [room], after: [room, sprite(950, 1950)],
     want: [948, 1948, W, H]},
    {name: 'a box wholly off the canvas', before: [room], after: [room, sprite(1200, 100)], want: null},
  ];
  for (const c of cases) assert.deepEqual(partFor(c.before, c.after), c.want, c.name);
});

test('a new screen, a new size or nothing shown yet is drawn whole', () => {
  assert.equal(partFor([room, chair], [room, chair], {lookAfter: 'another screen'}), 'whole');
  assert.equal(drawnFor(showing(null), [room]).part, 'whole', 'nothing shown');
  const c = showing([room, chair]);
  c.canvas.frame = {width: W / 2, height: H / 2};
  assert.equal(drawnFor(c, [room, chair]).part, 'whole', 'the canvas resized');
});

test('a box marked for drawing again is drawn with the changes', () => {
  const c = showing([room, chair]);
  c.regions.markDirty([10, 20, 30, 40]);
  assert.deepEqual(drawnFor(c, [room, chair]).part, [10, 20, 30, 40]);
});

test('every item of the frame gets its box, kept or new', () => {
  const moved = sprite(500, 400);
  const {boxes} = drawnFor(showing([room, chair, slot]), [room, moved, slot]);
  assert.deepEqual(boxes, [room.box, moved.box, slot.box]);
});
