// Keeps one build of the page so that it works offline after its first visit: the build's
// own files, under the addresses that carry its version, in a cache named for it. A new
// build's worker keeps its own files and drops the old build's. The page's address itself
// comes from the network first (so that a reload takes the new build as soon as it is
// there); the kept page answers when the network does not. Nothing else is kept: a run's
// address (?headless&type=…) is the same page. A file is kept only when its size and its
// SHA-256 digest are those the build's version.json gives it: a file the server had only
// half, or another build's, is never kept as this build's.
const VERSION = '@VERSION@';
const CACHE = 'tidepool-' + VERSION;
const FILES = ['@KEPT_FILES@'];

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        // Straight from the server, past any cache of the browser's; and only while the
        // server still has this build, so that no file of another build is kept as its.
        const found = await fetch('version.json', { cache: 'no-store' }).then((r) => r.json());
        if (found.version !== VERSION) throw new Error('the server has another build now');
        const checked = await Promise.all(FILES.map(async (file) => {
            const response = await fetch(new Request(file, { cache: 'reload' }));
            const bytes = await response.clone().arrayBuffer();
            const name = file === './' ? 'index.html' : file.replace(/\?.*$/, '');
            const listed = found.files?.[name];
            const digest = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
                                      (byte) => byte.toString(16).padStart(2, '0')).join('');
            if (!response.ok || !listed || bytes.byteLength !== listed.size || digest !== listed.sha256) {
                throw new Error(`${name} is not this build's (${bytes.byteLength} bytes)`);
            }
            return [file, response];
        }));
        // All or nothing, as the files were checked.
        const cache = await caches.open(CACHE);
        await Promise.all(checked.map(([file, response]) => cache.put(file, response)));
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
