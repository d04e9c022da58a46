// A small static web server for the page's folder, on 127.0.0.1 only.
//   node tests/web/serve.mjs DIR [PORT]   serves DIR and prints its address
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

/// Serves `dir`; resolves to { url, close(), serveFrom(dir, caching) }, where serveFrom
/// puts another folder in its place (a new build deployed) and, with caching
/// 'last-modified', sends only Last-Modified as many plain servers do, so that browsers
/// keep files by their own guess. `port` 0 takes a free one.
export function serve(dir, port = 0) {
    let root = resolve(dir);
    let caching = 'no-cache';
    /// When the folder was put in place, in whole seconds (as Last-Modified has them): a
    /// deploy writes its files then.
    let deployedS = Math.floor(Date.now() / 1000);
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
        if (!file.startsWith(root)) {
            response.writeHead(403).end();
            return;
        }
        try {
            const body = await readFile(file);
            const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream' };
            if (caching === 'no-cache') {
                headers['Cache-Control'] = 'no-cache';
            } else {
                const modified = new Date(deployedS * 1000);
                headers['Last-Modified'] = modified.toUTCString();
                const since = request.headers['if-modified-since'];
                if (since && new Date(since) >= modified) {
                    response.writeHead(304, headers).end();
                    return;
                }
            }
            response.writeHead(200, headers);
            response.end(body);
        } catch {
            response.writeHead(404).end('not found');
        }
    });
    return new Promise((done) => {
        server.listen(port, '127.0.0.1', () => {
            done({
                url: `http://127.0.0.1:${server.address().port}/`,
                close: () => new Promise((closed) => server.close(closed)),
                serveFrom: (next, how = caching) => {
                    root = resolve(next);
                    caching = how;
                    deployedS = Math.max(deployedS + 1, Math.floor(Date.now() / 1000));
                },
                server,
            });
        });
    });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [dir = '.', port = '8000'] = process.argv.slice(2);
    const { url } = await serve(dir, Number(port));
    console.log(`tidepool's page is at ${url} (Ctrl+C stops the server)`);
}
