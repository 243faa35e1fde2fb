// Keeps every file of the site, so that after the first visit the page opens
// with no network. The build writes the list, each file with the SHA-256 of
// its bytes, and the cache's name, a digest of them all.
//
// A deploy copies files one by one: a visit in the middle can see the new
// worker beside an old program. So a new cache is filled only with files
// whose bytes are the ones listed, all of them or none; otherwise the
// install fails and the old worker goes on serving the old cache, whole.
const CACHE = 'pintaluz-@VERSAO@';
const FILES = [
@ARQUIVOS@
];

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchChecked([url, digest]) {
  // Past the browser's HTTP cache, which may hold the old file.
  const response = await fetch(url, { cache: 'reload' });
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  const bytes = await response.clone().arrayBuffer();
  const got = hex(await crypto.subtle.digest('SHA-256', bytes));
  if (got !== digest) throw new Error(`${url}: não é o arquivo desta versão`);
  return [url, response];
}

async function fill() {
  const fetched = await Promise.all(FILES.map(fetchChecked));
  const cache = await caches.open(CACHE);
  try {
    for (const [url, response] of fetched) await cache.put(url, response);
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

self.addEventListener('install', (ev) => {
  ev.waitUntil(fill().then(() => self.skipWaiting()));
});

// Ours, oldest first; Cache Storage keeps them in the order they were made.
async function ourCaches() {
  return (await caches.keys()).filter((n) => n.startsWith('pintaluz-'));
}

// The previous cache stays, one of them: the page falls back to it when the
// program of this one does not start.
self.addEventListener('activate', (ev) => {
  ev.waitUntil((async () => {
    const others = (await ourCaches()).filter((n) => n !== CACHE);
    await Promise.all(others.slice(0, -1).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

// This version's cache, or the one before it once the page has given it up.
async function servingCache() {
  const ours = await ourCaches();
  if (ours.includes(CACHE)) return CACHE;
  return ours.length ? ours[ours.length - 1] : null;
}

async function fromCache(req) {
  const url = new URL(req.url);
  // The folder is its index.html; index.html?nome=Ana is the page all the same.
  const key = url.pathname.endsWith('/') ? new URL('index.html', url).href : req;
  const name = await servingCache();
  const hit = name && await (await caches.open(name)).match(key, { ignoreSearch: true });
  return hit || fetch(req);
}

self.addEventListener('fetch', (ev) => {
  const req = ev.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  // ?rede=… : the page asks for the network itself, past this cache.
  if (url.searchParams.has('rede')) return;
  ev.respondWith(fromCache(req));
});

// The page could not start the program of this cache, nor the network's: it
// goes back to the previous version, whole, until the next one installs.
self.addEventListener('message', (ev) => {
  if (ev.data?.tipo !== 'recuar') return;
  ev.waitUntil((async () => {
    const others = (await ourCaches()).filter((n) => n !== CACHE);
    if (others.length) await caches.delete(CACHE);
    ev.source?.postMessage({ tipo: 'recuou', recuou: others.length > 0 });
  })());
});
