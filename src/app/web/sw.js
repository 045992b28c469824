// The site's service worker: it keeps this version's files (the page and
// every hashed file, listed by scripts/web) in a cache of its own and
// serves them from there, so that the game starts and plays without a
// network after the first visit. A new version installs beside the old one
// and waits; the page lets it take over when it next starts, before the
// game begins, so that a level in play never changes under the player.
'use strict';
const VERSION = '';
const FILES = [];
const CACHE = 'trundlo-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(['./', ...FILES])));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('trundlo-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

// The page, whatever its query (?scene=...), is this version's page; a
// hashed file is this version's file. Anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = request.mode === 'navigate'
      ? await cache.match('./')
      : await cache.match(request, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
