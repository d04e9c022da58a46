// The keys the program reads: the browser's key events and the on-screen pad, queued for
// the program as a key, its code and the modifiers held (the program's key table makes PC
// keys of them), and which keys stay the page's (Tab, a control's own keys, Alt+Enter).
import { params } from './address.js';
import { MODIFIERS } from './figures.js';
import { toggleFullscreen } from './picture.js';
import { resumeSound } from './sound.js';
import { $, tidepool } from './status.js';
import { wakeSleepers } from './visibility.js';

/// The typematic of a held pad key: the first repeat after this, then one every
/// REPEAT_MS, as a PC keyboard's defaults.
const REPEAT_DELAY_MS = 500;
const REPEAT_MS = 100;
/// A finger on a pad key presses it once it is lifted, or once it has stayed this long
/// without the browser taking the touch for a scroll: a swipe over the pad scrolls.
const TOUCH_SETTLE_MS = 120;

/// Each pad key by its name as --type spells it: the browser key it stands for, and
/// whether holding it repeats.
const PAD_KEYS = {
    '0': { code: 'Digit0', key: '0' },
    '1': { code: 'Digit1', key: '1' },
    '2': { code: 'Digit2', key: '2' },
    '3': { code: 'Digit3', key: '3' },
    up: { code: 'ArrowUp', key: 'ArrowUp', repeats: true },
    down: { code: 'ArrowDown', key: 'ArrowDown', repeats: true },
    left: { code: 'ArrowLeft', key: 'ArrowLeft', repeats: true },
    right: { code: 'ArrowRight', key: 'ArrowRight', repeats: true },
    '+': { code: 'NumpadAdd', key: '+', repeats: true },
    '-': { code: 'Minus', key: '-', repeats: true },
    enter: { code: 'Enter', key: 'Enter' },
    space: { code: 'Space', key: ' ' },
    pause: { code: 'Pause', key: 'Pause' },
};

const keys = [];

function modifiers(event) {
    const state = (name) => event.getModifierState && event.getModifierState(name);
    return (event.shiftKey ? MODIFIERS.shift : 0) | (event.ctrlKey ? MODIFIERS.ctrl : 0) |
           (event.altKey ? MODIFIERS.alt : 0) | (state('AltGraph') ? MODIFIERS.altGraph : 0) |
           (state('NumLock') ? MODIFIERS.numLock : 0) | (event.metaKey ? MODIFIERS.meta : 0);
}

/// Keys a control of the page uses itself; every other key goes on to the program.
function controlTakes(target, event) {
    if (!(target instanceof HTMLElement) || target === $('view')) return false;
    const tag = target.tagName;
    if (tag === 'SELECT') return true;
    if (tag === 'INPUT' && target.type === 'range') {
        return ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp',
                'PageDown'].includes(event.key);
    }
    if (tag === 'INPUT' && target.type === 'radio') {
        return ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' '].includes(event.key);
    }
    if (tag === 'BUTTON') return event.key === 'Enter' || event.key === ' ';
    return false;
}

/// Whether the picture is in view: in a lesson's frame scrolled out of sight the keys are
/// the lesson's (its arrows, PageDown and Space scroll it), not held for the program.
let inView = true;

/// A key or a tap the program takes on its title: the page shows at once that it was taken.
function showTaken() {
    if (tidepool.state === 'title') $('starting').hidden = false;
}

function onKeyDown(event) {
    resumeSound();
    if (event.metaKey) return; // the system's own shortcuts
    if (event.key === 'Tab') return; // the page's: it moves through the controls
    if (event.target instanceof Element && event.target.closest('dialog')) return; // the dialog's
    if (!inView) return;
    if (event.key === 'Enter' && event.altKey) {
        event.preventDefault();
        toggleFullscreen();
        return;
    }
    const target = event.target;
    if (event.key === 'Escape' && target instanceof HTMLElement && target !== $('view') &&
        target !== document.body) {
        // A control gives the keys back to the picture.
        event.preventDefault();
        $('view').focus({ preventScroll: true });
        return;
    }
    if (controlTakes(target, event)) return;
    if (tidepool.state === 'ended' || params.has('headless')) {
        return; // no program reads them (a run on virtual time takes its keys from --type)
    }
    event.preventDefault();
    if (!event.ctrlKey && !event.altKey) showTaken();
    queueKey({ code: event.code, key: event.key, modifiers: modifiers(event) });
}

