// The game kept on the phone (the web app manifest and the service worker, apps/web/sw.js):
// one online visit, then the whole game with the network off; what a repeat visit still asks
// of the server; a new build that takes over at the next start; and the pages that cannot keep
// the game (a first visit that loses the network, plain http from another machine) playing as
// they did. The site is a copy of build-web/site in a folder of the test's own, so that a new
// build can be laid over it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, cpSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { STATE_INTRO, STATE_RESOURCE, STATE_STAGE, STATE_PLAY, STATE_SUCCESS, launchPhone, player, root, serve,
         site } from './browser.mjs';

const REPEAT_REQUESTS = 3, REPEAT_BYTES = 10 * 1000;  // a repeat visit, before the title
const KEPT_LINE = /^escape: the whole game is kept for offline play \(build [0-9a-f]+\)$/;
// A picture of the last stage, away while the first visit fills the store: the fill stops there.
const AWAY = 'assets/stages/15/room_right.svg';
const STORED_LINE = /^offline: the network cannot be reached; playing on the copy of \S+\/Nokari\/php\/dataJson\.txt stored \d{4}-\d\d-\d\d \d\d:\d\d UTC$/;

let folder, server, browser, context, page, game;
let lines = [];         // the page's console lines
const problems = [];    // page errors, the game's error lines, failed requests

// What the built service worker knows of the build (the list make_site.sh wrote into it).
const siteOf = (dir) => JSON.parse(/const SITE = (\{.*\});/.exec(readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1]);

function watch(p) {
  p.on('console', (m) => lines.push(m.text()));
  p.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  p.on('console', (m) => { if (/^error:/.test(m.text())) problems.push(`game: ${m.text()}`); });
  p.on('requestfailed', (r) => problems.push(`failed: ${r.url()} ${r.failure() && r.failure().errorText}`));
}

// A page of its own in the context, as a phone starts the game anew: the last page closed (and
// a moment for the browser to see it gone, as a phone's player takes one).
async function start(url = server.origin + '/') {
  if (page) await page.close();
  await new Promise((r) => setTimeout(r, 500));
  page = await context.newPage();
  watch(page);
  game = player(context, page);
  await page.goto(url);
  await page.waitForFunction(() => window.escape && window.escape.state !== undefined, null, {timeout: 20000});
}

const storeNames = () => page.evaluate(() => caches.keys());
const version = () => page.evaluate(() => window.EscapeBuild.version);

async function waitForLine(pattern, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (lines.some((l) => pattern.test(l))) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`no console line ${pattern} within ${seconds} s; lines: ${lines.slice(-8).join(' | ')}`);
}

// The loading screen's error popup, with its close button, instead of the title.
async function errorPopup() {
  const end = Date.now() + 30000;
  while (Date.now() < end) {
    if (await page.evaluate(() => window.escape.locate('INPUT_BUTTON_CLOSE'))) break;
    await page.waitForTimeout(100);
  }
  assert.equal(await game.state(), STATE_RESOURCE);
  assert.ok(await page.evaluate(() => window.escape.locate('INPUT_BUTTON_CLOSE')), 'no error popup');
}

before(async () => {
  folder = mkdtempSync(path.join(tmpdir(), 'escape-offline-site-'));
  cpSync(site, folder, {recursive: true, preserveTimestamps: true});  // compressed copies stay newer
  server = await serve(folder);
  browser = await launchPhone();
  context = browser.context;
  page = browser.page;
  watch(page);
  game = player(context, page);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  if (folder) rmSync(folder, {recursive: true, force: true});
});

