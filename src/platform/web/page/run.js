// The run: starting the program chosen with the page's calls, its state as it goes
// (title, running, ended), the readout, and switching to the other program.
import { commandLine, params, rememberProgram } from './address.js';
import { attach, drawNow, showProgram, waitForDraw } from './picture.js';
import { deliverFiles } from './downloads.js';
import { clearKeys, nextKey } from './keys.js';
import { recordingAtRun, recordingToggled } from './recording.js';
import { playSound, restartSound } from './sound.js';
import { $, tidepool } from './status.js';

let stopRequested = false;
let nextProgram = null;

function setState(state, status) {
    tidepool.state = state;
    recordingAtRun(state, params.has('headless'));
    if (state === 'ended') {
        tidepool.exitStatus = status;
        $('ended-text').textContent = tidepool.program + ' has ended.';
        $('ended').hidden = params.has('headless');
        if (nextProgram) {
            const name = nextProgram;
            nextProgram = null;
            start(name);
        }
    } else {
        $('ended').hidden = true;
    }
}

// What the program calls on the page (Module.page).
const pageCalls = {
    attach,
    drawNow,
    setState,
    setReadout(text) {
        tidepool.readout = text;
        $('readout').textContent = text;
    },
    recordingToggled,
    nextKey,
    stopRequested() { return stopRequested; },
    waitForDraw,
    speakerChanged(tick, divisor, atMs) {
        tidepool.tones.push({ tick, divisor, atMs, soundsAt: null });
    },
    sound: playSound,
};

export function start(name) {
    tidepool.program = name;
    tidepool.state = 'loading'; // until the program shows its title
    tidepool.tones = [];
    tidepool.exitStatus = null;
    stopRequested = false;
    clearKeys();
    restartSound();
    $('messages').textContent = '';
    $('readout').textContent = '';
    for (const radio of document.querySelectorAll('input[name=program]')) {
        radio.checked = radio.value === name;
    }
    const print = (text) => { $('messages').textContent += text + '\n'; };
    // The options become the program's Module: its memory and its files appear on it, and
    // every file the run writes becomes a download.
    const options = {
        arguments: [name, ...commandLine()], page: pageCalls, print, printErr: print,
        preRun: [() => deliverFiles(options.FS)],
    };
    showProgram(options);
    recordingAtRun('loading', params.has('headless'));
    createTidepool(options).catch((error) => print(String(error)));
}

/// Ends the run going on (if any) and starts `name` once it has ended.
export function switchTo(name) {
    rememberProgram(name);
    if (tidepool.state === 'ended') {
        start(name);
    } else {
        nextProgram = name;
        stopRequested = true;
    }
}

export function startAgain() {
    start(tidepool.program);
}