/// A pad key by its --type name, as if it were typed on the keyboard.
function pressPadKey(name) {
    if (tidepool.state === 'ended' || params.has('headless')) return;
    showTaken();
    const press = PAD_KEYS[name];
    queueKey({ code: press.code, key: press.key, modifiers: 0 });
}

/// Queues a key press for the program (from the keyboard, the pad or the page's own
/// buttons), and wakes the program to take it at once.
export function queueKey(press) {
    keys.push(press);
    wakeSleepers();
}

/// The next key for the program, or null.
export function nextKey() {
    return keys.shift() || null;
}

/// Drops the keys a run left unread.
export function clearKeys() {
    keys.length = 0;
}

let repeatTimer = 0;
/// The press a finger has yet to make: done once the finger is lifted or has settled.
let pendingPress = null;

function stopRepeat() {
    clearTimeout(repeatTimer);
    repeatTimer = 0;
    if (pendingPress) pendingPress.cancel();
}

function wirePad() {
    for (const button of $('pad').querySelectorAll('button[data-key]')) {
        const name = button.dataset.key;
        button.addEventListener('pointerdown', (event) => {
            if (event.button !== 0) return;
            event.preventDefault(); // the focus stays where the keys go
            resumeSound();
            stopRepeat();
            const repeat = () => {
                if (!PAD_KEYS[name].repeats) return;
                const again = () => {
                    pressPadKey(name);
                    repeatTimer = setTimeout(again, REPEAT_MS);
                };
                repeatTimer = setTimeout(again, REPEAT_DELAY_MS);
            };
            if (event.pointerType !== 'touch') {
                pressPadKey(name);
                repeat();
                return;
            }
            // A finger: pressed when lifted or settled; a scroll (pointercancel) drops it.
            const timer = setTimeout(() => press.now(), TOUCH_SETTLE_MS);
            const press = {
                now() {
                    clearTimeout(timer);
                    pendingPress = null;
                    pressPadKey(name);
                },
                cancel() {
                    clearTimeout(timer);
                    pendingPress = null;
                },
            };
            pendingPress = press;
            repeat();
        });
        button.addEventListener('pointerup', () => {
            if (pendingPress) pendingPress.now();
        });
        // The keyboard's Enter or Space on the button: a click with no pointer.
        button.addEventListener('click', (event) => {
            if (event.detail === 0) pressPadKey(name);
        });
        button.addEventListener('contextmenu', (event) => event.preventDefault());
    }
    for (const type of ['pointerup', 'pointercancel', 'blur']) window.addEventListener(type, stopRepeat);
    document.addEventListener('visibilitychange', stopRepeat);
    $('pad').addEventListener('pointerout', (event) => {
        if (event.target instanceof HTMLButtonElement) stopRepeat();
    });
    // On the title screen a tap on the picture is the key that ends it: a tap, not a
    // swipe that begins on it (the browser makes no click of a swipe).
    $('view').addEventListener('click', () => {
        if (tidepool.state !== 'title' || params.has('headless')) return;
        showTaken();
        queueKey({ code: 'Enter', key: 'Enter', modifiers: 0 });
    });
    // Watched only in a frame: an observer costs the page's every frame some work.
    if (params.has('embed')) {
        new IntersectionObserver((seen) => {
            inView = seen[seen.length - 1].isIntersecting;
        }).observe($('view'));
    }
}

export function listenForKeys() {
    window.addEventListener('keydown', onKeyDown, true);
    // A button clicked with a pointer gives the keys back to the picture at once (one
    // reached by the keyboard keeps them, for Enter and Space).
    document.addEventListener('click', (event) => {
        if (event.detail > 0 && event.target instanceof Element && event.target.closest('button')) {
            $('view').focus({ preventScroll: true });
        }
    });
    wirePad();
}
