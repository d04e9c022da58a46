// The files a run writes, handed to the person as downloads: nothing leaves the browser.
// The program writes its outputs (--gif, --wav, --screenshot, --shot-at, the recordings of
// Record and Ctrl+Shift+F5) as natively, each to a temporary file renamed into place once
// complete; here a file renamed into place becomes a download named as the file, and
// leaves the program's memory. Its bytes never stay in that memory: they gather in one
// buffer of the file's that joins its Blob whenever it fills, and the browser may keep the
// Blob on its disk, so that a long recording costs the page little. The program has no PNG encoder here: its pictures come as bitmaps
// (BMP) under their PNG's name, and become that PNG on the way.

import { say } from './language.js';
import { tell, tidepool } from './status.js';

/// How many written bytes wait in the page before they go into the file's Blob.
const FOLD_BYTES = 1 << 20;
/// How long a download's address stays valid: the browser has taken the file by then.
const KEEP_ADDRESS_MS = 60000;
/// emscripten's errno for a write the page cannot take (EIO).
const EIO = 29;

const TYPES = { gif: 'image/gif', wav: 'audio/wav', png: 'image/png' };

/// The PNG of a picture the program wrote as a bitmap, pixel for pixel.
async function pngOf(bitmapFile) {
    const bitmap = await createImageBitmap(bitmapFile, { colorSpaceConversion: 'none',
                                                        premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    canvas.getContext('2d', { alpha: false }).drawImage(bitmap, 0, 0);
    bitmap.close();
    return canvas.convertToBlob({ type: 'image/png' });
}

/// Whether a file the program wrote under a PNG's name is the bitmap it writes for one.
async function isBitmap(name, file) {
    if (!/\.png$/i.test(name)) return false;
    const start = new Uint8Array(await file.slice(0, 2).arrayBuffer());
    return start[0] === 0x42 && start[1] === 0x4d; // "BM"
}

/// Chromium keeps only about the first ten of the downloads a page starts in a burst and
/// drops the rest without a word: the files go one at a time, this far apart (a tenth of
/// a second was enough in every trial; this is twice that).
const DOWNLOAD_GAP_MS = 200;

/// The files waiting for their turn, and when the next may go.
const waiting = [];
let nextAtMs = 0;
let timer = 0;
/// The files of the burst going on (from the first that waited until none waits).
let burst = 0;
let burstSaved = 0;

function offer(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), KEEP_ADDRESS_MS);
    ++tidepool.downloads.offered;
}

function offerNext() {
    timer = 0;
    const { name, blob } = waiting.shift();
    offer(name, blob);
    nextAtMs = performance.now() + DOWNLOAD_GAP_MS;
    ++burstSaved;
    if (burst > 1) {
        // Many files at once: how far they have come, and how many came in the end.
        tell(waiting.length > 0 ? say('notice.savingBurst', { count: burst, saved: burstSaved, name })
                                : say('notice.burstSaved', { count: burst, name }), waiting.length > 0 ? 0 : 6000);
    }
    if (waiting.length === 0) {
        burst = 0;
        burstSaved = 0;
    }
    offerWhenDue();
}

function offerWhenDue() {
    if (timer || waiting.length === 0) return;
    timer = setTimeout(offerNext, Math.max(0, nextAtMs - performance.now()));
}

/// Offers `blob` to the person as the download `name`, in its turn: every file a run
/// writes arrives, however many come at once (tidepool.downloads counts them).
export function saveFile(name, blob) {
    waiting.push({ name, blob });
    ++tidepool.downloads.asked;
    ++burst;
    offerWhenDue();
}

/// The file of `node` written so far, as one Blob: the bytes that wait join its Blob.
function contentsOf(node, type) {
    const waiting = node.waiting.subarray(0, node.pending);
    node.blob = new Blob(node.blob ? [node.blob, waiting] : [waiting], { type });
    node.pending = 0;
    return node.blob;
}

/// The program's folder: what it says it saved "as /downloads/NAME" went to the downloads.
const FOLDER = '/downloads';

/// Makes the program's file system (the Module's FS) hand over every file it puts in place,
/// from the program's own folder.
export function deliverFiles(FS) {
    FS.mkdir(FOLDER);
    FS.chdir(FOLDER);
    const write = FS.write;
    FS.write = (stream, buffer, offset, length, position, canOwn) => {
        const node = stream.node;
        const readOnly = (stream.flags & 3) === 0; // O_RDONLY: the original refuses it
        if (!FS.isFile(node.mode) || !length || readOnly) {
            return write(stream, buffer, offset, length, position, canOwn);
        }
        const at = position === undefined ? stream.position : position;
        if (!node.waiting) {
            if (at !== 0 || node.usedBytes) return write(stream, buffer, offset, length, position, canOwn);
            node.waiting = new Uint8Array(FOLD_BYTES);
            node.pending = 0;
        }
        // The program writes its files from start to end; a write elsewhere cannot be kept.
        if (at !== node.usedBytes) throw new FS.ErrnoError(EIO);
        // Into the bytes that wait, which join the Blob whenever they fill up.
        for (let done = 0; done < length;) {
            const taken = Math.min(length - done, FOLD_BYTES - node.pending);
            node.waiting.set(buffer.subarray(offset + done, offset + done + taken), node.pending);
            node.pending += taken;
            done += taken;
            if (node.pending === FOLD_BYTES) contentsOf(node);
        }
        node.usedBytes += length;
        node.timestamp = Date.now();
        if (position === undefined) stream.position += length;
        return length;
    };
    const rename = FS.rename;
    FS.rename = (from, to) => {
        rename(from, to);
        const node = FS.lookupPath(to).node;
        if (!FS.isFile(node.mode)) return;
        const name = to.slice(to.lastIndexOf('/') + 1);
        const type = TYPES[name.slice(name.lastIndexOf('.') + 1).toLowerCase()] || 'application/octet-stream';
        const file = node.waiting ? contentsOf(node, type) : new Blob([FS.readFile(to)], { type });
        FS.unlink(to);
        isBitmap(name, file).then((bitmap) => (bitmap ? pngOf(file) : file))
            .then((saved) => saveFile(name, saved));
    };
}
