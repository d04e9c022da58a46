// The Record button: it starts and stops a GIF recording of what is shown the way the
// window's chord does (Ctrl+Shift+F5 goes to the program's platform), and shows whether
// one runs as the program took the requests. The file comes as a download (downloads.js).
import { MODIFIERS } from './figures.js';
import { queueKey } from './keys.js';
import { resumeSound } from './sound.js';
import { $, tidepool } from './status.js';
import { words } from './words.js';

let recording = false;
/// Whether the request the program takes next came from the button (its notice then
/// speaks of the button, not of the chord).
let askedByButton = false;
let byButton = false;

function showRecording(on) {
    recording = on;
    $('record').setAttribute('aria-pressed', String(on));
    $('record').textContent = on ? words.recordRunning : words.recordIdle;
}

export function toggleRecording() {
    resumeSound();
    if (tidepool.state === 'title' || tidepool.state === 'running') {
        askedByButton = true;
        queueKey({ code: 'F5', key: 'F5', modifiers: MODIFIERS.shift | MODIFIERS.ctrl });
    }
}

/// The program started a recording, or stopped the one that ran.
export function recordingToggled() {
    byButton = askedByButton;
    askedByButton = false;
    showRecording(!recording);
}

/// Whether the recording toggled last was asked for by the button.
export function recordingByButton() {
    return byButton;
}

/// A run starts or ends: no recording runs then (one that ran was saved at the end); the
/// title going over to the waves keeps the one that runs. A run on virtual time takes no
/// keys, nor Record.
export function recordingAtRun(state, onVirtualTime) {
    if (state !== 'running') showRecording(false);
    $('record').disabled = onVirtualTime || state === 'ended';
}
