// The page's own words, in one place (but for the fixed texts of index.html): what it says to a person around the program (the
// program's own screen and notices are the program's). Each text is a string or a
// function of what it names, so that the page can be said in another language here alone.

/// Whether the main pointer is a finger: the words then speak of taps, not keys.
export const byTouch = () => matchMedia('(pointer: coarse)').matches;

export const words = {
    loading: 'Loading tidepool\u2026',
    starting: 'Starting\u2026',
    titleHint: () => (byTouch() ? 'Tap the picture to start' : 'Press a key or click the picture to start'),
    recordingByButton: 'Recording\u2026 press Record again to stop',
    downloaded: (name) => `${name} downloaded`,
    ended: (program) => `${program} has ended.`,
    startAgain: 'Start again',
    replayLink: 'Replay the link',
    recordIdle: 'Record',
    recordRunning: 'Stop recording',
    fullscreen: 'Fullscreen',
    mute: 'Mute',
    unmute: 'Unmute',
    exitFullscreen: 'Exit fullscreen',
    fullscreenRefused: 'This frame does not allow fullscreen: open the page on its own for it',
    linkCopied: 'Link copied',
    copyByHand: 'Copy this link:',
    close: 'Close',
    switchAsk: (program) => `End this run and start ${program}?`,
    switchYes: (program) => `Start ${program}`,
    switchNo: 'Keep running',
    /// The readout's parts with their units, for the eye: "wave 1: 150.9 px".
    readoutParts: (text) => {
        const [program, values] = text.split(' \u2014 ');
        if (values === undefined) return [text];
        const parts = values.split(/ {2}/).map((part) => part.replace(/^(wave \d: [\d.]+)$/, '$1 px'));
        return [program + ' \u2014', ...parts];
    },
    /// The picture's accessible name from the readout, its text read with a pause where
    /// the readout has a gap (before the waves: the title screen's).
    pictureName: (text, program, waves) => (waves
        ? 'The picture of ' + text.replace(' \u2014 ', ': ').replace(/ {2}/g, ', ')
        : 'The picture of ' + (program || 'the program') + ': the title screen, ' +
          (byTouch() ? 'a tap starts the waves' : 'any key starts the waves')),
};

/// The program's notices as the page says them: a file it saved is a download here, and
/// a recording started from the Record button stops there.
export function noticeForPeople(text, { byButton }) {
    const saved = /^Saved \/downloads\/(.+)$/.exec(text);
    if (saved) return words.downloaded(saved[1]);
    if (byButton && text.startsWith('Recording\u2026')) return words.recordingByButton;
    return text;
}