test('a first visit online reaches the title and is installable; its store is filled from the next start on where it stopped', async () => {
  renameSync(path.join(folder, AWAY), path.join(folder, AWAY + '.away'));
  await page.goto(server.origin + '/');
  await page.waitForFunction(() => window.escape && window.escape.state !== undefined, null, {timeout: 20000});
  await game.waitForState(STATE_INTRO, 30);
  const cdp = await context.newCDPSession(page);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'Chromium finds the game not installable');
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  assert.equal(manifest.name, '夜逃げ大作戦');
  assert.equal(manifest.lang, 'ja');
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable') && manifest.icons.some((i) => i.sizes === '192x192'));
  // The fill stops at the file the server does not have, quietly.
  const built = siteOf(folder);
  const store = 'escape-build-' + built.version;
  const held = () => page.evaluate((name) => caches.open(name).then((c) => c.keys()).then((k) => k.length), store);
  let count = -1, end = Date.now() + 60000;
  while (Date.now() < end) {  // until the fill has stopped
    await page.waitForTimeout(1000);
    const now = await held();
    if (now === count && now > 0) break;
    count = now;
  }
  assert.ok((await held()) < Object.keys(built.files).length, 'the store was filled without the missing file');
  assert.equal(lines.filter((l) => KEPT_LINE.test(l)).length, 0);
  assert.deepEqual(problems, []);
  // The next start goes on: one store of this build holding every file, and the data document.
  renameSync(path.join(folder, AWAY + '.away'), path.join(folder, AWAY));
  await start();
  await game.waitForState(STATE_INTRO, 30);
  await waitForLine(KEPT_LINE, 60);
  assert.equal(await held(), Object.keys(built.files).length);
  assert.deepEqual((await storeNames()).sort(), [store, 'escape-document']);
  assert.deepEqual(problems, []);
});

test(`a repeat visit asks the server at most ${REPEAT_REQUESTS} times (${REPEAT_BYTES / 1000} KB) before the title`, async () => {
  const before = server.log().length;
  await start();
  await game.waitForState(STATE_INTRO, 30);
  const asked = server.log().slice(before);
  const bytes = asked.reduce((sum, line) => sum + Number(line.split(' ')[3]), 0);
  console.log(`a repeat visit before the title: ${asked.length} requests, ${(bytes / 1000).toFixed(1)} KB of bodies ` +
              `(budget ${REPEAT_REQUESTS}, ${REPEAT_BYTES / 1000} KB): ${asked.join(', ')}`);
  assert.ok(asked.length <= REPEAT_REQUESTS, `${asked.length} requests: ${asked.join(', ')}`);
  assert.ok(bytes <= REPEAT_BYTES, `${bytes} bytes`);
});

test('offline, a reload reaches the title and stages 0 and 1 are played to their clear screens', async () => {
  await context.setOffline(true);
  lines = [];
  await start();
  await game.waitForState(STATE_INTRO, 30);
  // The stored data document, said once.
  assert.equal(lines.filter((l) => STORED_LINE.test(l)).length, 1, `no line of the stored document: ${lines.join(' | ')}`);
  await game.tap('INPUT_BUTTON_START');
  await game.waitForState(STATE_STAGE);
  await game.tap('cell:0');
  await game.waitForState(STATE_PLAY);
  await game.tap('event:0');                  // the chair
  await game.tap('INPUT_BUTTON_CLOSE');       // the item popup
  await game.drag('slot:0', 'event:1');       // under the window
  await game.tap('event:2');                  // open it
  await game.tap('event:2');                  // and climb out
  await game.waitForState(STATE_SUCCESS, 15);
  await page.waitForTimeout(2500);
  await game.tap('INPUT_BUTTON_STAGE');
  await game.waitForState(STATE_STAGE);
  await game.tap('cell:1');
  await game.waitForState(STATE_PLAY);
  await game.tap('event:1');                  // the chest
  await game.tap('event:2');                  // the key in it
  await game.tap('INPUT_BUTTON_CLOSE');
  await game.drag('slot:0', 'event:0');       // the key onto the door
  await game.tap('event:0');                  // and out
  await game.waitForState(STATE_SUCCESS, 15);
  // Every file of the site from the page, the data document under a time-stamped address too.
  const built = siteOf(folder);
  const addresses = [...Object.keys(built.files).map((f) => (f === 'index.html' ? './' : f)),
                     '/Nokari/php/dataJson.txt', '/Nokari/php/dataJson.txt?t=20261224093000'];
  const failed = await page.evaluate(async (list) => {
    const out = [];
    for (const url of list) {
      try {
        const r = await fetch(url);
        await r.arrayBuffer();
        if (!r.ok) out.push(`${url}: HTTP ${r.status}`);
      } catch (e) {
        out.push(`${url}: ${e.message}`);
      }
    }
    return out;
  }, addresses);
  assert.deepEqual(failed, []);
  assert.deepEqual(problems, []);
});

