// The README's table of what the browser build weighs is the build's own size report
// (make_site.sh writes it beside the site; ./run.sh web puts it into the README): every figure
// within 5 % of the build's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { root, site } from './browser.mjs';

const TOLERANCE = 0.05;

// The rows of a Markdown table of sizes ("| part | raw | as transferred |"), by part, in bytes.
function sizes(text, where) {
  const units = {B: 1, KB: 1024, MB: 1024 ** 2, GB: 1024 ** 3};
  const bytes = (cell) => {
    const m = /^([0-9.]+)\s*(B|KB|MB|GB)$/.exec(cell.trim());
    assert.ok(m, `${where}: "${cell.trim()}" is not a size`);
    return Number(m[1]) * units[m[2]];
  };
  const rows = new Map();
  for (const line of text.split('\n')) {
    const cells = line.split('|').slice(1, -1).map((c) => c.trim());
    if (cells.length !== 3 || cells[0] === 'part' || /^-+$/.test(cells[0])) continue;
    rows.set(cells[0], {raw: bytes(cells[1]), sent: bytes(cells[2])});
  }
  return rows;
}

test('the README weighs the browser build as the build itself does, within 5 %', () => {
  const report = path.join(path.dirname(site), `${path.basename(site)}-sizes.md`);
  const built = sizes(readFileSync(report, 'utf8'), report);
  const readme = readFileSync(path.join(root, 'README.md'), 'utf8');
  const block = /<!-- site-sizes -->\n([\s\S]*?)<!-- \/site-sizes -->/.exec(readme);
  assert.ok(block, 'the README has no <!-- site-sizes --> table');
  const written = sizes(block[1], 'README.md');
  assert.deepEqual([...written.keys()], [...built.keys()], 'the README lists other parts than the build reports');
  const stale = [];
  for (const [part, b] of built)
    for (const kind of ['raw', 'sent']) {
      const r = written.get(part)[kind];
      if (Math.abs(r - b[kind]) > TOLERANCE * b[kind])
        stale.push(`${part} ${kind === 'raw' ? 'raw' : 'as transferred'}: README ${(r / 1024).toFixed(1)} KB, ` +
                   `build ${(b[kind] / 1024).toFixed(1)} KB`);
    }
  assert.deepEqual(stale, [], `the README's sizes are stale (./run.sh web rewrites them): ${stale.join('; ')}`);
});
