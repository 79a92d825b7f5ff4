// The browser services of backends/web in a real page: escape-web-probe (tests/web/probe/) runs
// fetch GETs against escape-server and a helper server of this test, and progress records in
// localStorage, then hands back what it saw. ESCAPE_WEB_BIN says where the probe was built
// (default build-web/bin).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchPhone, root, serve, webBin } from './browser.mjs';

const MiB = 1 << 20;
let folder, server, helper, helperOrigin, browser, result;

// Another origin: /hang accepts and never answers, /chunked sends 1.5 MiB with no length.
function startHelper() {
  return new Promise((resolve) => {
    helper = http.createServer((req, res) => {
      if (req.url === '/chunked') {
        res.writeHead(200, {'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/octet-stream'});
        const chunk = Buffer.alloc(64 * 1024, 0x61);
        let sent = 0;
        const more = () => {
          while (sent < 1.5 * MiB) {
            sent += chunk.length;
            if (!res.write(chunk)) return res.once('drain', more);
          }
          res.end();
        };
        more();
      }
      // /hang: the request stays open until the server closes.
    });
    helper.listen(0, '127.0.0.1', () => resolve(`http://127.0.0.1:${helper.address().port}`));
  });
}

before(async () => {
  folder = mkdtempSync(path.join(tmpdir(), 'escape-probe-site-'));
  copyFileSync(path.join(root, 'tests/web/probe/probe.html'), path.join(folder, 'probe.html'));
  for (const f of ['escape-probe.js', 'escape-probe.wasm']) copyFileSync(path.join(webBin, f), path.join(folder, f));
  writeFileSync(path.join(folder, 'ok.txt'), 'hello from the site');
  writeFileSync(path.join(folder, 'exact.bin'), Buffer.alloc(MiB, 1));
  writeFileSync(path.join(folder, 'big.bin'), Buffer.alloc(MiB + 1, 1));
  server = await serve(folder);
  helperOrigin = await startHelper();
  browser = await launchPhone();
  const errors = [];
  browser.page.on('pageerror', (e) => errors.push(e.message));
  await browser.page.goto(`${server.origin}/probe.html?helper=${encodeURIComponent(helperOrigin)}`);
  await browser.page.waitForFunction(() => window.probeResult !== undefined, null, {timeout: 30000});
  result = JSON.parse(await browser.page.evaluate(() => window.probeResult));
  result.pageErrors = errors;
  result.aside = await browser.page.evaluate(() => localStorage.getItem('escape.probe.bad.damaged'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  if (helper) helper.closeAllConnections(), helper.close();
  if (folder) rmSync(folder, {recursive: true, force: true});
});

test('GET through fetch: a body, and every failure named as the native client names it', () => {
  const o = server.origin, r = result.requests;
  assert.deepEqual(result.pageErrors, []);
  assert.deepEqual(r.ok, {status: 200, error: '', size: 19, progress: 1, text: 'hello from the site'});
  assert.deepEqual(r.exact, {status: 200, error: '', size: MiB, progress: 1, text: ''}, 'a body of exactly the cap is fine');
  const failures = {
    missing: [404, `HTTP 404 from ${o}/missing.txt`],
    big: [200, `response larger than ${MiB} bytes from ${o}/big.bin`],
    chunked: [200, `response larger than ${MiB} bytes from ${helperOrigin}/chunked`],
    scheme: [0, 'unsupported URL scheme: ftp://127.0.0.1/ok.txt'],
    hang: [0, `GET ${helperOrigin}/hang failed: no response within 800 ms`],
  };
  for (const [name, [status, error]] of Object.entries(failures)) {
    assert.equal(r[name].error, error, name);
    assert.equal(r[name].status, status, name);
    assert.equal(r[name].size, 0, `${name} keeps no body`);
    assert.equal(r[name].progress, 1, `${name} is done`);
  }
  assert.match(r.refused.error, /^GET http:\/\/127\.0\.0\.1:1\/ failed: .+/);
});

test('the client counts what is in flight and forgets a request that was let go', () => {
  assert.equal(result.inFlightAtStart, 7, 'every request but the refused scheme');
  assert.equal(result.inFlightAfterDrop, 6);
  assert.equal(result.inFlightAtEnd, 0);
});

test('progress lives in localStorage as one record; a damaged one is kept aside', () => {
  const s = result.storage;
  assert.equal(s.open1, 1);
  assert.equal(s.volume, 0.5);
  assert.deepEqual(JSON.parse(s.record), {format: 'escape-progress-1',
                                          values: {'data_open[1]': {int: 1}, data_volume: {float: 0.5}}});
  assert.equal(s.damagedHas, false);
  assert.equal(result.aside, '{not json');
  assert.deepEqual(s.log, ["progress: the record in localStorage 'escape.probe.bad' is damaged (not JSON); " +
                           "kept it as 'escape.probe.bad.damaged' and starting with no progress"]);
});
