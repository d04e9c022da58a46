// The run: starting the program chosen with the page's calls, its state as it goes
// (title, running, ended), the readout, what it writes, the progress of a run on virtual
// time and its Stop, and switching to the other program. One run at a time: a run starts
// only once the one before has ended and let go of everything it had.
import { addressProblem, commandLine, params, rememberProgram } from './address.js';
import { instantiateWasm, lookForNewBuild, programScript } from './build.js';
import { deliverFiles } from './downloads.js';
import { followAddress, keyApplied, keysTypedAhead, keyTyped, restartLink } from './link.js';
import {
    attach, detach, drawNow, lastSavedName, pictureChanged, showProgram, switchScaling,
    takePlacement, usePlacementRule, waitForDraw,
} from './picture.js';
import { clearKeys, nextKey } from './keys.js';
import { say } from './language.js';
import { forgetReadout, showReadout } from './readout.js';
import { recordingAtRun, recordingByButton, recordingToggled } from './recording.js';
import { playSound, restartSound } from './sound.js';
import { $, tell, tidepool } from './status.js';
import { sleep, wakeShownWaiters, wakeSleepers, whenShown } from './visibility.js';
import { noticeForPeople, words } from './words.js';

let stopRequested = false;
let nextProgram = null;
let running = false; // from the start of a run until it has ended

function setState(state, status) {
    tidepool.state = state;
    recordingAtRun(state, params.has('headless'));
    $('loading').hidden = true;
    if (state !== 'title') $('starting').hidden = true;
    $('pad').inert = state === 'ended';
    if (!tidepool.shown?.waves) showReadout();
    if (state === 'ended') {
        tidepool.exitStatus = status;
        $('ended-text').textContent = words.ended(tidepool.program);
        forgetReadout();
        // Not while another run follows at once (another program, a set-up).
        $('ended').hidden = params.has('headless') || nextProgram !== null;
        // A page opened from a link offers its run again beside a fresh title.
        $('replay').hidden = !params.has('type');
        if (!$('ended').hidden) $('again').focus({ preventScroll: true });
        $('progress').hidden = true;
        running = false;
        showProgram(null); // nothing of the run is kept
        wakeShownWaiters();
        if (nextProgram) {
            // Once the program's call has returned and its run is gone.
            const name = nextProgram;
            nextProgram = null;
            setTimeout(() => start(name));
        }
    } else {
        $('ended').hidden = true;
    }
    followAddress();
}

// What the program calls on the page (Module.page).
const pageCalls = {
    attach,
    detach,
    drawNow,
    pictureChanged,
    setState,
    /// The readout's text, and the values it was made of: whether the waves show, the wave
    /// lengths, the beam width, the drawing and the pace (0: unpaced).
    setReadout(text, values) {
        tidepool.readout = text;
        tidepool.shown = values;
        showReadout(values);
        followAddress();
    },
    switchScaling,
    placed: takePlacement,
    recordingToggled,
    nextKey,
    keyTyped,
    keyApplied,
    keysTypedAhead,
    showNotice(text, ms) {
        tell(noticeForPeople(text, { byButton: recordingByButton() }), ms);
    },
    savedName: lastSavedName,
    stopRequested() { return stopRequested; },
    waitForDraw,
    sleep,
    whenShown: () => whenShown(() => stopRequested),
    write(stream, text) { $('messages').textContent += text; },
    progress(seconds, frames) {
        tidepool.progress = { seconds, frames };
        const plain = { useGrouping: false };
        const shownSeconds = say.number(seconds, { ...plain, minimumFractionDigits: 1, maximumFractionDigits: 1 });
        const shownFrames = say.number(frames, plain);
        $('progress-text').textContent = say('progress.text', {
            seconds: params.has('seconds') ? say('progress.secondsOf', { seconds: shownSeconds, limit: params.get('seconds') })
                                           : say('progress.seconds', { seconds: shownSeconds }),
            frames: params.has('frames') ? say('progress.framesOf', { frames: shownFrames, limit: params.get('frames') }) : shownFrames,
        });
        $('progress').hidden = false;
    },
    speakerChanged(tick, divisor, atMs) {
        // runOriginMs: where run time 0 lies on the page's clock (the time hidden less).
        tidepool.tones.push({ tick, divisor, atMs, runOriginMs: performance.now() - atMs, soundsAt: null });
    },
    sound: playSound,
};

/// Starts `name` as the address asks, or `fresh`: at its title, without the keys a link typed.
export function start(name, fresh = false) {
    if (running) return;
    running = true;
    tidepool.program = name;
    tidepool.state = 'loading'; // until the program shows its title
    tidepool.readout = ''; // the run before's pace is not this one's
    tidepool.tones = [];
    tidepool.exitStatus = null;
    tidepool.progress = null;
    tidepool.shown = null;
    stopRequested = false;
    clearKeys();
    restartSound();
    $('messages').textContent = '';
    showReadout();
    restartLink(fresh);
    for (const radio of document.querySelectorAll('input[name=program]')) {
        radio.checked = radio.value === name;
    }
    const print = (text) => { $('messages').textContent += text + '\n'; };
    const problem = addressProblem(name);
    if (problem) {
        print(problem); // refused as the program refuses a command line: status 2
        setState('ended', 2);
        return;
    }
    // The options become the program's Module: its memory and its files appear on it, and
    // every file the run writes becomes a download.
    const options = {
        arguments: [name, ...commandLine(fresh ? ['type'] : [])], page: pageCalls, print, printErr: print,
        preRun: [() => deliverFiles(options.FS)],
        instantiateWasm: (imports, receive) => instantiateWasm(imports, receive, (why) => {
            print(`${name}: ${why}`);
            setState('ended', null);
        }),
    };
    showProgram(options);
    recordingAtRun('loading', params.has('headless'));
    programScript().then((create) => create(options).then(usePlacementRule, (error) => print(String(error))),
                         (error) => {
                             print(`${name}: the program could not be loaded (${error.message}, tried twice); reload the page to try again`);
                             setState('ended', null);
                         });
}

/// Ends the run going on (if any) and starts `name` once it has ended.
export function switchTo(name) {
    rememberProgram(name);
    lookForNewBuild();
    if (tidepool.state === 'ended') {
        start(name);
    } else {
        nextProgram = name;
        stopRequested = true;
        wakeSleepers();
    }
}

/// Starts the program again at its title; `replay`: with the keys the page's link typed.
export function startAgain(replay = false) {
    if (tidepool.state !== 'ended') return; // a second click of the same end
    lookForNewBuild();
    start(tidepool.program, !replay);
}

/// Ends the run as its limits would (the Stop of a run on virtual time).
export function stop() {
    stopRequested = true;
    wakeShownWaiters();
    wakeSleepers();
}
