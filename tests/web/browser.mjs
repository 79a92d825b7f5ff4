// What the browser tests share: escape-server on a free port, and Chromium as a phone.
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

// Serves folder with escape-server on a free port; resolves with {origin, stop}.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    for (const p of [serverBin, folder]) if (!existsSync(p)) return reject(new Error(`missing ${p} (run ./run.sh web first)`));
    const server = spawn(serverBin, ['--host', '127.0.0.1', '--port', '0', '--root', folder], {stdio: ['ignore', 'pipe', 'pipe']});
    let out = '';
    const timer = setTimeout(() => reject(new Error(`escape-server did not start: ${out}`)), 10000);
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /at (http:\/\/[0-9.]+:[0-9]+)\//.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({origin: m[1], stop: () => server.kill('SIGTERM')});
      }
    });
    server.stderr.on('data', (chunk) => { out += chunk; });
    server.on('exit', (code) => { clearTimeout(timer); reject(new Error(`escape-server exited ${code}: ${out}`)); });
  });
}

// Chromium with a phone's screen: 390 x 844 CSS pixels, three device pixels each, touch, a new
// empty profile. Resolves with {context, page, close}.
export async function launchPhone() {
  const profile = mkdtempSync(path.join(tmpdir(), 'escape-chromium-'));
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserBin,
    headless: true,
    chromiumSandbox: !asRoot,  // --no-sandbox only for root, who cannot have one
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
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
