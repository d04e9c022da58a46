// The page's own words around the program, said in the page's language: each a function
// of the catalogue (messages/*.js, through language.js), so that whoever shows one says it
// in the language chosen. The program's own screen is the program's; its notices are put
// into the page's language here too.
import { say } from './language.js';
import { noticeText } from './messages.js';

/// Whether the main pointer is a finger: the words then speak of taps, not keys.
export const byTouch = () => matchMedia('(pointer: coarse)').matches;

export const words = {
    get loading() { return say('status.loading'); },
    get starting() { return say('status.starting'); },
    titleHint: () => say(byTouch() ? 'hint.title.touch' : 'hint.title.keys'),
    get recordingByButton() { return say('notice.recordingByButton'); },
    downloaded: (name) => say('notice.downloaded', { name }),
    ended: (program) => say('ended.text', { program }),
    get startAgain() { return say('ended.again'); },
    get replayLink() { return say('ended.replay'); },
    get recordIdle() { return say('controls.record'); },
    get recordRunning() { return say('controls.record.stop'); },
    get fullscreen() { return say('controls.fullscreen'); },
    get mute() { return say('controls.mute'); },
    get unmute() { return say('controls.unmute'); },
    get exitFullscreen() { return say('controls.fullscreen.exit'); },
    get fullscreenRefused() { return say('notice.fullscreenRefused'); },
    get linkCopied() { return say('notice.linkCopied'); },
    get copyByHand() { return say('dialog.copyByHand'); },
    get close() { return say('dialog.close'); },
    switchAsk: (program) => say('dialog.switchAsk', { program }),
    switchYes: (program) => say('dialog.switchYes', { program }),
    get switchNo() { return say('dialog.switchNo'); },
    /// The picture's accessible name: what the readout says (its `parts`), or before the
    /// waves the title screen's.
    pictureName: (program, parts) => (parts
        ? say('picture.name', { program, readout: parts.join(', ') })
        : say(byTouch() ? 'picture.name.title.touch' : 'picture.name.title', { program })),
};

/// The program's notices as the page says them: a file it saved is a download here, a
/// recording started from the Record button stops there, and every other in the page's
/// language.
export function noticeForPeople(text, { byButton }) {
    const saved = /^Saved \/downloads\/(.+)$/.exec(text);
    if (saved) return words.downloaded(saved[1]);
    if (byButton && text.startsWith('Recording\u2026')) return words.recordingByButton;
    return noticeText(text, say);
}
