// The game's service worker: it keeps one build of the site in a store of its own so that the
// game starts without asking the network and plays with none at all.
//
// - Installed, it stores the shell (the page, its script, module and packed data, the manifest
//   and icons, the pictures and sounds of the loading and title screens), taking each file that
//   an older store already holds under the same content from there.
// - The page asks it to fill the store with every other file of the site once the title is up
//   and the page is idle ('fill'), and a first copy of the data document when it has none; it
//   fetches a few at a time and stops quietly when the network is gone or answers with other
//   bytes than this build's (a newer build is out). The next start goes on where it stopped.
// - Every file of the site is answered from the store; one it does not hold yet comes from the
//   network (and is kept when its bytes are this build's).
// - The data document goes to the network, whose answer (any status, however late) is passed
//   on as it is; a good one (200, a JSON object) is kept. Only when the network cannot be
//   reached at all is the copy kept answered instead, marked with the time it was stored.
// - A new build installs beside the old one and waits: it takes over at the next start (when no
//   page of the old one is open), never under a running game, and then deletes the old stores.
//
// make_site.sh writes this build's file list in place of the SITE line below.
'use strict';

const SITE = /*@SITE@*/null;

const STORE = 'escape-build-' + SITE.version;
const DOCUMENT_STORE = 'escape-document';
const STORED_HEADER = 'X-Escape-Stored-Copy';
const FILLING_AT_ONCE = 3;
const scope = new URL(self.registration.scope);
// The kept copy of the data document, under its address without a query (the game may add a
// time stamp to it).
const DOCUMENT_KEY = new URL('/' + SITE.data, scope).href;

// A site file's path under the scope ("assets/ui/dim.svg"; "index.html" for the scope itself),
// or null for any other address.
function sitePath(url) {
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let path;
  try {
    path = decodeURIComponent(url.pathname.slice(scope.pathname.length)) || 'index.html';
  } catch (e) {
    return null;  // a malformed escape: no file of the site
  }
  return Object.prototype.hasOwnProperty.call(SITE.files, path) ? path : null;
}

// The key of a file's bytes in any store: the same content has the same key in every build.
function keyOf(path) { return new URL(path + '?content=' + SITE.files[path], scope).href; }

// Where the network has the file: under this build's version, as the page asks for it (so what
// the page loaded before the worker came is in the browser's cache already), except the files
// that keep their names from build to build.
function networkUrl(path) {
  return new URL(/\.(html|txt|webmanifest)$/.test(path) ? path : path + '?v=' + SITE.version, scope).href;
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// A response of path's bytes as the store keeps them (decoded: no encoding, their own length),
// or null when they are not this build's.
async function checked(path, response) {
  if (!response.ok) return null;
  const bytes = await response.arrayBuffer();
  if (!(await sha256(bytes)).startsWith(SITE.files[path])) return null;
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  return new Response(bytes, {status: 200, headers: headers});
}

// The file fetched from the network (or the browser's cache, where the page's own loads left
// it), or null when its bytes are not this build's; rejects when the network cannot be reached.
async function fetchChecked(path) {
  return checked(path, await fetch(networkUrl(path), {credentials: 'same-origin'}));
}

// Puts path in store from an older store holding the same content, else from the network.
// False when it could not (a newer build's bytes); rejects when the network is gone.
async function storeFile(store, path) {
  const key = keyOf(path);
  if (await store.match(key)) return true;
  const kept = await caches.match(key);
  const response = kept || await fetchChecked(path);
  if (!response) return false;
  await store.put(key, response);
  return true;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const store = await caches.open(STORE);
    for (const path of SITE.shell) {
      if (!(await storeFile(store, path))) throw new Error('the site holds another build than ' + SITE.version);
    }
    // What older stores hold of this build comes over now: they go when this build takes over.
    for (const path of Object.keys(SITE.files)) {
      const kept = await caches.match(keyOf(path));
      if (kept && !(await store.match(keyOf(path)))) await store.put(keyOf(path), kept);
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('escape-build-') && name !== STORE) await caches.delete(name);
    }
  })());
});

// The rest of the site into the store, a few files at a time, after a first copy of the data
// document; resolves with whether the store holds the whole build, stopping quietly at the
// first file the network does not give.
let filling = null;
function fill() {
  if (filling) return filling;
  filling = (async () => {
    // The page of the first visit, which came before the worker, fetched the data document
    // past it: the first copy is the worker's own.
    if (!(await (await caches.open(DOCUMENT_STORE)).match(DOCUMENT_KEY))) {
      try {
        await keepDocument(await fetch(DOCUMENT_KEY, {cache: 'no-store', credentials: 'same-origin'}));
      } catch (e) {
        return false;  // no network: the next start goes on from here
      }
    }
    const store = await caches.open(STORE);
    const missing = [];
    for (const path of Object.keys(SITE.files)) {
      if (!(await store.match(keyOf(path)))) missing.push(path);
    }
    let stopped = false;
    const worker = async () => {
      while (!stopped && missing.length) {
        const path = missing.shift();
        try {
          if (!(await storeFile(store, path))) stopped = true;
        } catch (e) {
          stopped = true;  // the network is gone: the next start goes on from here
        }
      }
    };
    await Promise.all(Array.from({length: FILLING_AT_ONCE}, worker));
    return missing.length === 0 && !stopped;
  })().finally(() => { filling = null; });
  return filling;
}

self.addEventListener('message', (event) => {
  if (!event.data || event.data.type !== 'fill') return;
  const port = event.ports && event.ports[0];
  event.waitUntil(fill().then((whole) => {
    if (port) port.postMessage({type: 'filled', whole: whole, version: SITE.version});
  }));
});

// A good data document: a 200 whose text, without backslashes as the game reads it, is a JSON
// object.
async function isGoodDocument(response) {
  if (response.status !== 200) return false;
  try {
    const value = JSON.parse((await response.text()).replace(/\\/g, ''));
    return value !== null && typeof value === 'object' && !Array.isArray(value);
  } catch (e) {
    return false;
  }
}

async function keepDocument(response) {
  if (!(await isGoodDocument(response.clone()))) return;
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  headers.set(STORED_HEADER, new Date().toISOString());
  const store = await caches.open(DOCUMENT_STORE);
  await store.put(DOCUMENT_KEY, new Response(await response.arrayBuffer(), {status: 200, headers: headers}));
}

// The data document: the network's answer as it comes; the kept copy only when there is none.
function documentAnswer(event) {
  return fetch(event.request).then((response) => {
    event.waitUntil(keepDocument(response.clone()).catch(() => {}));
    return response;
  }, async (failure) => {
    const store = await caches.open(DOCUMENT_STORE);
    const copy = await store.match(DOCUMENT_KEY);
    if (copy) return copy;
    throw failure;
  });
}

// A file of the site from the store; one not held yet from the network, kept when its bytes
// are this build's (a newer build's are passed on, not kept).
async function fileAnswer(event, path) {
  const store = await caches.open(STORE);
  const kept = await store.match(keyOf(path));
  if (kept) return kept;
  const response = await fetch(networkUrl(path), {credentials: 'same-origin'});
  const copy = response.clone();
  event.waitUntil(checked(path, copy).then((good) => good && store.put(keyOf(path), good)).catch(() => {}));
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin === scope.origin && url.pathname.endsWith('/' + SITE.data)) {
    event.respondWith(documentAnswer(event));
    return;
  }
  const path = sitePath(url);
  if (path) event.respondWith(fileAnswer(event, path));
});
