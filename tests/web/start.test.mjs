// The start on a slow phone network (150 ms round trip, 1.6 Mbit/s down, the CPU slowed four
// times). How soon the title comes, from navigation to the frame the title screen is up, on a
// first visit (cold: nothing kept) and on a repeat visit (warm: the game kept by its service
// worker): a benchmark, whose figures are printed beside their aims (the README keeps them), not
// failed; the game's own floor is 2.5 s (two seconds of loading screen and a half-second fade)
// plus the data document's round trip. And on that first visit the first item popup shows its
// card with its text: the pictures of the popups come while the player looks at the title.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { STATE_PLAY, STATE_STAGE, launchPhone, player, serve, site } from './browser.mjs';

const AIM_COLD_MS = 4000, AIM_WARM_MS = 3200;
const SLOW = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8};

let server, browser;
let cold;  // the first visit: {page, lines, end, first, title}

before(async () => {
  server = await serve(site);
  browser = await launchPhone();
  // The page's own clock: when the loading screen first drew and when the title came up.
  await browser.context.addInitScript(recordDraws);
  await browser.context.addInitScript(() => {
    const look = () => {
      const hook = window.escape;
      if (hook && hook.state && hook.state() === 2000) window.__escapeTitleAt = performance.now();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// An init script: window.__escapeDraws lists what the page draws on the game's canvas, in order,
// {t, name, x, y, w, h} (canvas pixels): name "text" for a text, "picture:PATH" for a picture of
// assets/, whether drawn from the picture itself or from a bitmap made of it.
function recordDraws() {
  const made = new WeakMap();  // a bitmap (canvas or ImageBitmap) -> the name of what it holds
  window.__escapeDraws = [];
  const context = CanvasRenderingContext2D.prototype;
  const drawImage = context.drawImage, fillText = context.fillText, bitmap = window.createImageBitmap;
  const nameOf = (source) => (source instanceof HTMLImageElement
      ? 'picture:' + new URL(source.src).pathname.replace(/^\/assets\//, '') : made.get(source));
  const onGame = (c) => c.canvas && c.canvas.id === 'escape-canvas';
  context.drawImage = function (source, ...a) {
    const name = nameOf(source);
    if (onGame(this)) {
      const [x, y, w, h] = a.length === 8 ? a.slice(4) : a.length === 4 ? a : [a[0], a[1], source.width, source.height];
      const m = this.getTransform();
      window.__escapeDraws.push({t: performance.now(), name: name || '?', x: m.a * x + m.e, y: m.d * y + m.f, w: m.a * w, h: m.d * h});
    } else if (name && !made.has(this.canvas)) {
      made.set(this.canvas, name);
    }
    return drawImage.call(this, source, ...a);
  };
  context.fillText = function (text, x, y, ...rest) {
    if (onGame(this)) window.__escapeDraws.push({t: performance.now(), name: 'text', x, y, w: 0, h: 0});
    else if (!made.has(this.canvas)) made.set(this.canvas, 'text');
    return fillText.call(this, text, x, y, ...rest);
  };
  window.createImageBitmap = function (source, ...a) {
    return bitmap.call(window, source, ...a).then((b) => { if (made.has(source)) made.set(b, made.get(source)); return b; });
  };
}

// Opens the game in a new page on the slow network (its service worker, when it has one, on the
// same network) and resolves with {first, title}: the loading screen's first frame and the
// title, ms after navigation.
async function visit() {
  const page = await browser.context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  const cdp = await browser.context.newCDPSession(page);
  let sent = 0;
  const toWorker = (sessionId, method, params = {}) =>
    cdp.send('Target.sendMessageToTarget', {sessionId, message: JSON.stringify({id: ++sent, method, params})});
  cdp.on('Target.attachedToTarget', async ({sessionId, targetInfo}) => {
    if (targetInfo.type === 'service_worker') {
      await toWorker(sessionId, 'Network.enable');
      await toWorker(sessionId, 'Network.emulateNetworkConditions', SLOW);
    }
    await toWorker(sessionId, 'Runtime.runIfWaitingForDebugger');
  });
  await cdp.send('Target.setAutoAttach', {autoAttach: true, waitForDebuggerOnStart: true, flatten: false});
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', SLOW);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  await page.goto(server.origin + '/');
  await page.waitForFunction(() => window.__escapeTitleAt !== undefined, null, {timeout: 30000, polling: 100});
  const times = await page.evaluate(() => ({first: performance.getEntriesByName('escape-first-frame')[0].startTime,
                                            title: window.__escapeTitleAt}));
  const end = async () => {
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
    await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  };
  return {page, lines, end, ...times};
}

test('on a first visit over the slow network the first item popup shows its card with its text', async () => {
  cold = await visit();
  try {
    const game = player(browser.context, cold.page);
    await cold.page.waitForTimeout(1500);  // the player looks at the title
    await game.tap('INPUT_BUTTON_START');
    await game.waitForState(STATE_STAGE);
    await game.tap('cell:0');
    await game.waitForState(STATE_PLAY);
    await cold.page.waitForTimeout(2000);  // the room's pictures in
    const opened = await cold.page.evaluate(() => performance.now());
    await game.tap('event:0');             // the chair: the item popup
    await game.touchable('INPUT_BUTTON_CLOSE');
    await cold.page.waitForTimeout(1000);
    const draws = await cold.page.evaluate((t) => window.__escapeDraws.filter((d) => d.t >= t), opened);
    // The card as first drawn (a nine-slice picture: its pieces, or its bitmap once made).
    const first = draws.find((d) => d.name === 'picture:ui/panel.svg');
    assert.ok(first, `the popup's card was never drawn: ${[...new Set(draws.map((d) => d.name))].join(', ')}`);
    const pieces = draws.filter((d) => d.name === first.name && d.t - first.t < 2);
    const card = {t: first.t, x: Math.min(...pieces.map((d) => d.x)), y: Math.min(...pieces.map((d) => d.y))};
    card.w = Math.max(...pieces.map((d) => d.x + d.w)) - card.x;
    card.h = Math.max(...pieces.map((d) => d.y + d.h)) - card.y;
    const inside = (d) => d.x >= card.x && d.x <= card.x + card.w && d.y >= card.y && d.y <= card.y + card.h;
    const early = draws.filter((d) => d.t < card.t && d.name === 'text' && inside(d));
    console.log(`the first item popup over the slow network: its card drawn ${(card.t - opened).toFixed(0)} ms after the tap began`);
    assert.deepEqual(early, [], `${early.length} texts drawn on the card ${(card.t - early[0]?.t).toFixed(0)} ms before it`);
  } finally {
    await cold.end();
  }
});

test('the title on a slow phone network, cold and warm', async () => {
  assert.ok(cold, 'no first visit');
  // The game kept whole before the repeat visit.
  const end = Date.now() + 60000;
  while (!cold.lines.some((l) => /kept for offline play/.test(l)) && Date.now() < end) await cold.page.waitForTimeout(200);
  await cold.page.close();
  await new Promise((r) => setTimeout(r, 500));
  const warm = await visit();
  await warm.end();
  await warm.page.close();
  const ms = (t) => `${t.toFixed(0)} ms`;
  console.log(`slow network (150 ms round trip, 1.6 Mbit/s, CPU 4x): cold title ${ms(cold.title)} after navigation ` +
              `(aim ${AIM_COLD_MS} ms; the loading screen's first frame ${ms(cold.first)}), warm title ${ms(warm.title)} ` +
              `(aim ${AIM_WARM_MS} ms; first frame ${ms(warm.first)})`);
  assert.ok(warm.first < cold.first, 'the kept game starts no sooner than a first visit');
});
