// A hidden page (another tab in front, the window minimised): the program holds, its time
// with it, and so does the sound; once the page is shown again both go on where they were.
import { lookForNewBuild } from './build.js';
import { holdSound } from './sound.js';

let shownWaiters = [];

/// Wakes whatever waits for the page to be shown (the page is shown, or the run ends).
export function wakeShownWaiters() {
    const waiting = shownWaiters;
    shownWaiters = [];
    for (const wake of waiting) wake();
}

/// Resolves after `ms`, or as soon as the page is hidden (the program then holds).
export function sleep(ms) {
    return new Promise((wake) => {
        const done = () => {
            clearTimeout(timer);
            document.removeEventListener('visibilitychange', done);
            wake();
        };
        const timer = setTimeout(done, ms);
        document.addEventListener('visibilitychange', done);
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
