// The page's service worker: keeps one version of the page (its hashed files, named in
// VERSION's cache) for play without a network. The page itself comes from the network first
// (the kept one when there is none, or it is too slow), so a new version runs on the next
// visit; its files have names of their own, so what runs is always one version whole.
// make_site fills in the version and the files.
const VERSION = "@VERSION@";
const SCRIPT = "@SCRIPT@";
const FILES = [/* @FILES@ */];
const CACHE = 'melodybloom-' + VERSION;
// A file named by its content never changes: kept whenever it is fetched (the CJK font).
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;
const NAVIGATION_WAIT_MS = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((file) => new Request(file, {cache: HASHED.test(file) ? 'default' : 'reload'})));
    // A page of another deployment would pair with files this version does not keep.
    const page = await (await cache.match('./')).text();
    if (!page.includes(SCRIPT)) {
      await caches.delete(CACHE);
      throw new Error('melodybloom: the page is not of version ' + VERSION);
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('melodybloom-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith((async () => {
      const network = fetch(request, {cache: 'no-cache'});
      network.catch(() => {}); // answered below, whichever comes first
      const kept = caches.match('./', {cacheName: CACHE});
      // A line that answers too slowly gets the kept version after a few seconds.
      const slow = new Promise((resolve) => setTimeout(resolve, NAVIGATION_WAIT_MS))
          .then(async () => (await kept) || network);
      try {
        return await Promise.race([network, slow]);
      } catch (error) {
        const page = await kept;
        if (page) return page;
        throw error;
      }
    })());
    return;
  }
  event.respondWith((async () => {
    // A newer version may have dropped this one's cache: it is not made again.
    const cache = (await caches.has(CACHE)) ? await caches.open(CACHE) : null;
    const kept = cache && await cache.match(request, {ignoreSearch: true});
    if (kept) return kept;
    const response = await fetch(request);
    if (cache && response.ok && HASHED.test(new URL(request.url).pathname)) cache.put(request, response.clone());
    return response;
  })());
});
