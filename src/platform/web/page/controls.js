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
import { words } from './words.js';

const padShown = () => document.documentElement.classList.contains('pad-shown');

function showPad(shown) {
    // The button's name stays (its width with it); aria-expanded and its look say the state.
    $('pad-toggle').setAttribute('aria-expanded', String(shown));
    document.documentElement.classList.toggle('pad-shown', shown);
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
        tell(words.linkCopied);
    } catch {
        // No clipboard here (a page on plain http): the link is shown, chosen, to be
        // copied by hand, over the page so that nothing moves.
        $('link-text').value = link;
        $('link-dialog').showModal();
        $('link-text').select();
    }
}

/// The program chosen by a key (an arrow on the choice) while the waves run: a question
/// first, for that ends the run. A choice by a pointer switches at once.
let choiceByPointer = false;

function chooseProgram(name) {
    if (choiceByPointer || tidepool.state !== 'running') {
        switchTo(name);
        return;
    }
    $('switch-text').textContent = words.switchAsk(name);
    $('switch-yes').textContent = words.switchYes(name);
    $('switch-dialog').returnValue = '';
    $('switch-dialog').showModal();
    $('switch-dialog').addEventListener('close', () => {
        if ($('switch-dialog').returnValue === 'yes') {
            switchTo(name);
        } else {
            for (const radio of document.querySelectorAll('input[name=program]')) {
                radio.checked = radio.value === tidepool.program;
            }
        }
    }, { once: true });
}

/// The labels the page's own words give (index.html holds the same for the first paint).
function putWords() {
    const labels = {
        loading: words.loading, again: words.startAgain, replay: words.replayLink,
        'link-dialog-text': words.copyByHand, 'link-close': words.close, 'switch-no': words.switchNo,
        fullscreen: words.fullscreen,
    };
    for (const [id, text] of Object.entries(labels)) $(id).textContent = text;
    $('starting').firstElementChild.textContent = words.starting;
}

export function wireControls() {
    putWords();
    $('fullscreen').addEventListener('click', toggleFullscreen);
    document.addEventListener('fullscreenchange', () => {
        const on = document.fullscreenElement !== null;
        document.documentElement.classList.toggle('fullscreen', on);
        $('fullscreen').textContent = on ? words.exitFullscreen : words.fullscreen;
    });
    $('screenshot').addEventListener('click', saveScreenshot);
    $('record').addEventListener('click', toggleRecording);
    $('copy-link').addEventListener('click', copyLink);
    $('slower').addEventListener('click', () => pace('F11'));
    $('faster').addEventListener('click', () => pace('F12'));
    $('mute').addEventListener('click', toggleMute);
    $('volume').addEventListener('input', (event) => setVolume(Number(event.target.value)));
    $('again').addEventListener('click', () => startAgain());
    $('replay').addEventListener('click', () => startAgain(true));
    $('stop').addEventListener('click', stop);
    $('reload').addEventListener('click', () => location.reload());
    $('programs').addEventListener('pointerdown', () => { choiceByPointer = true; });
    $('programs').addEventListener('keydown', () => { choiceByPointer = false; });
    for (const radio of document.querySelectorAll('input[name=program]')) {
        radio.addEventListener('change', () => chooseProgram(radio.value));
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

    // The pad where the main pointer is a finger (shown so from the first paint on); a
    // button shows it elsewhere and in a lesson's frame.
    const touch = matchMedia('(pointer: coarse)');
    showPad(padShown());
    touch.addEventListener('change', () => showPad(touch.matches && !params.has('embed'))); // a tablet's keyboard came or went
    $('pad-toggle').addEventListener('click', () => showPad(!padShown()));
}
