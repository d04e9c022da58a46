// The program's picture: what changed each animation frame copied from the program's
// memory to its 640 x 480 canvas, its placement on the page by the program's own rule and
// its scaling to device pixels, fullscreen and the screenshot.
import { saveFile } from './downloads.js';
import { PICTURE } from './figures.js';
import { $, tell, tidepool } from './status.js';
import { words } from './words.js';

const { width: WIDTH, height: HEIGHT } = PICTURE;

const canvas = $('screen'); // the program's own 640 x 480 pixels
const context = canvas.getContext('2d', { alpha: false });
const view = $('view');     // the picture's box on the page, which takes the keys
const scaled = $('scaled'); // the picture in device pixels, where the page scales it

// The focus ring of the picture: four bars along its edges, placed as the picture is, each
// outside the picture where the page has room for it, on a layer of its own (page.css), so
// that the picture's layer is put on the screen alone each frame rather than with a ring
// drawn over it.
const ring = document.createElement('div');
ring.id = 'ring';
const bars = {};
for (const side of ['top', 'right', 'bottom', 'left']) {
    bars[side] = document.createElement('div');
    bars[side].className = side;
    ring.append(bars[side]);
}
view.after(ring);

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
    image = new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, picture + PICTURE.pixelsOffset,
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
    const version = words[at + PICTURE.versionWord];
    if (version === drawnVersion) return;
    tidepool.picturesShown += drawnVersion < 0 ? 1 : version - drawnVersion;
    drawnVersion = version;
    words[at + PICTURE.drawnWord] = version;
    const changed = at + PICTURE.changedWord;
    const [top, bottom, left, right] = words.subarray(changed, changed + 4);
    words.fill(-1, changed, changed + 4);
    if (top < 0) return;
    if (image.data.buffer !== module.HEAPU8.buffer) attach(picture); // the memory grew
    context.putImageData(image, 0, 0, left, top, right - left + 1, bottom - top + 1);
    paint({ left, top, right, bottom });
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

/// Resolves once the next animation frame has drawn, or after `ms` at most (no limit
/// when 0: no timer then).
export function waitForDraw(ms) {
    if (document.hidden) return Promise.resolve();
    return new Promise((wake) => {
        const timer = ms > 0 ? setTimeout(wake, ms) : null;
        drawWaiters.push(() => {
            clearTimeout(timer);
            wake();
        });
        askForFrame();
    });
}

// --- Placement ---------------------------------------------------------------------

/// The scaling asked for: "sharp" (the default) or "crisp".
let scaleMode = 'sharp';
/// The running program's placement rule, once its module is ready: (width, height, mode)
/// in device pixels gives { x, y, width, height, factor, shrinks }.
let placeRule = null;
let placed = null; // the last answer of the rule
/// The nearest-pixel stage of sharp scaling: the picture at a whole factor.
let stage = null;

/// Where the answers of the program's placement rule arrive (Module.page.placed).
export function takePlacement(placement) {
    placed = placement;
}

/// The notices of the scaling now chosen and of a picture saved, made by the program's
/// module; none before it is ready.
let scalingNotice = () => {};
let savedNotice = () => {};
/// The name of the picture the Screenshot button saved last, for its notice.
let savedName = '';

/// The rule of `programModule` places the picture from now on.
export function usePlacementRule(programModule) {
    placeRule = (width, height, mode) => {
        programModule._tidepool_place_picture(width, height, mode === 'crisp' ? 1 : 0);
        return placed;
    };
    scalingNotice = () => programModule._tidepool_scaling_changed(scaleMode === 'crisp' ? 1 : 0);
    savedNotice = () => programModule._tidepool_page_saved();
    layout();
}

/// Says in the status line which scaling is now chosen.
export function tellScaling() {
    scalingNotice();
}

export function setScaleMode(mode) {
    scaleMode = mode === 'crisp' ? 'crisp' : 'sharp';
    layout();
}

export function currentScaleMode() {
    return scaleMode;
}

/// The platform's scaling chord (Module.page.switchScaling): the other scaling, chosen as
/// the page's own control chooses it.
export function switchScaling() {
    const choice = $('scale');
    choice.value = scaleMode === 'crisp' ? 'sharp' : 'crisp';
    choice.dispatchEvent(new Event('change'));
}

