// A hidden page (another tab in front, the window minimised): the program holds, its time
// with it, and so does the sound; once the page is shown again both go on where they were.
import { lookForNewBuild } from './build.js';
import { nextFrame } from './picture.js';
import { holdSound } from './sound.js';

let shownWaiters = [];

/// Wakes whatever waits for the page to be shown (the page is shown, or the run ends).
export function wakeShownWaiters() {
    const waiting = shownWaiters;
    shownWaiters = [];
    for (const wake of waiting) wake();
}

/// How long a wait for the next animation frame lasts when none comes (a page the
/// browser draws seldom, such as a frame scrolled out of sight).
const NO_FRAME_MS = 100;
let sleepers = new Set();

/// Ends every wait of the program's at once: a key, a request to stop.
export function wakeSleepers() {
    const waking = sleepers;
    sleepers = new Set();
    for (const wake of waking) wake();
}

/// Resolves after `ms`, or with `byFrame` at the next animation frame instead; or as soon
/// as the page is hidden (the program then holds) or wakeSleepers() is called.
export function sleep(ms, byFrame = false) {
    return new Promise((wake) => {
        let timer = null;
        let done = false;
        const end = () => {
            if (done) return;
            done = true;
            clearTimeout(timer);
            document.removeEventListener('visibilitychange', end);
            sleepers.delete(end);
            wake();
        };
        timer = setTimeout(end, byFrame ? Math.max(ms, NO_FRAME_MS) : ms);
        document.addEventListener('visibilitychange', end);
        sleepers.add(end);
        if (byFrame) nextFrame().then(end);
    });
}

/// Resolves once the page is shown again, or `stopped()` holds.
export function whenShown(stopped) {
    if (!document.hidden || stopped()) return Promise.resolve();
    return new Promise((wake) => shownWaiters.push(wake));
}

export function followVisibility() {
    document.addEventListener('visibilitychange', () => {
        holdSound(document.hidden);
        if (!document.hidden) {
            wakeShownWaiters();
            lookForNewBuild();
        }
    });
}
