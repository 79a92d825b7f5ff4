// How soon the title comes on a slow phone network (150 ms round trip, 1.6 Mbit/s down, the CPU
// slowed four times), from navigation to the frame the title screen is up: on a first visit
// (cold: nothing kept) and on a repeat visit (warm: the game kept by its service worker). A
// benchmark: the figures are printed beside their aims (the README keeps them), not failed; the
// game's own floor is 2.5 s (two seconds of loading screen and a half-second fade) plus the
// data document's round trip.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchPhone, serve, site } from './browser.mjs';

const AIM_COLD_MS = 4000, AIM_WARM_MS = 3200;
const SLOW = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8};

let server, browser;

before(async () => {
  server = await serve(site);
  browser = await launchPhone();
  // The page's own clock: when the loading screen first drew and when the title came up.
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

// Opens the game in a new page on the slow network (its service worker, when it has one, on the
// same network) and resolves with {first, title}: the loading screen's first frame and the
// title, ms after navigation.
async function visit() {
  const page = await browser.context.newPage();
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
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  return {page, ...times};
}

test('the title on a slow phone network, cold and warm', async () => {
  const cold = await visit();
  // The game kept whole before the repeat visit.
  await cold.page.waitForEvent('console', {predicate: (m) => /kept for offline play/.test(m.text()), timeout: 60000});
  await cold.page.close();
  await new Promise((r) => setTimeout(r, 500));
  const warm = await visit();
  await warm.page.close();
  const ms = (t) => `${t.toFixed(0)} ms`;
  console.log(`slow network (150 ms round trip, 1.6 Mbit/s, CPU 4x): cold title ${ms(cold.title)} after navigation ` +
              `(aim ${AIM_COLD_MS} ms; the loading screen's first frame ${ms(cold.first)}), warm title ${ms(warm.title)} ` +
              `(aim ${AIM_WARM_MS} ms; first frame ${ms(warm.first)})`);
  assert.ok(warm.first < cold.first, 'the kept game starts no sooner than a first visit');
});
