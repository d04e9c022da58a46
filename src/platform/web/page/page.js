// The page around the program, put together: it starts the program chosen, draws its
// picture, passes its keys, plays its sound and shows how it stands. The program itself
// (tidepool.js and tidepool.wasm) knows the page only through the calls of run.js.
import { chosenProgram } from './address.js';
import { wireControls } from './controls.js';
import { listenForKeys } from './keys.js';
import { showLanguage } from './language.js';
import { currentLink } from './link.js';
import { layout, startDrawing } from './picture.js';
import { start } from './run.js';
import { resumeSound, setUpAudio, soundReady } from './sound.js';
import { $, tidepool } from './status.js';
import { offerSetUps } from './try.js';
import { followVisibility } from './visibility.js';

/// The address that reopens the page as it stands.
Object.defineProperty(tidepool, 'link', { get: currentLink, enumerable: true });

/// Where the page's controls come after the picture (a small phone, a phone lying down),
/// what the program writes comes after them, so that a line it writes moves none of them.
function placeMessages() {
    const after = getComputedStyle($('header')).order === '2';
    if (after && $('messages').parentElement !== document.body) $('header').after($('messages'));
    else if (!after && $('messages').parentElement !== $('stage')) $('stage').append($('messages'));
}

showLanguage();
offerSetUps();
listenForKeys();
placeMessages();
window.addEventListener('resize', placeMessages);
window.addEventListener('pointerdown', resumeSound, true);
window.addEventListener('resize', layout);
document.addEventListener('fullscreenchange', layout);
// The picture is placed again whenever its box changes size in device pixels, or moves as
// the controls above it change height.
const placer = new ResizeObserver(layout);
try {
    placer.observe($('screen-box'), { box: 'device-pixel-content-box' });
} catch {
    placer.observe($('screen-box')); // a browser that does not count device pixels
}
placer.observe($('header'));
wireControls();
followVisibility();
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    tidepool.serviceWorker = navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(
        () => navigator.serviceWorker.ready, () => null);
}
setUpAudio();
layout();
startDrawing();
soundReady().then(() => start(chosenProgram()));