/// How far a position measured in CSS pixels may be from the device pixel it stands for
/// (the layout's fixed point and the conversions on the way).
const SNAP_SLACK_PX = 1 / 128;

/// Whether the layout counts in fractions of device pixels (a browser that zooms its
/// CSS pixels to the screen's) rather than of CSS pixels: a box moved by a 64th of a device
/// pixel and a bit lands on that 64th only in the first.
function layoutInDevicePixels(ratio) {
    if (ratio === 1) return true;
    const box = $('screen-box').getBoundingClientRect().left;
    view.style.transform = 'none';
    view.style.left = `${1.25 / (64 * ratio)}px`;
    const moved = (view.getBoundingClientRect().left - box) * ratio * 64;
    view.style.left = '';
    return Math.abs(moved - 1) < 0.01;
}

/// The picture placed by the program's rule in the whole device pixels of its box, and
/// shown the cheapest way that keeps every pixel the rule's:
///  - the program's own canvas, scaled by the browser, wherever the rule's picture is that
///    canvas at its own size or smoothed from it alone (factor 1), on a screen of more
///    than one device pixel per CSS pixel, or at its own size on any screen;
///  - else a canvas of the picture's size in device pixels, which `paint` draws.
/// Either way the picture's box starts and ends on whole device pixels, so that nothing
/// resamples it again on its way to the screen.
export function layout() {
    if (!placeRule) return;
    const box = $('screen-box').getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    // The box is drawn between the whole layout pixels nearest its edges, in device pixels
    // here (scrolling moves them by whole ones); the picture's area is the whole device
    // pixels inside them.
    const snap = layoutInDevicePixels(ratio) ? (at) => Math.round(at * ratio) : (at) => Math.round(at) * ratio;
    const left = snap(box.left);
    const top = snap(box.top);
    const areaLeft = Math.ceil(left - SNAP_SLACK_PX);
    const areaTop = Math.ceil(top - SNAP_SLACK_PX);
    const areaWidth = Math.max(Math.floor(snap(box.right) + SNAP_SLACK_PX) - areaLeft, 0);
    const areaHeight = Math.max(Math.floor(snap(box.bottom) + SNAP_SLACK_PX) - areaTop, 0);
    const place = placeRule(areaWidth, areaHeight, scaleMode);
    const exact = place.width === WIDTH && place.height === HEIGHT;
    const direct = exact || (place.factor === 1 && !place.shrinks && ratio !== 1);
    // Laid out a CSS pixel for each device pixel and scaled down by a transform: a size in
    // CSS pixels rounds to the layout's fixed point (640 / 1.5 cannot be laid out), a
    // transform does not.
    // The browser draws a transformed box from the whole layout pixel nearest its place
    // (the box's), and moves it from there.
    const transform = `translate(${(areaLeft + place.x - left) / ratio}px, ` +
                      `${(areaTop + place.y - top) / ratio}px) scale(${1 / ratio})`;
    for (const box of [view, ring]) {
        box.style.width = place.width + 'px';
        box.style.height = place.height + 'px';
        box.style.transform = transform;
    }
    ring.style.setProperty('--css-px', String(ratio)); // device pixels in a CSS pixel
    const ringSides = placeRing(areaLeft + place.x, areaTop + place.y, place, ratio, direct);
    canvas.hidden = !direct;
    scaled.hidden = direct;
    const size = direct ? { width: 0, height: 0 } : place;
    if (size.width !== scaled.width || size.height !== scaled.height) {
        scaled.width = size.width;
        scaled.height = size.height;
    }
    const stageWidth = WIDTH * place.factor;
    const stageHeight = HEIGHT * place.factor;
    const needsStage = !direct && !place.shrinks && place.factor > 1 &&
                       (place.width !== stageWidth || place.height !== stageHeight);
    if (!needsStage) {
        stage = null;
    } else if (!stage || stage.width !== stageWidth || stage.height !== stageHeight) {
        stage = document.createElement('canvas'); // never shown
        stage.width = stageWidth;
        stage.height = stageHeight;
        stage.getContext('2d', { alpha: false }).imageSmoothingEnabled = false;
    }
    tidepool.placement = { ...place, mode: scaleMode, devicePixelRatio: ratio,
                           left: areaLeft + place.x, top: areaTop + place.y, // in the window
                           shownBy: direct ? 'browser' : 'page', ring: ringSides };
    paint();
}

