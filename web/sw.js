// Keeps the game for starts without a network: every file of the page is
// cached on the first visit; afterwards the cache answers first and the
// network only fills in what it lacks. A new build has a new cache name
// (written by scripts/web-build.sh), which replaces the old cache.
'use strict';

const CACHE = 'decant-@BUILD_ID@';
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('decant-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The page is the same whatever its parameters (?level=7).
  const options = request.mode === 'navigate' ? { ignoreSearch: true } : {};
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, options).then((hit) => hit || fetch(request).then((response) => {
        if (response.ok) cache.put(request, response.clone());
        return response;
      }))));
});
