// Keeps one build of the page so that it works offline after its first visit: the build's
// own files, under the addresses that carry its version, in a cache named for it. A new
// build's worker keeps its own files and drops the old build's. The page's address itself
// comes from the network first (so that a reload takes the new build as soon as it is
// there); the kept page answers when the network does not. Nothing else is kept: a run's
// address (?headless&type=…) is the same page.
const VERSION = '@VERSION@';
const CACHE = 'tidepool-' + VERSION;
const FILES = ['@KEPT_FILES@'];

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        // Straight from the server, past any cache of the browser's; and only while the
        // server still has this build, so that no file of another build is kept as its.
        const found = await fetch('version.json', { cache: 'no-store' }).then((r) => r.json());
        if (found.version !== VERSION) throw new Error('the server has another build now');
        const cache = await caches.open(CACHE);
        await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((n) => n.startsWith('tidepool-') && n !== CACHE)
            .map((n) => caches.delete(n))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== self.location.origin) return;
    if (request.mode === 'navigate') {
        event.respondWith(fetch(request, { cache: 'no-cache' })
            .catch(() => caches.match('./', { cacheName: CACHE })));
        return;
    }
    if (url.pathname.endsWith('/version.json')) return; // always the server's answer
    event.respondWith(caches.match(request, { cacheName: CACHE })
        .then((kept) => kept || fetch(request)));
});
