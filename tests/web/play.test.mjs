// The browser build played in Chromium as on a phone: a 390 x 844 touch screen at three device
// pixels per CSS pixel, real touch events at the boxes the page's test hook reports. The page is
// served by escape-server from build-web/site, the data document from the same origin.
//
// ESCAPE_SERVER, ESCAPE_SITE and CHROMIUM override where the server, the site and the browser are
// (browser.mjs).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { launchPhone, root, serve, site } from './browser.mjs';

const STATE_RESOURCE = 1000, STATE_INTRO = 2000, STATE_STAGE = 3000, STATE_PLAY = 4000, STATE_SUCCESS = 5000;

let server, origin, browser, context, page;
const problems = [];  // uncaught page errors and the game's own error lines

before(async () => {
  server = await serve(site);
  origin = server.origin;
  browser = await launchPhone();
  ({context, page} = browser);
  // Counts the sounds the page starts, for the check that sound plays after the first tap.
  await context.addInitScript(() => {
    window.__escapeSounds = 0;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      // A real clip, not the one-sample silence that opens the output inside the first gesture.
      if (this.buffer && this.buffer.length > 1 && this.context.state !== 'closed') window.__escapeSounds += 1;
      return start.apply(this, args);
    };
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (/^error:/.test(m.text())) problems.push(`game: ${m.text()}`); });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// ---- helpers

const state = () => page.evaluate(() => window.escape.state());

async function waitForState(want, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let now;
  while (Date.now() < end) {
    now = await state();
    if (now === want) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`main_state stayed ${now}, expected ${want} within ${seconds} s`);
}

// The box of target now, failing with the hook's reason when a finger could not touch it.
async function box(target) {
  const [b, why] = await page.evaluate((t) => [window.escape.locate(t), window.escape.explain(t)], target);
  assert.ok(b, `cannot touch ${target}: ${why}`);
  return b;
}

// Waits until target can be touched (a screen sliding in, a popup opening).
async function touchable(target, seconds = 5) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await page.evaluate((t) => window.escape.locate(t), target)) return box(target);
    await page.waitForTimeout(50);
  }
  return box(target);
}

const centre = (b) => ({x: b.x + b.width / 2, y: b.y + b.height / 2});

let cdp;
async function touch(type, points) {
  cdp = cdp || await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
}

// A finger's tap at the centre of target's box.
async function tap(target) {
  const p = centre(await touchable(target));
  await touch('touchStart', [{x: p.x, y: p.y}]);
  await page.waitForTimeout(60);
  await touch('touchEnd', []);
  await page.waitForTimeout(120);
}

// A finger pressed on from, moved in steps to to, and lifted there.
async function drag(from, to) {
  const a = centre(await touchable(from)), b = centre(await box(to));
  await touch('touchStart', [{x: a.x, y: a.y}]);
  await page.waitForTimeout(60);
  for (let i = 1; i <= 10; i++) {
    await touch('touchMove', [{x: a.x + (b.x - a.x) * i / 10, y: a.y + (b.y - a.y) * i / 10}]);
    await page.waitForTimeout(30);
  }
  await touch('touchEnd', []);
  await page.waitForTimeout(120);
}

// The thickness in canvas pixels of target's outline on its left side (at its face's middle
// height) and on its top (at its middle): the longest run of dark pixels across each edge.
async function outlines(target) {
  const b = await box(target);
  return page.evaluate((b) => {
    const canvas = document.getElementById('escape-canvas');
    const k = canvas.width / canvas.getBoundingClientRect().width;
    const ctx = canvas.getContext('2d');
    const longestDark = (x, y, w, h) => {
      const d = ctx.getImageData(Math.round(x * k), Math.round(y * k), Math.round(w * k), Math.round(h * k)).data;
      let best = 0, run = 0;
      for (let i = 0; i < d.length; i += 4) {
        run = d[i] + d[i + 1] + d[i + 2] < 200 ? run + 1 : 0;
        best = Math.max(best, run);
      }
      return best;
    };
    return {
      left: longestDark(b.x - b.width * 0.1, b.y + b.height * 0.45, b.width * 0.35, 1 / k),
      top: longestDark(b.x + b.width * 0.5, b.y - b.height * 0.2, 1 / k, b.height * 0.6),
    };
  }, b);
}

const progress = () => page.evaluate(() => {
  const text = localStorage.getItem('escape.progress');
  return text === null ? null : JSON.parse(text);
});

// ---- the play

