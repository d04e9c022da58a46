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

/// The program's values from the readout it made: { program, waves, waveLength1,
/// waveLength2, beamWidth, drawing, fps }.
export function valuesOfReadout(text, program) {
    const match = /^(\S+) \u2014 wave 1: ([\d.]+) {2}wave 2: ([\d.]+) {2}beam (\d+) {2}(.+?) {2}(?:(\d+) fps|unpaced)$/.exec(text);
    if (!match) return { program: text || program, waves: false };
    return {
        program: match[1], waves: true, waveLength1: Number(match[2]), waveLength2: Number(match[3]),
        beamWidth: Number(match[4]), drawing: match[5], fps: match[6] ? Number(match[6]) : 0,
    };
}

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
