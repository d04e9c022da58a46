// The program's picture on the canvas: drawing what changed each animation frame from the
// program's memory, its placement on the page, fullscreen and the screenshot.
import { $, tidepool } from './status.js';

const WIDTH = 640;
const HEIGHT = 480;
const PIXELS_OFFSET = 24; // after version, drawn, top, bottom, left, right

const canvas = $('screen');
// Desynchronized: the canvas's pixels go to the screen without waiting for the rest of
// the page's drawing, which is less work for the browser each frame.
const context = canvas.getContext('2d', { alpha: false, desynchronized: true });

let module = null; // the running program's Module, whose memory holds the picture
let picture = 0;   // address of the shown picture in the program's memory
let image = null;  // the picture's pixels as ImageData, straight over that memory
let drawnVersion = -1;
let drawWaiters = [];

/// The program whose picture is drawn from now on (none until it attaches one).
export function showProgram(programModule) {
    module = programModule;
    picture = 0;
}

export function attach(picturePtr) {
    picture = picturePtr;
    image = new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, picture + PIXELS_OFFSET,
                                                WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
    drawnVersion = -1;
}

/// Draws the picture at `picturePtr` at once and lets go of it.
export function drawNow(picturePtr) {
    attach(picturePtr);
    draw();
    picture = 0;
    image = null;
}

/// Draws what the program showed and the canvas does not have yet, and lets go of the
/// picture and of the program's memory: the program is about to free the picture.
export function detach(picturePtr) {
    if (picturePtr === picture) draw();
    module = null;
    picture = 0;
    image = null;
}

/// Puts the rectangle of the picture that changed since it was last drawn on the canvas.
function draw() {
    if (!module || !picture) return;
    const words = module.HEAP32;
    const at = picture >> 2;
    const version = words[at];
    if (version === drawnVersion) return;
    tidepool.picturesShown += drawnVersion < 0 ? 1 : version - drawnVersion;
    drawnVersion = version;
    words[at + 1] = version;
    const [top, bottom, left, right] = words.subarray(at + 2, at + 6);
    words.fill(-1, at + 2, at + 6);
    if (top < 0) return;
    if (image.data.buffer !== module.HEAPU8.buffer) attach(picture); // the memory grew
    context.putImageData(image, 0, 0, left, top, right - left + 1, bottom - top + 1);
    ++tidepool.framesDrawn;
    if (tidepool.firstTitleFrameMs === null && tidepool.state === 'title') {
        tidepool.firstTitleFrameMs = performance.now();
    }
}

let frameAsked = false;

/// The page's next animation frame, unless one is asked for already; none is asked for
/// while nothing waits for one, so that a still picture costs no frames.
function askForFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(onFrame);
}

function onFrame() {
    frameAsked = false;
    draw();
    const waiting = drawWaiters;
    drawWaiters = [];
    for (const wake of waiting) wake();
}

/// The program showed a picture: the next animation frame draws it.
export function pictureChanged() {
    askForFrame();
}

/// Draws what the program has shown and the canvas does not have yet.
export function startDrawing() {
    askForFrame();
}

/// Calls `wake` at the next animation frame, once it has drawn.
export function atNextFrame(wake) {
    drawWaiters.push(wake);
    askForFrame();
}

/// Resolves once the next animation frame has drawn, or after `ms` at most.
export function waitForDraw(ms) {
    if (document.hidden) return Promise.resolve();
    return new Promise((wake) => {
        const timer = setTimeout(wake, ms);
        drawWaiters.push(() => {
            clearTimeout(timer);
            wake();
        });
        askForFrame();
    });
}

/// Whole factors of the picture, letterboxed; only a box smaller than the picture itself
/// shrinks it.
export function layout() {
    const box = $('screen-box');
    const ratio = window.devicePixelRatio || 1;
    const fits = Math.min(box.clientWidth * ratio / WIDTH, box.clientHeight * ratio / HEIGHT);
    const factor = fits >= 1 ? Math.floor(fits) : fits;
    canvas.style.width = (WIDTH * factor / ratio) + 'px';
    canvas.style.height = (HEIGHT * factor / ratio) + 'px';
}

export function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else $('screen-box').requestFullscreen().catch(() => {});
}

export function saveScreenshot() {
    canvas.toBlob((blob) => {
        const link = document.createElement('a');
        const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
        link.href = URL.createObjectURL(blob);
        link.download = tidepool.program + '-' + stamp + '.png';
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
}
