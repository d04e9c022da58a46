// What the page tells scripts (and tests) about itself, window.tidepool, the lookup of the
// page's elements that every part of the page uses, and the status line where the notices
// (the program's and the page's own) show.

export const $ = (id) => document.getElementById(id);

let statusTimer = 0; // set only while a notice shows for a time
let clearsAtMs = 0;
/// What is left of the notice's time while the page is hidden.
let heldMs = 0;

function clearStatusIn(ms) {
    clearsAtMs = performance.now() + ms;
    statusTimer = setTimeout(() => {
        statusTimer = 0;
        $('status').textContent = '';
    }, ms);
}

/// Shows `text` in the status line for `ms` milliseconds, or until the next notice when
/// `ms` is 0; an empty text clears the line. The time runs only while the page is shown,
/// as the program's does, so that a notice is there to be read when the page comes back.
export function tell(text, ms = 3000) {
    $('status').textContent = text;
    clearTimeout(statusTimer);
    statusTimer = 0;
    heldMs = 0;
    if (text === '' || ms <= 0) return;
    if (document.hidden) heldMs = ms;
    else clearStatusIn(ms);
}

/// The page is hidden or shown again: the notice's time holds meanwhile.
export function holdNotice(hidden) {
    if (hidden && statusTimer) {
        clearTimeout(statusTimer);
        statusTimer = 0;
        heldMs = Math.max(clearsAtMs - performance.now(), 1);
    } else if (!hidden && heldMs > 0) {
        clearStatusIn(heldMs);
        heldMs = 0;
    }
}

export const tidepool = {
    state: 'loading',
    program: '',
    exitStatus: null,
    readout: '',
    /// The values the readout was made of (Module.page.setReadout), null before the first.
    shown: null,
    /// performance.now() at the first drawn title frame, and at the page's start.
    firstTitleFrameMs: null,
    framesDrawn: 0,
    /// Pictures the program showed (each drawn, unless one came before the last was).
    picturesShown: 0,
    /// Every change of the speaker's drive: tick, divisor, when the program made it
    /// (ms of run time) and when it sounds on the audio clock (s, null when unheard).
    tones: [],
    /// Where run time 0 lies on the audio clock, once the sound has begun.
    soundAnchor: null,
    /// Sound blocks that had to be moved later because they came too late.
    lateBlocks: 0,
    /// The furthest the audio clock wandered from the page's clock, in ms.
    soundWanderMs: 0,
    /// With ?soundtap: what reached the end of the audio graph.
    tapped: [],
    audioState: 'none',
    /// The build the page belongs to, and whether the server has another now (looked for
    /// when a run starts again and when the page is shown again).
    version: '',
    newVersion: false,
    /// How far a run on virtual time has come: { seconds, frames }.
    progress: null,
    /// How often the program had to be asked for again (it could not be had or compiled).
    loadRetries: 0,
    /// The files handed to the person: asked for, and offered as downloads so far (they go
    /// one at a time).
    downloads: { asked: 0, offered: 0 },
};
window.tidepool = tidepool;
