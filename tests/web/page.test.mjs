// What the page itself does with a phone's touches and with its size (backends/web/page.js,
// screen_layout.h), in Chromium as a phone: a finger whose end never comes does not hold the game,
// the browser is never asked to cancel what it cannot, and a huge window is drawn at the art's
// own size, scaled by CSS, with touches landing where they are aimed.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { STATE_INTRO, STATE_PLAY, STATE_STAGE, launchPhone, player, serve, site } from './browser.mjs';

let server, browser, context, page, cdp, game;
const lines = [];  // the page's console, the browser's own warnings included

before(async () => {
  server = await serve(site);
  browser = await launchPhone();
  ({context, page} = browser);
  game = player(context, page);
  page.on('console', (m) => lines.push(m.text()));
  cdp = await context.newCDPSession(page);
  // The browser's interventions (an ignored preventDefault among them) come through its log.
  cdp.on('Log.entryAdded', (e) => lines.push(e.entry.text));
  await cdp.send('Log.enable');
  await page.goto(server.origin + '/');
  await page.waitForFunction(() => window.escape !== undefined, null, {timeout: 20000});
  await game.waitForState(STATE_INTRO, 40);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

const canvasSize = () => page.evaluate(() => {
  const c = document.getElementById('escape-canvas');
  const r = c.getBoundingClientRect();
  return {width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height};
});

test('a finger whose end never came does not hold the game: the next touch takes over', async () => {
  // A touch starts in the bar above the game and its end is lost, as browsers sometimes lose one.
  await page.evaluate(() => {
    const canvas = document.getElementById('escape-canvas');
    const lost = new Touch({identifier: 4242, target: canvas, clientX: 195, clientY: 20});
    canvas.dispatchEvent(new TouchEvent('touchstart', {touches: [lost], targetTouches: [lost], changedTouches: [lost],
                                                      bubbles: true, cancelable: true}));
  });
  await page.waitForTimeout(200);
  await game.tap('INPUT_BUTTON_START');
  await game.waitForState(STATE_STAGE, 10);
});

test('a cancelled touch is not cancelled again: the browser warns of no ignored preventDefault', async () => {
  const from = lines.length;
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 195, y: 20}]});
  await page.waitForTimeout(100);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchCancel', touchPoints: []});
  await page.waitForTimeout(300);
  assert.deepEqual(lines.slice(from).filter((l) => /Ignored attempt to cancel/.test(l)), []);
  assert.equal(await game.state(), STATE_STAGE, 'the cancelled touch did something');
});

test('a huge window is drawn at the art\'s own size, CSS scales it, and a tap lands where it is aimed', async () => {
  // 1600 x 1600 CSS pixels at three device pixels each: 23 million device pixels.
  await page.setViewportSize({width: 1600, height: 1600});
  await page.waitForFunction(() => document.getElementById('escape-canvas').width === 1280, null, {timeout: 10000})
    .catch(async () => assert.fail(`the canvas is ${JSON.stringify(await canvasSize())}, not 1280 x 1280`));
  const size = await canvasSize();
  assert.deepEqual(size, {width: 1280, height: 1280, cssWidth: 1600, cssHeight: 1600});
  // The game is 900 CSS pixels wide in the window's middle, between bars of 350.
  const cell = await game.touchable('cell:0');
  assert.ok(cell.x >= 350 && cell.x + cell.width <= 1250, `cell:0 outside the game: ${JSON.stringify(cell)}`);
  await game.tap('cell:0');
  await game.waitForState(STATE_PLAY, 10);
});
