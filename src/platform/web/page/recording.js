// The Record button: it starts and stops a GIF recording of what is shown the way the
// window's chord does (Ctrl+Shift+F5 goes to the program's platform), and shows whether
// one runs as the program took the requests. The file comes as a download (downloads.js).
import { MODIFIERS } from './figures.js';
import { queueKey } from './keys.js';
import { say } from './language.js';
import { resumeSound } from './sound.js';
import { $, tidepool } from './status.js';

let recording = false;

function showRecording(on) {
    recording = on;
    $('record').setAttribute('aria-pressed', String(on));
    $('record').textContent = say(on ? 'controls.record.stop' : 'controls.record');
}

export function toggleRecording() {
    resumeSound();
    if (tidepool.state === 'title' || tidepool.state === 'running') {
        queueKey({ code: 'F5', key: 'F5', modifiers: MODIFIERS.shift | MODIFIERS.ctrl });
    }
}

/// The program started a recording, or stopped the one that ran.
export function recordingToggled() {
    showRecording(!recording);
}

/// A run starts or ends: no recording runs then (one that ran was saved at the end). A run
/// on virtual time takes no keys, nor Record.
export function recordingAtRun(state, onVirtualTime) {
    showRecording(false);
    $('record').disabled = onVirtualTime || state === 'ended';
}
