// The readout under the picture, for the eye and for the ear: its parts with their units
// at once on the screen, wrapping between parts; the title's hint before the waves; and
// for a screen reader the settled value alone, in the live region and the picture's
// name, so that a key held down is not read out at every step.
import { $, tidepool } from './status.js';
import { words } from './words.js';

/// How long the readout stays the same before it is said.
const SETTLE_MS = 700;

let settleTimer = 0;

function showParts(parts) {
    const readout = $('readout');
    readout.replaceChildren(...parts.map((part) => {
        const span = document.createElement('span');
        span.textContent = part;
        if (part.endsWith(' \u2014')) span.className = 'program';
        return span;
    }));
}

function say(text, waves) {
    $('readout-said').textContent = text;
    $('view').setAttribute('aria-label', words.pictureName(text, tidepool.program, waves));
}

/// The program's readout `text`, and whether the `waves` show (before them its text is
/// empty or the program's alone, and the title's hint shows).
export function showReadout(text, waves = false) {
    clearTimeout(settleTimer);
    if (!waves) {
        showParts([tidepool.state === 'title' ? words.titleHint() : '']);
        $('readout').classList.add('hint');
        say(text, false);
        return;
    }
    $('readout').classList.remove('hint');
    showParts(words.readoutParts(text));
    settleTimer = setTimeout(() => say(text, true), SETTLE_MS);
}
