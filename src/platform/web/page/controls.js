// The page's controls: fullscreen, screenshot, Mute and the volume, the program choice,
// "Start again", the Stop of a run on virtual time and the reload to a new build.
import { saveScreenshot, toggleFullscreen } from './picture.js';
import { startAgain, stop, switchTo } from './run.js';
import { setVolume, toggleMute } from './sound.js';
import { $ } from './status.js';

export function wireControls() {
    $('fullscreen').addEventListener('click', toggleFullscreen);
    $('screenshot').addEventListener('click', saveScreenshot);
    $('mute').addEventListener('click', toggleMute);
    $('volume').addEventListener('input', (event) => setVolume(Number(event.target.value)));
    $('again').addEventListener('click', startAgain);
    $('stop').addEventListener('click', stop);
    $('reload').addEventListener('click', () => location.reload());
    for (const radio of document.querySelectorAll('input[name=program]')) {
        radio.tabIndex = -1;
        radio.addEventListener('change', () => switchTo(radio.value));
    }
}