/// Puts each bar of the focus ring outside the picture (at `left`, `top` in the window,
/// `place`'s size, in device pixels) where the page has room for it there, inside it on a
/// side that meets the page's edge; gives which side's bar is where. A bar inside is put on
/// the screen with the picture each frame the cheaper way: on a layer of its own over the
/// program's canvas where the browser scales that (`direct`), else with the page's.
function placeRing(left, top, place, ratio, direct) {
    const width = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--focus-ring')) * ratio;
    const page = document.documentElement;
    const topInPage = top + Math.round(window.scrollY * ratio);
    const leftInPage = left + Math.round(window.scrollX * ratio);
    const room = {
        top: topInPage >= width,
        left: leftInPage >= width,
        // (the page's own height, which a bar outside does not make)
        bottom: topInPage + place.height + width <=
                Math.max(page.clientHeight, document.body.getBoundingClientRect().bottom + window.scrollY) * ratio,
        right: leftInPage + place.width + width <= page.clientWidth * ratio,
    };
    const sides = {};
    for (const [side, bar] of Object.entries(bars)) {
        bar.classList.toggle('out', room[side]);
        sides[side] = room[side] ? 'outside' : 'inside';
    }
    ring.classList.toggle('left-out', room.left);
    ring.classList.toggle('right-out', room.right);
    ring.classList.toggle('layered', direct);
    return sides;
}

/// The picture's canvas of device pixels drawn from the program's picture, where the
/// browser does not scale the program's canvas itself: at a whole factor by nearest pixel;
/// then, in sharp scaling, smoothed to its size; shrunk area-averaged below the picture's
/// own size. Only the device pixels that `changed` (program pixels, inclusive; all when
/// absent) can reach are drawn again: smoothing up reaches one device pixel beyond a
/// program pixel's edge, shrinking's filter a few.
function paint(changed = null) {
    const place = tidepool.placement;
    if (!place || !scaled.width || !scaled.height) return;
    const out = scaled.getContext('2d', { alpha: false });
    const rect = changed ?? { left: 0, top: 0, right: WIDTH - 1, bottom: HEIGHT - 1 };
    if (stage) {
        const f = place.factor;
        const w = rect.right - rect.left + 1;
        const h = rect.bottom - rect.top + 1;
        stage.getContext('2d').drawImage(canvas, rect.left, rect.top, w, h, rect.left * f, rect.top * f, w * f, h * f);
    }
    const sx = scaled.width / WIDTH;
    const sy = scaled.height / HEIGHT;
    const reach = place.shrinks ? 4 : 2;
    const x0 = Math.max(Math.floor(rect.left * sx) - reach, 0);
    const y0 = Math.max(Math.floor(rect.top * sy) - reach, 0);
    const x1 = Math.min(Math.ceil((rect.right + 1) * sx) + reach, scaled.width);
    const y1 = Math.min(Math.ceil((rect.bottom + 1) * sy) + reach, scaled.height);
    out.save();
    out.beginPath();
    out.rect(x0, y0, x1 - x0, y1 - y0);
    out.clip();
    // A factor-1 picture smoothed to a size under twice its own is bilinear from the
    // picture itself; a whole factor with nothing to smooth is nearest pixel alone.
    out.imageSmoothingEnabled = place.shrinks || scaled.width !== WIDTH * place.factor;
    out.imageSmoothingQuality = place.shrinks ? 'high' : 'low';
    out.drawImage(stage ?? canvas, 0, 0, scaled.width, scaled.height);
    out.restore();
}

/// The whole page fullscreen (its layout then shows the picture, the readout, the pad and
/// a strip of controls, the way out among them); a frame that does not allow it says so.
export function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (!document.fullscreenEnabled) tell(words.fullscreenRefused);
    else document.documentElement.requestFullscreen().catch(() => {});
}

/// Now in local time, as the program stamps its own files: YYYYMMDD-HHMMSS.
function localStamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
           `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
}

export function saveScreenshot() {
    canvas.toBlob((blob) => {
        const stamp = localStamp();
        savedName = tidepool.program + '-' + stamp + '.png';
        saveFile(savedName, blob);
        savedNotice();
    }, 'image/png');
}

/// The name of the picture the Screenshot button saved last (Module.page.savedName).
export function lastSavedName() {
    return savedName;
}
