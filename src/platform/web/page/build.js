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

/// Emscripten's instantiateWasm: the program's instance made from the compiled program.
export function instantiateWasm(imports, receive) {
    if (!compiled) {
        const address = versioned('tidepool.wasm');
        // A server that does not call it application/wasm gets it compiled all the same.
        compiled = WebAssembly.compileStreaming(fetch(address)).catch(() =>
            fetch(address).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
        compiled.catch(() => { compiled = null; });
    }
    compiled.then((wasm) => WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm)))
        .catch((error) => { $('messages').textContent += String(error) + '\n'; });
    return {};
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
