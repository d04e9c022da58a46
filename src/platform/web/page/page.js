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
import { resumeSound, setUpAudio } from './sound.js';
import { $, tidepool } from './status.js';
import { offerSetUps } from './try.js';
import { followVisibility } from './visibility.js';

/// The address that reopens the page as it stands.
Object.defineProperty(tidepool, 'link', { get: currentLink, enumerable: true });

showLanguage();
offerSetUps();
listenForKeys();
window.addEventListener('pointerdown', resumeSound, true);
window.addEventListener('resize', layout);
document.addEventListener('fullscreenchange', layout);
new ResizeObserver(layout).observe($('screen-box'));
wireControls();
followVisibility();
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    tidepool.serviceWorker = navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(
        () => navigator.serviceWorker.ready, () => null);
}
setUpAudio();
layout();
startDrawing();
start(chosenProgram());
