// The page's controls: fullscreen, screenshot, Record, the link, the pad, the pace, the
// scaling, Mute and the volume, the program choice, "Start again", the Stop of a run on
// virtual time and the reload to a new build.
import { params } from './address.js';
import { MODIFIERS } from './figures.js';
import { say } from './language.js';
import { currentLink } from './link.js';
import { queueKey } from './keys.js';
import { currentScaleMode, layout, saveScreenshot, setScaleMode, tellScaling, toggleFullscreen } from './picture.js';
import { toggleRecording } from './recording.js';
import { startAgain, stop, switchTo } from './run.js';
import { setVolume, toggleMute } from './sound.js';
import { $, tell, tidepool } from './status.js';

function showPad(shown) {
    $('pad').hidden = !shown;
    $('pad-toggle').setAttribute('aria-expanded', String(shown));
    $('pad-toggle').textContent = say(shown ? 'controls.pad.hide' : 'controls.pad.show');
    document.body.classList.toggle('pad-shown', shown);
    layout();
}

/// The pace buttons press the window's chords: Ctrl+F11 slower, Ctrl+F12 faster.
function pace(code) {
    if (tidepool.state !== 'ended') queueKey({ code, key: code, modifiers: MODIFIERS.ctrl });
}

async function copyLink() {
    const link = currentLink();
    try {
        await navigator.clipboard.writeText(link);
        tell(say('notice.linkCopied'));
    } catch {
        // No clipboard here: the link is shown to be copied by hand.
        tell(say('notice.copyThis', { link }), 0);
    }
}

export function wireControls() {
    $('fullscreen').addEventListener('click', toggleFullscreen);
    $('screenshot').addEventListener('click', saveScreenshot);
    $('record').addEventListener('click', toggleRecording);
    $('copy-link').addEventListener('click', copyLink);
    $('slower').addEventListener('click', () => pace('F11'));
    $('faster').addEventListener('click', () => pace('F12'));
    $('mute').addEventListener('click', toggleMute);
    $('volume').addEventListener('input', (event) => setVolume(Number(event.target.value)));
    $('again').addEventListener('click', startAgain);
    $('stop').addEventListener('click', stop);
    $('reload').addEventListener('click', () => location.reload());
    for (const radio of document.querySelectorAll('input[name=program]')) {
        radio.addEventListener('change', () => switchTo(radio.value));
    }

    const asked = params.get('scale');
    if (asked !== null && asked !== 'sharp' && asked !== 'crisp') {
        tell(say('notice.unknownScaling', { asked }));
    }
    setScaleMode(asked);
    $('scale').value = currentScaleMode();
    $('scale').addEventListener('change', () => {
        setScaleMode($('scale').value);
        tellScaling();
        const url = new URL(location.href);
        url.searchParams.set('scale', currentScaleMode());
        history.replaceState(null, '', url);
    });

    // The pad where the main pointer is a finger; a button shows it elsewhere.
    const touch = matchMedia('(pointer: coarse)');
    showPad(touch.matches);
    touch.addEventListener('change', () => showPad(touch.matches)); // a tablet's keyboard came or went
    $('pad-toggle').addEventListener('click', () => showPad($('pad').hidden));
    if (params.has('embed')) document.body.classList.add('embed');
}