test('the page is a phone page: sharp canvas, no scrolling or zooming, the hook is read-only', async () => {
  await page.goto(origin + '/');
  await page.waitForFunction(() => window.escape !== undefined, null, {timeout: 20000});
  const page_ = await page.evaluate(() => {
    const canvas = document.getElementById('escape-canvas');
    const hook = window.escape;
    let replaced = true;
    try { window.escape = {}; } catch (e) { /* strict code throws */ }
    replaced = window.escape !== hook;
    return {
      viewport: document.querySelector('meta[name=viewport]').content,
      touchAction: getComputedStyle(canvas).touchAction,
      userSelect: getComputedStyle(document.body).userSelect,
      canvas: [canvas.width, canvas.height],
      frozen: Object.isFrozen(hook),
      replaced,
    };
  });
  assert.match(page_.viewport, /user-scalable=no/);
  assert.equal(page_.touchAction, 'none');
  assert.equal(page_.userSelect, 'none');
  assert.ok(page_.frozen && !page_.replaced, 'window.escape can be changed by the page');
  // The backing store follows the device pixel ratio once the first frame is drawn.
  await page.waitForFunction(() => document.getElementById('escape-canvas').width === 390 * 3, null, {timeout: 10000});
  assert.equal(await page.evaluate(() => document.getElementById('escape-canvas').height), 844 * 3);
  assert.equal(await page.evaluate(() => window.escape.locate('no_such_object')), null);
  assert.match(await page.evaluate(() => window.escape.explain('slot:9')), /slot:N needs a slot number 0 to 4/);
});

test('the data document arrives from the same origin and the title comes up', async () => {
  await waitForState(STATE_RESOURCE, 20);
  // Through the loading screen its error popup (with its close button) never shows.
  const end = Date.now() + 30000;
  while ((await state()) === STATE_RESOURCE && Date.now() < end) {
    assert.equal(await page.evaluate(() => window.escape.locate('INPUT_BUTTON_CLOSE')), null,
                 'the loading screen shows its error popup');
    await page.waitForTimeout(100);
  }
  await waitForState(STATE_INTRO, 1);
  const b = await box('INPUT_BUTTON_START');
  assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= 390 && b.y + b.height <= 844, `START off the page: ${JSON.stringify(b)}`);
});

test('stage 0 is cleared with taps and a drag, and the progress is saved as one record', async () => {
  const soundsBefore = await page.evaluate(() => window.__escapeSounds);
  await tap('INPUT_BUTTON_START');
  // The first touch unlocks the audio: the start button's effect (and the title music) play.
  await page.waitForFunction((n) => window.__escapeSounds > n, soundsBefore, {timeout: 5000});
  await waitForState(STATE_STAGE);
  await tap('cell:1');                     // still locked in a fresh game: nothing happens
  await page.waitForTimeout(1000);
  assert.equal(await state(), STATE_STAGE, 'stage 1 opened before stage 0 was cleared');
  await tap('cell:0');
  await waitForState(STATE_PLAY);
  // The menu's wide button is drawn half as wide again as its picture: nine-slice keeps its
  // outline as thick at the sides as at the top.
  await tap('INPUT_BUTTON_CONFIG');
  await touchable('INPUT_BUTTON_STAGE');
  await page.waitForTimeout(500);
  const edge = await outlines('INPUT_BUTTON_STAGE');
  assert.ok(edge.top >= 3 && edge.left >= 3, `no outline found: ${JSON.stringify(edge)}`);
  assert.ok(Math.max(edge.left, edge.top) <= Math.min(edge.left, edge.top) * 1.3,
            `uneven outline of the wide button: ${JSON.stringify(edge)}`);
  await tap('INPUT_BUTTON_CLOSE');         // the menu
  await tap('event:0');                    // the chair
  await tap('INPUT_BUTTON_CLOSE');         // the item popup
  await drag('slot:0', 'event:1');         // the chair under the window
  await tap('event:2');                    // open the window
  await tap('event:2');                    // and climb out
  await waitForState(STATE_SUCCESS, 15);
  await page.waitForTimeout(2500);
  const record = await progress();
  assert.ok(record, 'nothing saved in localStorage');
  assert.equal(record.format, 'escape-progress-1');
  assert.deepEqual(record.values['data_clear[0]'], {int: 1});
  assert.deepEqual(record.values['data_open[1]'], {int: 1});
  assert.equal(await page.evaluate(() => window.scrollX + window.scrollY), 0, 'the page scrolled under the touches');
});

test('after a reload the record is continued and stage 1 is open', async () => {
  await page.reload();
  await page.waitForFunction(() => window.escape !== undefined, null, {timeout: 20000});
  await waitForState(STATE_INTRO, 30);
  await tap('INPUT_BUTTON_START');
  await waitForState(STATE_STAGE);
  assert.deepEqual(problems, []);
  await tap('cell:1');
  await waitForState(STATE_PLAY);
  // Stage 1's room may not be authored yet; the play screen opening is what shows it is open.
  const stage1 = path.join(root, 'assets/Prefabs/Stages/prefabStage1.json');
  const expected = (m) => !existsSync(stage1) && m.includes('prefabStage1.json: cannot read the file');
  assert.deepEqual(problems.filter((m) => !expected(m)), []);
});
