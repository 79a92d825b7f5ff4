// Which part of the canvas the page draws again for a new frame (backends/web/canvas.js), run
// in Node on the drawing's own code: items that moved, came or went are drawn again under their
// boxes, before and now; the same items in another order, a new screen size or a change over
// most of the canvas is drawn whole; an unchanged frame draws nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { root } from './browser.mjs';

// The drawing's object as Emscripten would link it, with its maps made as its postset makes them.
function drawing() {
  const library = {};
  const sandbox = {mergeInto: (into, parts) => Object.assign(into, parts), LibraryManager: {library}};
  vm.runInNewContext(readFileSync(path.join(root, 'backends/web/canvas.js'), 'utf8'), sandbox);
  const c = sandbox.EscapeCanvas = library.$EscapeCanvas;  // its functions name it as Emscripten's output does
  for (const name of ['images', 'rasters', 'lastSize', 'latest', 'pending', 'layouts']) c[name] = new Map();
  return c;
}

const W = 1000, H = 2000;
const sprite = (x, y, w = 100, h = 100, a = 1) => ({kind: 0, key: `s${x},${y},${w},${h},${a}`, box: [x - 2, y - 2, x + w + 2, y + h + 2]});

// A box made in the drawing's own context, as this one's array (or 'whole', or null).
const mine = (part) => (Array.isArray(part) ? [...part] : part);

// Shows frame `before`, then works out the part to draw for `after`.
function partFor(before, after, {look = 'screen', lookAfter = look} = {}) {
  const c = drawing();
  c.canvas = {width: W, height: H};
  c.frame = {width: W, height: H};
  c.shown = {look, keys: before.map((i) => i.key), boxes: before.map((i) => i.box)};
  return mine(c.changes(after.map((i) => i.key), after.map((i) => i.box), lookAfter));
}

const room = sprite(0, 0, W, 1200), chair = sprite(300, 400), slot = sprite(100, 1700, 200, 200);

test('the part of the canvas drawn again for a new frame', () => {
  const cases = [
    {name: 'nothing changed', before: [room, chair, slot], after: [room, chair, slot], want: null},
    {name: 'a picture moved: its box before and now', before: [room, chair], after: [room, sprite(500, 400)],
     want: [298, 398, 602, 502]},
    {name: 'a picture came', before: [room], after: [room, slot], want: [98, 1698, 302, 1902]},
    {name: 'a picture went', before: [room, chair, slot], after: [room, slot], want: [298, 398, 402, 502]},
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
  const c = drawing();
  c.canvas = {width: W, height: H};
  c.frame = {width: W, height: H};
  assert.equal(c.changes([room.key], [room.box], 'screen'), 'whole', 'nothing shown');
  c.shown = {look: 'screen', keys: [room.key], boxes: [room.box]};
  c.frame = {width: W / 2, height: H / 2};
  assert.equal(c.changes([room.key], [room.box], 'screen'), 'whole', 'the canvas resized');
});

test('a box marked for drawing again is drawn with the changes', () => {
  const c = drawing();
  c.canvas = {width: W, height: H};
  c.frame = {width: W, height: H};
  c.shown = {look: 'screen', keys: [room.key, chair.key], boxes: [room.box, chair.box]};
  c.markDirty([10, 20, 30, 40]);
  assert.deepEqual(mine(c.changes([room.key, chair.key], [room.box, chair.box], 'screen')), [10, 20, 30, 40]);
});
