// Keeps the site's files in the browser after the first visit; the page
// then loads from them, with a network or without. Each build has its own
// version, whose files replace the last one's all at once.
'use strict';

const VERSION = '@SITE_VERSION@';
const FILES = [@SITE_FILES@];
// A site of its own per scope: two copies of the game on one host keep
// their files apart.
const PREFIX = `giroscopio ${self.registration.scope} `;
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Confirmed by the server, never an older build's copy from the HTTP cache.
    await cache.addAll(FILES.map((file) => new Request(file, {cache: 'no-cache'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The page is kept once, as the folder's own address.
  const url = new URL(event.request.url);
  const kept = url.pathname.endsWith('/index.html') ? new URL('./', url) : event.request;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(kept, {ignoreSearch: true})) ?? fetch(event.request);
  })());
});
