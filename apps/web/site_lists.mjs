// Writes what the laid-out site says about itself (run by make_site.sh before the compressed
// copies are made):
//   node site_lists.mjs SITE_DIR ASSETS_DIR
// - the build's version, a hash of every file's content, into index.html and the manifest (the
//   page asks for its script, module, data, pictures, sounds and icons under it:
//   "escape.wasm?v=<version>") with the
//   pictures the page fetches ahead: those of the title and the fade while the loading screen
//   waits, those of every overlay, the stage select and the play screen once the title is up;
// - into sw.js, the service worker: the version, every file with its content hash, and the
//   shell it stores when it is installed.
// Which templates each screen uses is read from the scene (assets/scene.json) and the
// templates' own files, following the templates they place.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [site, assets] = process.argv.slice(2);
if (!site || !assets) {
  console.error('usage: node site_lists.mjs SITE_DIR ASSETS_DIR');
  process.exit(2);
}

const fail = (why) => { console.error(`site_lists.mjs: ${why}`); process.exit(1); };
const readJson = (file) => {
  try { return JSON.parse(readFileSync(file, 'utf8')); } catch (e) { fail(`${file}: ${e.message}`); }
};

// The data document, which the data server serves (a copy of it lies in the site for local play):
// not a file of the build, and the worker treats it on its own.
const DOCUMENT = 'Nokari/php/dataJson.txt';

// Every file of the build by its path under the site ("assets/ui/dim.svg"): not the service
// worker, not the data document.
function siteFiles(folder, under = '') {
  const out = [];
  for (const name of readdirSync(path.join(folder, under)).sort()) {
    const relative = under ? `${under}/${name}` : name;
    if (statSync(path.join(folder, relative)).isDirectory()) out.push(...siteFiles(folder, relative));
    else if (relative !== 'sw.js' && relative !== DOCUMENT && !/\.(gz|br)$/.test(name)) out.push(relative);
  }
  return out;
}
const contentHash = (file) => createHash('sha256').update(readFileSync(file)).digest('hex').slice(0, 16);

// The pictures a template shows, the templates it places included, as paths under assets/.
function pictures(template, seen = new Set()) {
  if (seen.has(template)) return [];
  seen.add(template);
  const found = new Set();
  const walk = (node) => {
    if (Array.isArray(node)) return node.forEach(walk);
    if (!node || typeof node !== 'object') return;
    for (const [key, value] of Object.entries(node)) {
      if (key === 'picture' && typeof value === 'string' && value) found.add(value);
      else if (key === 'template' && typeof value === 'string') pictures(value, seen).forEach((p) => found.add(p));
      else walk(value);
    }
  };
  walk(readJson(path.join(assets, `${template}.json`)));
  return [...found];
}

// The scene's component of type, or a failure naming it.
function component(scene, type) {
  let found = null;
  const walk = (node) => {
    if (found || !node || typeof node !== 'object') return;
    if (Array.isArray(node)) return node.forEach(walk);
    if (node.type === type) found = node;
    else Object.values(node).forEach(walk);
  };
  walk(scene);
  return found || fail(`${path.join(assets, 'scene.json')}: no ${type} component`);
}

const scene = readJson(path.join(assets, 'scene.json'));
const hub = component(scene, 'MainProcessCode');
const sound = component(scene, 'SoundCode');
const overlays = Object.entries(hub).filter(([key, value]) => /^prefab.*Base$/.test(key) && typeof value === 'string')
    .map(([, value]) => value);
const union = (...lists) => [...new Set(lists.flat())];
const inAssets = (list) => list.map((p) => `assets/${p}`);

// The loading screen's first frame asks for its own pictures; the title's and the fade's come
// while it waits, so that the title shows whole when it comes.
const warm = inAssets(union(pictures('Prefabs/prefabIntroBase'), pictures('Prefabs/prefabFadeBase')));
const prefetch = inAssets(union(...overlays.map((t) => pictures(t)), pictures('Prefabs/prefabStageBase'),
                                pictures('Prefabs/prefabPlayBase')));
// The title plays music 0, and every button of it effect 0.
const titleSounds = inAssets([sound.bgmClip && sound.bgmClip[0], sound.seClip && sound.seClip[0]].filter(Boolean));

const files = siteFiles(site);
for (const p of [...warm, ...prefetch, ...titleSounds]) if (!files.includes(p)) fail(`${p} is named by the scene but not in ${site}`);
const hashes = Object.fromEntries(files.map((f) => [f, contentHash(path.join(site, f))]));
// The version covers every file, the page and the worker as they are before they are filled in.
const version = createHash('sha256').update(Object.entries(hashes).map(([f, h]) => `${f} ${h}\n`).join('') +
                                            `sw.js ${contentHash(path.join(site, 'sw.js'))}\n`).digest('hex').slice(0, 12);

const fillIn = (file, replacements) => {
  let text = readFileSync(file, 'utf8');
  for (const [mark, value] of replacements) {
    if (!text.includes(mark)) fail(`${file} has no ${mark} to fill in`);
    text = text.split(mark).join(value);
  }
  writeFileSync(file, text);
};

fillIn(path.join(site, 'index.html'), [['@BUILD@', version], ['/*@SITE@*/null', JSON.stringify({version, warm, prefetch})]]);
fillIn(path.join(site, 'manifest.webmanifest'), [['@BUILD@', version]]);
for (const f of ['index.html', 'manifest.webmanifest']) hashes[f] = contentHash(path.join(site, f));

const shell = union(['index.html', 'escape.js', 'escape.wasm', 'escape.data', 'manifest.webmanifest'],
                    files.filter((f) => f.startsWith('assets/icons/')),
                    inAssets(pictures('Prefabs/prefabResourceBase')), warm, titleSounds);
fillIn(path.join(site, 'sw.js'), [['/*@SITE@*/null', JSON.stringify({version, data: DOCUMENT, shell, files: hashes})]]);
console.log(`site build ${version}: ${files.length} files, a shell of ${shell.length}, ${warm.length} pictures fetched ` +
            `during the loading screen and ${prefetch.length} once the title is up`);
