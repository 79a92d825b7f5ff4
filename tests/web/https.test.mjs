// The game served to a phone on the network over https (escape-server --cert FILE --key FILE):
// a browser that trusts the certificate, on a page from another machine's name, gets a secure
// page, so the game is kept by its service worker. The certificate is made for the test with
// openssl; the browser trusts it by its key (as a phone trusts a certificate authority it was
// given), and escape.test stands for this machine's name on the network.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { STATE_INTRO, launchPhone, player, serve, site } from './browser.mjs';

let folder, server, browser;

before(async () => {
  folder = mkdtempSync(path.join(tmpdir(), 'escape-https-'));
  const cert = path.join(folder, 'cert.pem'), key = path.join(folder, 'key.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
                           '-days', '2', '-subj', '/CN=escape.test', '-addext', 'subjectAltName=DNS:escape.test',
                           '-keyout', key, '-out', cert], {stdio: 'ignore'});
  // The key's fingerprint as Chromium takes it: base64 of the SHA-256 of its SubjectPublicKeyInfo.
  const spki = execFileSync('openssl', ['pkey', '-in', key, '-pubout', '-outform', 'der']);
  const fingerprint = (await import('node:crypto')).createHash('sha256').update(spki).digest('base64');
  server = await serve(site, ['--cert', cert, '--key', key]);
  browser = await launchPhone(['--host-resolver-rules=MAP escape.test 127.0.0.1',
                               `--ignore-certificate-errors-spki-list=${fingerprint}`]);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  if (folder) rmSync(folder, {recursive: true, force: true});
});

test('over https from another machine the game plays and is kept for offline play', async () => {
  const {page, context} = browser;
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  assert.match(server.origin, /^https:/);
  await page.goto(`https://escape.test:${new URL(server.origin).port}/`);
  await page.waitForFunction(() => window.escape && window.escape.state !== undefined, null, {timeout: 20000});
  await player(context, page).waitForState(STATE_INTRO, 30);
  assert.equal(await page.evaluate(() => window.isSecureContext), true);
  const end = Date.now() + 60000;
  while (!lines.some((l) => /^escape: the whole game is kept for offline play/.test(l)) && Date.now() < end)
    await page.waitForTimeout(200);
  assert.ok(lines.some((l) => /kept for offline play/.test(l)), `not kept: ${lines.filter((l) => /escape:/.test(l)).join(' | ')}`);
  // Every request went through the TLS front to the plain server, which answered and logged it.
  assert.ok(server.log().some((l) => /^GET \/escape\.wasm 200 \d+$/.test(l)));
});
