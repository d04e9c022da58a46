// What the page says of the picture: the readout with its units, shown at once, and the
// description a screen reader reads beside the picture's name, announced once the values
// have settled (a held key changes them many times a second: one announcement, for the
// last).
import { describePicture, readoutText } from './describe.js';
import { say } from './language.js';
import { $ } from './status.js';

/// How long the values must stay the same before the description is announced: longer
/// than a held key's wait before its first repeat, so that holding a key announces once.
const SETTLE_MS = 1000;

let settleTimer = 0;
let announced = '';

function announce(text) {
    if (text === announced) return;
    announced = text;
    $('description').textContent = text;
}

/// The program's values changed: the readout shows them now, the description once they
/// have held for SETTLE_MS.
export function showValues(values) {
    const readout = readoutText(values, say);
    $('readout').textContent = readout;
    $('view').setAttribute('aria-label', values.waves ? say('picture.name', { program: values.program, readout })
                                                      : say('picture.name.title', { program: values.program }));
    clearTimeout(settleTimer);
    const text = describePicture(values, say);
    settleTimer = setTimeout(() => announce(text), SETTLE_MS);
}

/// The program ended or another begins: nothing waits to be announced.
export function forgetValues() {
    clearTimeout(settleTimer);
    settleTimer = 0;
}