test('offline with no stored data document, the game ends on the error popup as without a worker', async () => {
  await page.evaluate(() => caches.delete('escape-document'));
  await start();
  await errorPopup();
  problems.length = 0;  // the data document's request failed, as it must
  await context.setOffline(false);
});

test('a new build installs beside the running one and takes over at the next start', async () => {
  const old = siteOf(folder);
  await start();
  await game.waitForState(STATE_INTRO, 30);
  // Another build laid over the site: a page changed, the page and the worker written anew.
  writeFileSync(path.join(folder, 'privacy.html'), readFileSync(path.join(folder, 'privacy.html'), 'utf8') + '\n<!-- v2 -->\n');
  for (const f of ['index.html', 'sw.js', 'manifest.webmanifest']) copyFileSync(path.join(root, 'apps/web', f), path.join(folder, f));
  execFileSync('node', [path.join(root, 'apps/web/site_lists.mjs'), folder, path.join(root, 'assets')]);
  const fresh = siteOf(folder);
  assert.notEqual(fresh.version, old.version);
  // A reload finds it and installs it in the background; the game goes on with its own build.
  await page.reload();
  await page.waitForFunction(() => window.escape && window.escape.state !== undefined, null, {timeout: 20000});
  await game.waitForState(STATE_INTRO, 30);
  await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting)),
                             null, {timeout: 30000, polling: 200});
  assert.equal(await version(), old.version);
  assert.ok((await storeNames()).includes('escape-build-' + old.version));
  // The next start is the new build's, and the old store is gone.
  await start();
  assert.equal(await version(), fresh.version);
  await game.waitForState(STATE_INTRO, 30);
  assert.deepEqual((await storeNames()).sort(), ['escape-build-' + fresh.version, 'escape-document']);
  assert.deepEqual(problems, []);
});

test('without a worker the game plays as before: a first visit that loses the network, plain http from another machine',
     async () => {
  // escape.test stands for this machine's address on the network: a page from it over plain
  // http is not secure enough for a service worker.
  const other = await launchPhone(['--host-resolver-rules=MAP escape.test 127.0.0.1']);
  try {
    const said = [];
    const p = other.page;
    p.on('console', (m) => said.push(`${m.type()}: ${m.text()}`));
    p.on('pageerror', (e) => said.push(`page error: ${e.message}`));
    const {port} = new URL(server.origin);
    await p.goto(`http://escape.test:${port}/`);
    const far = player(other.context, p);
    await p.waitForFunction(() => window.escape && window.escape.state !== undefined, null, {timeout: 20000});
    await far.waitForState(STATE_INTRO, 30);
    await p.waitForTimeout(1500);  // the title up and still: the moment a worker would be asked for
    assert.equal(await p.evaluate(() => window.isSecureContext || !!navigator.serviceWorker), false);
    assert.deepEqual(said.filter((l) => /^(error|warning)|page error/.test(l) || /offline/.test(l)), []);
    // A first visit whose network goes before the data document is asked for.
    await p.reload();
    await other.context.setOffline(true);
    const end = Date.now() + 30000;
    while (Date.now() < end && !(await p.evaluate(() => window.escape && window.escape.locate && window.escape.locate('INPUT_BUTTON_CLOSE'))))
      await p.waitForTimeout(100);
    assert.equal(await far.state(), STATE_RESOURCE);
    assert.ok(await p.evaluate(() => window.escape.locate('INPUT_BUTTON_CLOSE')), 'no error popup');
  } finally {
    await other.close();
  }
});
