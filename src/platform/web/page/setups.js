// The ready-made set-ups of the Try menu: each a program and the keys typed ahead (the
// title's key first), so each is also a link the page understands
// (?program=…&type=…); their names and what to look for are in the catalogues
// (setup.<id>.name, setup.<id>.look).

const times = (key, count) => Array(count).fill(key).join(' ');

export const SET_UPS = [
    // 48.1 and 44.3 px: in step again after about 560 px, one slow swell across.
    { id: 'slow-beats', program: 'tidepool', type: `x 1 ${times('down', 12)} ${times('left', 15)}` },
    // 22.4 and 30.2 px: in step again every 87 px, seven beats across.
    { id: 'fast-beats', program: 'tidepool', type: `x 1 ${times('down', 20)} ${times('left', 19)}` },
    // 39.7 and 40.3 px, the nearest the keys bring two waves: one wave of twice the height.
    { id: 'in-step', program: 'tidepool', type: `x 1 ${times('down', 14)} ${times('left', 16)}` },
    // 18.5 and 17.1 px: groups of short waves, about three across.
    { id: 'packets', program: 'tidepool', type: `x 1 ${times('down', 22)} ${times('left', 25)}` },
    // The narrowest beams, 5 px, on the start waves.
    { id: 'narrow-beams', program: 'tidepool', type: `x 3 ${times('-', 5)}` },
    // The widest beams, 55 px.
    { id: 'wide-beams', program: 'tidepool', type: `x 3 ${times('+', 18)}` },
    // Short waves in bands 55 px wide, once in each program: tidepool2 has a white band in
    // each round of colours, and its title tune is in just intonation.
    { id: 'colours-1', program: 'tidepool', type: `x 1 ${times('down', 24)} ${times('left', 24)} ${times('+', 18)}` },
    { id: 'colours-2', program: 'tidepool2', type: `x 1 ${times('down', 24)} ${times('left', 24)} ${times('+', 18)}` },
];

/// The address of a set-up, relative to the page.
export function setUpQuery(setUp) {
    return '?' + new URLSearchParams({ program: setUp.program, type: setUp.type }).toString();
}
