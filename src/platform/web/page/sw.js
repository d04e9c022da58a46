// Keeps the page's files so that it works offline after its first visit. The network
// comes first, so that a new version is taken as soon as it is there; the kept copy
// answers when the network does not.
const CACHE = 'tidepool-v1';
const FILES = ['./', 'index.html', 'page.css', 'tidepool.js', 'tidepool.wasm', 'page.js',
               'address.js', 'controls.js', 'downloads.js', 'keys.js', 'picture.js',
               'recording.js', 'run.js', 'sound.js', 'status.js', 'sound-tap.js',
               'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(fetch(request).then((response) => {
        if (response.ok) {
            const copy = response.clone();
            caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
    }).catch(() => caches.match(request, { ignoreSearch: true })
        .then((kept) => kept || caches.match('./'))));
});
