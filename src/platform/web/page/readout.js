// The readout under the picture, for the eye and for the ear: its parts with their units
// at once on the screen, wrapping between parts; the title's hint before the waves; and
// for a screen reader the picture described in words (describe.js) beside its name, said
// in the live region once the values have settled, so that a key held down is said once,
// for where it stopped.
import { describePicture, readoutParts } from './describe.js';
import { say } from './language.js';
import { $, tidepool } from './status.js';
import { words } from './words.js';

/// How long the values stay the same before they are said: longer than a held key's wait
/// before its first repeat (half a second on the pad, up to a second on keyboards), so that
/// holding a key is said once.
const SETTLE_MS = 1000;

let settleTimer = 0;

function showParts(parts) {
    const readout = $('readout');
    readout.replaceChildren(...parts.map((part, i) => {
        const span = document.createElement('span');
        span.textContent = part;
        if (i === 0 && part.endsWith(' \u2014')) span.className = 'program';
        return span;
    }));
}

function tellScreenReaders(values, parts) {
    $('readout-said').textContent = describePicture(values, say);
    $('view').setAttribute('aria-label', words.pictureName(values.program, parts));
}

/// The program's `values` as it made its readout (tidepool.shown, with the program's
/// name); none, or none of the waves, before them: the title's hint shows then.
export function showReadout(values = null) {
    clearTimeout(settleTimer);
    const shown = { program: tidepool.program, waves: false, ...values };
    if (!shown.waves) {
        showParts([tidepool.state === 'title' ? words.titleHint() : '']);
        $('readout').classList.add('hint');
        tellScreenReaders(shown, null);
        return;
    }
    $('readout').classList.remove('hint');
    const parts = readoutParts(shown, say);
    showParts([shown.program + ' \u2014', ...parts]);
    settleTimer = setTimeout(() => tellScreenReaders(shown, parts), SETTLE_MS);
}

/// The run ended or another begins: nothing waits to be said.
export function forgetReadout() {
    clearTimeout(settleTimer);
}
