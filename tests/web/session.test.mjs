// Sessions recorded in one target and replayed in another: a stretch of stage 0 played in
// Chromium through real touches on a ?record page replays in escape-headless with every
// checkpoint matching, and a recording escape-headless made from a script replays on a
// ?replay= page with every checkpoint matching.
//
// ESCAPE_HEADLESS overrides where escape-headless is (default build/bin/escape-headless).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { STATE_INTRO, STATE_PLAY, STATE_STAGE, STATE_SUCCESS, launchPhone, player, root, serve, site } from './browser.mjs';

const headless = process.env.ESCAPE_HEADLESS || path.join(root, 'build/bin/escape-headless');
const BYTES_PER_MINUTE = 50 * 1000;

let server, browser, context, page, work;
const problems = [];  // uncaught page errors and the game's own error lines

before(async () => {
  server = await serve(site);
  browser = await launchPhone();
  ({context, page} = browser);
  work = mkdtempSync(path.join(tmpdir(), 'escape-session-'));
  // Links the game opens (the store page of the review) lead nowhere here, and their tabs close
  // at once: the game's page stays the one shown.
  await context.route((url) => !url.href.startsWith(server.origin), (route) => route.abort());
  context.on('page', (opened) => { if (opened !== page) opened.close().catch(() => {}); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (/^error:/.test(m.text())) problems.push(`game: ${m.text()}`); });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  if (work) rmSync(work, {recursive: true, force: true});
});

// escape-headless with args; resolves with {status, stderr}.
function runHeadless(args) {
  const r = spawnSync(headless, args, {encoding: 'utf8', timeout: 120000});
  if (r.error) throw r.error;
  return {status: r.status, stderr: r.stderr};
}

// The recording's size without its HTTP answers (the data document is sent once, whatever the
// length of the session), and its length in seconds of the session's time.
function measure(text) {
  let bytes = 0, seconds = 0, step = 0;
  for (const line of text.split('\n')) {
    if (line.startsWith('done ')) continue;
    bytes += line.length + 1;
    const word = line.split(' ')[0];
    if (/^[0-9]+$/.test(word)) step = Number(word) / 1e6;
    else if (/^\/[0-9]+$/.test(word)) step = 1 / Number(word.slice(1));
    else if (word !== 'f') continue;
    seconds += word === 'f' ? step * Number(line.split(' ')[1] || 1) : step;
  }
  return {bytes, seconds};
}

test('stage 0 played in Chromium to its clear screen and then a hint replays headless, every checkpoint matching',
     async () => {
  const {waitForState, tap, drag} = player(context, page);
  await page.goto(server.origin + '/?record');
  await page.waitForFunction(() => window.escape !== undefined, null, {timeout: 20000});
  await waitForState(STATE_INTRO, 30);

  // The save button stands outside the game's area: here, in the bar above the 9:16 game.
  const save = await page.evaluate(() => {
    const b = document.getElementById('escape-record-save').getBoundingClientRect();
    return {x: b.x, y: b.y, width: b.width, height: b.height};
  });
  const game = {y: (844 - 390 * 16 / 9) / 2, height: 390 * 16 / 9};
  assert.ok(save.y + save.height <= game.y || save.y >= game.y + game.height,
            `the save button covers the game: ${JSON.stringify(save)}`);

  await tap('INPUT_BUTTON_START');
  await waitForState(STATE_STAGE);
  await tap('cell:0');
  await waitForState(STATE_PLAY);
  await tap('event:0');                    // the chair
  await tap('INPUT_BUTTON_CLOSE');         // the item popup
  await drag('slot:0', 'event:1');         // the chair under the window
  await tap('event:2');                    // open the window
  await tap('event:2');                    // and climb out
  await waitForState(STATE_SUCCESS, 15);
  await page.waitForTimeout(2500);
  await tap('INPUT_BUTTON_STAGE');
  await waitForState(STATE_STAGE);
  await tap('cell:0');
  await waitForState(STATE_PLAY);
  await page.waitForTimeout(600);
  // The first hint comes by the review path; its store page is not opened here.
  await tap('INPUT_BUTTON_HINT');
  await tap('INPUT_BUTTON_OK');
  await tap('INPUT_BUTTON_CLOSE');
  await page.waitForTimeout(1000);

  const text = await page.evaluate(() => window.escape.recording());
  assert.ok(text && text.startsWith('escape-recording 1\n'), 'window.escape.recording() gave no recording');
  assert.match(text, /^target "browser"$/m);
  assert.match(text, /^done 0 200 /m, 'the data document is not in the recording');
  const {bytes, seconds} = measure(text);
  console.log(`recorded in Chromium: ${text.length} bytes, ${bytes} without the data document, ` +
              `for ${seconds.toFixed(1)} s of play: ${Math.round(bytes / seconds * 60)} bytes a minute`);
  assert.ok(bytes / seconds * 60 <= BYTES_PER_MINUTE, `${Math.round(bytes / seconds * 60)} bytes a minute`);

  const file = path.join(work, 'chromium.rec');
  writeFileSync(file, text);
  const replay = runHeadless(['--replay', file]);
  assert.equal(replay.status, 0, `the headless replay: ${replay.stderr}`);
  assert.equal(replay.stderr, '', 'the copy handed out is a whole recording');
  assert.deepEqual(problems, []);
});

test('a recording escape-headless made from a script replays in Chromium, every checkpoint matching', async () => {
  const file = path.join(work, 'headless.rec');
  const host = new URL(server.origin).host;
  const made = runHeadless(['--data-host', host, '--record', file, path.join(root, 'tests/scripts/stage0_clear.script')]);
  assert.equal(made.status, 0, `the scripted run: ${made.stderr}`);
  const text = readFileSync(file, 'utf8');
  await page.route(server.origin + '/headless.rec', (route) => route.fulfill({status: 200, body: text}));
  await page.goto(server.origin + '/?replay=headless.rec');
  await page.waitForFunction(() => window.escape !== undefined, null, {timeout: 20000});
  // At its own pace: as long as the session took, and some.
  const {seconds} = measure(text);
  await page.waitForFunction(() => {
    const r = window.escape.replay();
    return r && r.status !== 'waiting' && r.status !== 'running';
  }, null, {timeout: (seconds + 30) * 1000, polling: 250});
  const result = await page.evaluate(() => window.escape.replay());
  assert.equal(result.status, 'matched', `the replay in Chromium: ${JSON.stringify(result)}`);
  const checks = (text.match(/^check /gm) || []).length;
  assert.equal(result.checkpoints, checks, 'checkpoints compared');
  assert.equal(await page.evaluate(() => window.escape.recording()), null, 'a replay records nothing');
  assert.deepEqual(problems, []);
});

test('a replay address on another site is refused before anything is fetched', async () => {
  const asked = [];
  await page.route('http://elsewhere.invalid/**', (route) => {
    asked.push(route.request().url());
    return route.fulfill({status: 200, body: 'escape-recording 1\n'});
  });
  await page.goto(server.origin + '/?replay=' + encodeURIComponent('http://elsewhere.invalid/session.rec'));
  await page.waitForFunction(() => {
    const r = window.escape && window.escape.replay();
    return r && r.status !== 'waiting' && r.status !== 'running';
  }, null, {timeout: 20000, polling: 100});
  const result = await page.evaluate(() => window.escape.replay());
  assert.notEqual(result.status, 'matched');
  assert.match(result.message, /only a recording on this site/);
  assert.deepEqual(asked, [], 'the page asked the other site');
});
