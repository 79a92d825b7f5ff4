// What the browser tests share: escape-server on a free port, and Chromium as a phone.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const serverBin = process.env.ESCAPE_SERVER || path.join(root, 'build/bin/escape-server');
export const site = process.env.ESCAPE_SITE || path.join(root, 'build-web/site');
export const webBin = process.env.ESCAPE_WEB_BIN || path.join(root, 'build-web/bin');
const browserBin = process.env.CHROMIUM || '/usr/bin/chromium';

// Serves folder with escape-server on a free port (extraArgs: more of its options, such as
// --cert and --key); resolves with {origin, stop, log}: log() is every request the server has
// answered so far, one "METHOD /path STATUS BYTES" line each.
export function serve(folder, extraArgs = []) {
  return new Promise((resolve, reject) => {
    for (const p of [serverBin, folder]) if (!existsSync(p)) return reject(new Error(`missing ${p} (run ./run.sh web first)`));
    const server = spawn(serverBin, ['--host', '127.0.0.1', '--port', '0', '--root', folder, ...extraArgs],
                         {stdio: ['ignore', 'pipe', 'pipe']});
    let out = '';
    const timer = setTimeout(() => reject(new Error(`escape-server did not start: ${out}`)), 10000);
    let answered = '';  // standard output alone: the request lines
    server.stdout.on('data', (chunk) => {
      out += chunk;
      answered += chunk;
      const m = /at (https?:\/\/[0-9.]+:[0-9]+)\//.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({origin: m[1], stop: () => server.kill('SIGTERM'),
                 log: () => answered.split('\n').filter((line) => /^[A-Z]+ \/\S* \d{3} \d+$/.test(line))});
      }
    });
    server.stderr.on('data', (chunk) => { out += chunk; });
    server.on('exit', (code) => { clearTimeout(timer); reject(new Error(`escape-server exited ${code}: ${out}`)); });
  });
}

// Chromium with a phone's screen: 390 x 844 CSS pixels, three device pixels each, touch, a GPU, a
// new empty profile; extraArgs go to Chromium's command line. Resolves with {context, page, close}.
export async function launchPhone(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'escape-chromium-'));
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserBin,
    headless: true,
    chromiumSandbox: !asRoot,  // --no-sandbox only for root, who cannot have one
    // The canvas and the page composited on a GPU as on a phone: Chromium's software GPU here.
    args: ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--enable-gpu-rasterization',
           '--ignore-gpu-blocklist', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...extraArgs],
    viewport: {width: 390, height: 844},
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    locale: 'ja-JP',
  });
  const page = context.pages()[0] || await context.newPage();
  return {
    context,
    page,
    close: async () => {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// The main states the tests wait for (the hub's main_state).
export const STATE_RESOURCE = 1000, STATE_INTRO = 2000, STATE_STAGE = 3000, STATE_PLAY = 4000, STATE_SUCCESS = 5000;

// A player of the game on page: the hook's main_state and target boxes, and one finger's taps
// and drags as real touch events (CDP) at the boxes the hook reports.
export function player(context, page) {
  let cdp;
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

  return {state, waitForState, box, touchable, tap, drag};
}

// An init script: window.__escapeSounds lists the clips the page starts (their URLs, in order),
// taken from the fetch whose bytes were decoded into the buffer played; the one-sample silence
// that opens the output inside the first gesture is not a clip. window.__escapeAudio is the
// audio context they play in (a loop may start in it before it runs, and sounds once it does).
export function countSounds() {
  window.__escapeSounds = [];
  window.__escapeAudio = null;
  const urls = new WeakMap();  // ArrayBuffer or AudioBuffer -> the URL it came from
  const arrayBuffer = Response.prototype.arrayBuffer;
  Response.prototype.arrayBuffer = function (...args) {
    const url = this.url;
    return arrayBuffer.apply(this, args).then((bytes) => { urls.set(bytes, url); return bytes; });
  };
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function (bytes, ok, failed) {
    const url = urls.get(bytes) || '?';
    const done = (buffer) => { urls.set(buffer, url); if (ok) ok(buffer); };
    return decode.call(this, bytes, done, failed);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    if (this.buffer && this.buffer.length > 1 && this.context.state !== 'closed') {
      window.__escapeSounds.push(urls.get(this.buffer) || '?');
      window.__escapeAudio = this.context;
    }
    return start.apply(this, args);
  };
}
