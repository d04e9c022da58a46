// The keys the program reads: the browser's key events, queued for the program as the
// key, its code and the modifiers held; Alt+Enter stays the page's (fullscreen).
import { toggleFullscreen } from './picture.js';
import { resumeSound } from './sound.js';
import { tidepool } from './status.js';
import { wakeSleepers } from './visibility.js';

const keys = [];

function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0) |
           (event.getModifierState && event.getModifierState('NumLock') ? 16 : 0) |
           (event.metaKey ? 32 : 0);
}

function onKeyDown(event) {
    resumeSound();
    if (event.target && event.target.id === 'volume') return;
    if (event.metaKey) return; // the system's own shortcuts
    if (event.key === 'Enter' && event.altKey) {
        event.preventDefault();
        toggleFullscreen();
        return;
    }
    if (tidepool.state === 'ended') {
        return;
    }
    event.preventDefault();
    keys.push({ code: event.code, key: event.key, modifiers: modifiers(event) });
    wakeSleepers(); // the program takes it at once
}

/// The next key for the program, or null.
export function nextKey() {
    return keys.shift() || null;
}

/// Drops the keys a run left unread.
export function clearKeys() {
    keys.length = 0;
}

export function listenForKeys() {
    window.addEventListener('keydown', onKeyDown, true);
}
