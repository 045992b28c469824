// The site's service worker: it keeps this version's files (the page and
// every hashed file, listed by scripts/web) in a cache of its own and
// serves them from there, so that the game starts and plays without a
// network after the first visit. A new version installs beside the old one
// and waits while the old one plays; the next start of the page (a new
// navigation) gets the new page and lets the new worker take over, so that
// a level in play never changes under the player.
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

// The page to start: that of the version waiting to take over, else this one's.
async function page() {
  const waiting = self.registration.waiting;
  if (waiting) {
    const newer = (await caches.keys()).find((name) => name.startsWith('trundlo-') && name !== CACHE);
    const kept = newer && (await (await caches.open(newer)).match('./'));
    if (kept) {
      waiting.postMessage('take over');
      return kept;
    }
  }
  return (await caches.open(CACHE)).match('./');
}

// The page, whatever its query (?scene=...), comes from a cache; a hashed
// file from whichever version's cache holds it (its name says its content).
// Anything else, or a cache that lost a file, goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const kept = request.mode === 'navigate' ? await page() : await caches.match(request, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
