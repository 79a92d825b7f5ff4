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
import { STATE_INTRO, STATE_PLAY, STATE_RESOURCE, STATE_STAGE, STATE_SUCCESS, countSounds, launchPhone, player, root, serve,
         site } from './browser.mjs';

let server, origin, browser, context, page, state, waitForState, box, touchable, tap, drag;
const problems = [];  // uncaught page errors and the game's own error lines

before(async () => {
  server = await serve(site);
  origin = server.origin;
  browser = await launchPhone();
  ({context, page} = browser);
  ({state, waitForState, box, touchable, tap, drag} = player(context, page));
  await context.addInitScript(countSounds);
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (/^error:/.test(m.text())) problems.push(`game: ${m.text()}`); });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// ---- helpers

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

// The page draws only the part of the canvas that changed: once the picture has settled, the
// share of canvas pixels that differ clearly from the same frame drawn whole (a picture left
// behind where it was, a part not drawn again). Text edges may differ by a shade.
async function leftBehind() {
  await page.waitForTimeout(600);
  return page.evaluate(() => {
    const canvas = document.getElementById('escape-canvas');
    const ctx = canvas.getContext('2d');
    const parts = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    window.escape.repaint();
    const whole = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    let differ = 0;
    for (let i = 0; i < whole.length; i += 4) {
      if (Math.abs(parts[i] - whole[i]) + Math.abs(parts[i + 1] - whole[i + 1]) + Math.abs(parts[i + 2] - whole[i + 2]) > 96)
        differ++;
    }
    return differ / (whole.length / 4);
  });
}

const progress = () => page.evaluate(() => {
  const text = localStorage.getItem('escape.progress');
  return text === null ? null : JSON.parse(text);
});

// ---- the play

test('the page is a phone page: a canvas as sharp as its art, no scrolling or zooming, the hook is read-only', async () => {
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
  // Once the first frame is drawn the backing store has the device's pixels up to what the art
  // is drawn for: the game 720 pixels across (390 CSS pixels at 1.85 a pixel, not at 3), CSS
  // scaling the canvas to the page.
  await page.waitForFunction(() => document.getElementById('escape-canvas').width === 720, null, {timeout: 10000});
  assert.equal(await page.evaluate(() => document.getElementById('escape-canvas').height), Math.round(844 * 720 / 390));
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
  await tap('INPUT_BUTTON_START');
  // The first touch unlocks the audio: the title music and the start button's effect are
  // decoded and play.
  const heard = (clip) => window.__escapeAudio && window.__escapeAudio.state === 'running' &&
                          window.__escapeSounds.some((url) => url.split('?')[0].endsWith(clip));
  for (const clip of ['/assets/sounds/bgm0.mp3', '/assets/sounds/se0.mp3'])
    await page.waitForFunction(heard, clip, {timeout: 5000}).catch(() => assert.fail(`${clip} did not play`));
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
  const afterPopup = await leftBehind();
  await drag('slot:0', 'event:1');         // the chair under the window
  const afterDrag = await leftBehind();
  assert.ok(afterPopup < 0.001 && afterDrag < 0.001,
            `the canvas drawn in parts differs from it drawn whole: ${(afterPopup * 100).toFixed(2)} % of its pixels ` +
            `after the popup closed, ${(afterDrag * 100).toFixed(2)} % after the drag`);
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
  // A page turn moves the whole room: the canvas drawn in parts still matches it drawn whole.
  await tap('INPUT_BUTTON_RIGHT');
  const afterTurn = await leftBehind();
  assert.ok(afterTurn < 0.001, `after a page turn ${(afterTurn * 100).toFixed(2)} % of the canvas differs from it drawn whole`);
  // Stage 1's room may not be authored yet; the play screen opening is what shows it is open.
  const stage1 = path.join(root, 'assets/Prefabs/Stages/prefabStage1.json');
  const expected = (m) => !existsSync(stage1) && m.includes('prefabStage1.json: cannot read the file');
  assert.deepEqual(problems.filter((m) => !expected(m)), []);
});
