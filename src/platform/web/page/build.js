// The page's build: the version every file of it carries, its program compiled once for
// the page's life (every run starts from it, so that a new build on the server never
// mixes with this page's own files), and the look for a newer build on the server, which
// is offered as a reload.
import { $, tidepool } from './status.js';

export const VERSION = document.querySelector('meta[name=tidepool-version]').content;
tidepool.version = VERSION;

/// The address of one of this build's files.
export const versioned = (file) => file + '?v=' + VERSION;

let compiled = null;

/// How long the page waits before it asks for the program a second time: a server being
/// given a new build may have had it only half.
const RETRY_MS = 2000;

function compile(address, cache) {
    // A server that does not call it application/wasm gets it compiled all the same.
    return WebAssembly.compileStreaming(fetch(address, { cache })).catch(() =>
        fetch(address, { cache }).then((response) => {
            if (!response.ok) throw new Error(`the server answered ${response.status}`);
            return response.arrayBuffer();
        }).then((bytes) => WebAssembly.compile(bytes)));
}

/// Emscripten's instantiateWasm: the program's instance made from the compiled program.
/// A program that cannot be had or compiled is asked for once more; when that fails too,
/// `failed` is told why, in a line a person reads.
export function instantiateWasm(imports, receive, failed) {
    if (!compiled) {
        const address = versioned('tidepool.wasm');
        compiled = compile(address, 'default').catch(() => {
            ++tidepool.loadRetries;
            return new Promise((again) => { setTimeout(again, RETRY_MS); })
                .then(() => compile(address, 'reload'));
        });
        compiled.catch(() => { compiled = null; });
    }
    compiled.then((wasm) => WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm)),
                  (error) => failed(`the program could not be loaded (tidepool.wasm, tried twice: ${error.message ?? error}); reload the page to try again`))
        .catch((error) => failed(`the program could not be started: ${error.message ?? error}`));
    return {};
}

/// The program's script (tidepool.js, which the page loads with it), asked for once more
/// when the page's copy did not come or held no program.
export function programScript() {
    if (typeof window.createTidepool === 'function') return Promise.resolve(window.createTidepool);
    ++tidepool.loadRetries;
    return new Promise((resolve, reject) => {
        setTimeout(() => {
            const script = document.createElement('script');
            script.src = versioned('tidepool.js') + '&again';
            script.onload = () => (typeof window.createTidepool === 'function'
                ? resolve(window.createTidepool) : reject(new Error('tidepool.js holds no program')));
            script.onerror = () => reject(new Error('tidepool.js could not be had'));
            document.head.append(script);
        }, RETRY_MS);
    });
}

/// Asks the server which build it has now; another than this page's is offered as a
/// reload, and this page's runs go on with its own meanwhile.
export function lookForNewBuild() {
    if (location.protocol === 'file:' || tidepool.newVersion) return;
    fetch('version.json', { cache: 'no-store' }).then((response) => response.json()).then((found) => {
        if (found.version && found.version !== VERSION) {
            tidepool.newVersion = true;
            $('new-version').hidden = false;
        }
    }).catch(() => {});
}
