// The files a run writes, handed to the person as downloads: nothing leaves the browser.
// The program writes its outputs (--gif, --wav, the recordings of Record and Ctrl+Shift+F5)
// exactly as natively, each to a temporary file renamed into place once complete; here a
// file renamed into place becomes a download named as the file, and leaves the program's
// memory. Its bytes never stay in that memory: each write goes into a Blob as it comes,
// which the browser may keep on its disk, so that a long recording costs the page little.

/// How many written bytes wait in the page before they go into the file's Blob.
const FOLD_BYTES = 1 << 20;
/// How long a download's address stays valid: the browser has taken the file by then.
const KEEP_ADDRESS_MS = 60000;
/// emscripten's errno for a write the page cannot take (EIO).
const EIO = 29;

const TYPES = { gif: 'image/gif', wav: 'audio/wav', png: 'image/png' };

/// Offers `blob` to the person as the download `name`.
export function saveFile(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), KEEP_ADDRESS_MS);
}

/// The file of `node` written so far, as one Blob.
function contentsOf(node, type) {
    return new Blob(node.blob ? [node.blob, ...node.parts] : node.parts, { type });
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
        if (!node.parts) {
            if (at !== 0 || node.usedBytes) return write(stream, buffer, offset, length, position, canOwn);
            node.parts = [];
            node.pending = 0;
        }
        // The program writes its files from start to end; a write elsewhere cannot be kept.
        if (at !== node.usedBytes) throw new FS.ErrnoError(EIO);
        node.parts.push(buffer.slice(offset, offset + length));
        node.pending += length;
        node.usedBytes += length;
        node.timestamp = Date.now();
        if (node.pending >= FOLD_BYTES) {
            node.blob = contentsOf(node);
            node.parts = [];
            node.pending = 0;
        }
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
        const file = node.parts ? contentsOf(node, type) : new Blob([FS.readFile(to)], { type });
        FS.unlink(to);
        saveFile(name, file);
    };
}
