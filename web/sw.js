// The game's offline copy: every file of the page is cached on the first
// visit, and served from the cache from then on, so the game starts with no
// network. A new build names a new cache (the build writes its version
// below), fetched whole beside the old one, which goes once the new is ready.
'use strict';
const kVersion = '@VERSION@';
const kCache = 'sanguo-dozer-' + kVersion;
const kFiles = ['./', 'index.html', 'sanguo-dozer.js', 'sanguo-dozer.wasm', 'game.data.js', 'game.data',
                'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('sanguo-dozer-') && n !== kCache)
                                     .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself whatever its parameters (?arg=...).
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(kCache).then((cache) =>
    cache.match(key, {ignoreSearch: request.mode === 'navigate'}).then((hit) => hit || fetch(request))));
});
