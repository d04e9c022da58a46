// A hidden page (another tab in front, the window minimised): the program holds, its time
// with it, and so do the sound and the notice's time; once the page is shown again they go
// on where they were.
import { lookForNewBuild } from './build.js';
import { atNextFrame } from './picture.js';
import { holdSound } from './sound.js';
import { holdNotice } from './status.js';

let shownWaiters = [];

/// Wakes whatever waits for the page to be shown (the page is shown, or the run ends).
export function wakeShownWaiters() {
    const waiting = shownWaiters;
    shownWaiters = [];
    for (const wake of waiting) wake();
}

let sleepers = new Set();

/// Ends every wait of the program's at once: a key, a request to stop, the page hidden.
export function wakeSleepers() {
    const waking = sleepers;
    sleepers = new Set();
    for (const wake of waking) wake();
}

/// Resolves after `ms`, or with `byFrame` at the next animation frame instead (with no
/// timer, which costs more than the frame itself: a page the browser does not draw, such
/// as a frame scrolled out of sight, holds the program until it draws again); or as soon
/// as the page is hidden (the program then holds) or wakeSleepers() is called.
export function sleep(ms, byFrame = false) {
    return new Promise((wake) => {
        let timer = null;
        let done = false;
        const end = () => {
            if (done) return;
            done = true;
            clearTimeout(timer);
            sleepers.delete(end);
            wake();
        };
        if (byFrame) atNextFrame(end);
        else timer = setTimeout(end, ms);
        sleepers.add(end);
    });
}

/// Resolves once the page is shown again, or `stopped()` holds.
export function whenShown(stopped) {
    if (!document.hidden || stopped()) return Promise.resolve();
    return new Promise((wake) => shownWaiters.push(wake));
}

export function followVisibility() {
    document.addEventListener('visibilitychange', () => {
        wakeSleepers(); // hidden, the program holds; shown, it goes on
        holdSound(document.hidden);
        holdNotice(document.hidden);
        if (!document.hidden) {
            wakeShownWaiters();
            lookForNewBuild();
        }
    });
}
