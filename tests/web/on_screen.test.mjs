// The picture as the screen shows it: screenshots at device resolution, on screens of 1,
// 1.25, 1.5, 2 and 3 device pixels per CSS pixel, held against the program's own pixels
// scaled by the placement rule. Nothing here reads the page's canvases for what is shown:
// only what reaches the screen counts.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { decodeInPage, devices, startSession, waitForState } from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => { await session.close(); });

/// A screen for each device ratio: 1, 1.25, 1.5, 2 and 3 device pixels per CSS pixel.
const screens = ['laptop 1366 x 768', 'laptop 1280 x 800 at 125 %', 'laptop 1920 x 1080 at 150 %', '4K screen at 200 %',
                 'phone 390 x 844'];

/// The page with the program's lines drawing held by Pause (one-pixel lines in several
/// colours), and the picture focused from the keyboard when `focused`.
async function heldLines(screen, scale, focused = false) {
    const context = await session.browser.newContext(devices[screen]);
    const page = await session.open(`?program=tidepool2&scale=${scale}`, context);
    await waitForState(page, 'title');
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    for (const key of ['1', 'ArrowUp', 'ArrowRight']) await page.keyboard.press(key);
    await page.waitForFunction(() => window.tidepool.readout.includes('lines'));
    await page.waitForTimeout(300);
    await page.keyboard.press('Pause');
    if (focused) {
        await page.evaluate(() => document.getElementById('view').focus());
        await page.keyboard.press('Shift'); // a key: the ring shows
    }
    await page.waitForTimeout(300);
    return page;
}

/// Holds a screenshot of `page` at device resolution against the program's own picture
/// scaled by the rule: nearest pixel to the whole factor, then, where the rule smooths,
/// bilinear to its size (at the browser's sixteenths of a pixel). The picture is looked for within two device pixels of where its
/// box puts it. Gives, at the best place: the device pixels further than `tolerance` from
/// the reference in a channel, those in a colour the program never drew, and the largest
/// difference; with `ringPx`, the device pixels of the focus ring's width along each edge
/// (inside the picture or outside it, as its placement says) not in the ring's colour.
async function heldAgainstProgram(page, tolerance, ringPx = 0) {
    await decodeInPage(page, await page.screenshot({ type: 'png' }), 'screenshot');
    return page.evaluate(([tolerance, ringPx]) => {
        const bitmap = window.screenshot; // the screen at device resolution
        const got = bitmap.data;
        const program = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
        const place = window.tidepool.placement;
        const ratio = window.devicePixelRatio;
        const { width, height, factor } = place;
        const inside = (side) => ringPx > 0 && place.ring[side] === 'inside';
        const colours = new Set();
        for (let i = 0; i < program.length; i += 4) colours.add(program[i] << 16 | program[i + 1] << 8 | program[i + 2]);
        // The reference: each device pixel of the rule's picture, as the range its
        // bilinear weights give, exact or in the sixteenths of a pixel the browser's
        // filters may round them to.
        const low = new Float32Array(width * height * 3);
        const high = new Float32Array(width * height * 3);
        const stageWidth = 640 * factor;
        const stageHeight = 480 * factor;
        const smoothed = width !== stageWidth || height !== stageHeight;
        const stageAt = (sx, sy, c) => program[(Math.floor(sy / factor) * 640 + Math.floor(sx / factor)) * 4 + c];
        const weights = (f) => {
            const sixteenths = Math.floor(f * 16 + 1e-6);
            return [f, sixteenths / 16, Math.min(sixteenths + 1, 16) / 16, Math.max(sixteenths - 1, 0) / 16];
        };
        const across = (size, stageSize) => Array.from({ length: size }, (_, i) => {
            const f = smoothed ? Math.min(Math.max((i + 0.5) * stageSize / size - 0.5, 0), stageSize - 1) : i;
            const at = Math.floor(f);
            return { at, next: Math.min(at + 1, stageSize - 1), weights: weights(f - at) };
        });
        const columns = across(width, stageWidth);
        const rows = across(height, stageHeight);
        for (let y = 0; y < height; ++y) {
            const row = rows[y];
            for (let x = 0; x < width; ++x) {
                const column = columns[x];
                for (let c = 0; c < 3; ++c) {
                    const a = stageAt(column.at, row.at, c);
                    const b = stageAt(column.next, row.at, c);
                    const d = stageAt(column.at, row.next, c);
                    const e = stageAt(column.next, row.next, c);
                    let least = 255;
                    let most = 0;
                    for (const wy of row.weights) {
                        for (const wx of column.weights) {
                            const v = (a * (1 - wx) + b * wx) * (1 - wy) + (d * (1 - wx) + e * wx) * wy;
                            least = Math.min(least, v);
                            most = Math.max(most, v);
                        }
                    }
                    low[(y * width + x) * 3 + c] = least;
                    high[(y * width + x) * 3 + c] = most;
                }
            }
        }
        const box = document.getElementById('screen-box').getBoundingClientRect();
        const left = Math.round(box.left * ratio) + place.x;
        const top = Math.round(box.top * ratio) + place.y;
        const compare = (dx, dy, step) => {
            let wrong = 0;
            let foreign = 0;
            let largest = 0;
            let first = null;
            let ringMissing = 0;
            const isRing = (sx, sy) => {
                const i = (sy * bitmap.width + sx) * 4;
                return got[i] === 0xff && got[i + 1] === 0xcc && got[i + 2] === 0x66;
            };
            // The bars outside the picture: whole where they cover whole device pixels.
            for (let k = 1; ringPx > 0 && k <= Math.floor(ringPx); ++k) {
                for (let x = 0; x < width; x += step) {
                    if (!inside('top') && !isRing(left + dx + x, top + dy - k)) ++ringMissing;
                    if (!inside('bottom') && !isRing(left + dx + x, top + dy + height - 1 + k)) ++ringMissing;
                }
                for (let y = 0; y < height; y += step) {
                    if (!inside('left') && !isRing(left + dx - k, top + dy + y)) ++ringMissing;
                    if (!inside('right') && !isRing(left + dx + width - 1 + k, top + dy + y)) ++ringMissing;
                }
            }
            for (let y = 0; y < height; y += step) {
                for (let x = 0; x < width; x += step) {
                    const sx = left + dx + x;
                    const sy = top + dy + y;
                    if (sx < 0 || sy < 0 || sx >= bitmap.width || sy >= bitmap.height) {
                        ++wrong;
                        continue;
                    }
                    const i = (sy * bitmap.width + sx) * 4;
                    const edge = Math.min(inside('left') ? x : Infinity, inside('top') ? y : Infinity,
                                          inside('right') ? width - 1 - x : Infinity,
                                          inside('bottom') ? height - 1 - y : Infinity);
                    if (edge < ringPx) { // the focus ring's, whole where it covers whole device pixels
                        if (edge < Math.floor(ringPx) && !isRing(sx, sy)) ++ringMissing;
                        continue;
                    }
                    let worst = 0;
                    for (let c = 0; c < 3; ++c) {
                        const j = (y * width + x) * 3 + c;
                        worst = Math.max(worst, low[j] - got[i + c], got[i + c] - high[j]);
                    }
                    if (worst > tolerance && !wrong++) first = [x, y];
                    if (!colours.has(got[i] << 16 | got[i + 1] << 8 | got[i + 2])) ++foreign;
                    largest = Math.max(largest, worst);
                }
            }
            return { wrong, foreign, largest, first, ringMissing, dx, dy };
        };
        let best = null;
        for (let dy = -2; dy <= 2; ++dy) {
            for (let dx = -2; dx <= 2; ++dx) {
                const found = compare(dx, dy, 3);
                if (!best || found.wrong + found.ringMissing < best.wrong + best.ringMissing) best = found;
            }
        }
        return { ...compare(best.dx, best.dy, 1), width, height, factor, smoothed,
                 pixels: width * height, shot: [bitmap.width, bitmap.height] };
    }, [tolerance, ringPx]);
}

/// How far the rule's picture may be from the screen's: nothing where it is the whole
/// factor by nearest pixel; where it is smoothed, the rounding of the browser's bilinear
/// filter.
const SMOOTHING_TOLERANCE = 2;

describe('the picture on the screen, at device resolution', () => {
    for (const screen of screens) {
        for (const scale of ['crisp', 'sharp']) {
            test(`${screen}, ${scale}: every device pixel is the rule's`, async () => {
                const page = await heldLines(screen, scale);
                const sharp = scale === 'sharp';
                const held = await heldAgainstProgram(page, sharp ? SMOOTHING_TOLERANCE : 0);
                console.log(`# ${screen}, ${scale}: ${held.width} x ${held.height} at factor ${held.factor}` +
                            `${held.smoothed ? ', smoothed' : ''}; ${held.wrong} device pixels off the rule's ` +
                            `(largest difference ${held.largest}, the first at ${held.first}), ${held.foreign} in colours the program never drew`);
                assert.equal(held.wrong, 0, `${screen}, ${scale}: no device pixel off the rule's picture`);
                if (!held.smoothed) assert.equal(held.foreign, 0, 'no colour the program never drew');
                await page.context().close();
            });
        }
    }
});

describe('the focus ring on the picture', () => {
    // Outside the picture wherever the page has room for it (the laptops; the phone's top and
    // bottom), inside it on a side that meets the page's edge (the phone's sides).
    test('is three CSS pixels of the ring\'s colour along each edge, outside the picture where there is room, and leaves the rest of the picture the rule\'s', async () => {
        const expected = { 'laptop 1366 x 768': 'oooo', 'laptop 1280 x 800 at 125 %': 'oooo', 'phone 390 x 844': 'oioi' };
        for (const [screen, sides] of Object.entries(expected)) {
            const page = await heldLines(screen, 'sharp', true);
            const ratio = devices[screen].deviceScaleFactor;
            const held = await heldAgainstProgram(page, SMOOTHING_TOLERANCE, 3 * ratio);
            const ring = await page.evaluate(() => window.tidepool.placement.ring);
            assert.equal(['top', 'right', 'bottom', 'left'].map((side) => ring[side][0]).join(''), sides,
                         `${screen}: the ring's sides (${JSON.stringify(ring)})`);
            assert.equal(held.ringMissing, 0, `${screen}: the ring is whole on every side`);
            assert.equal(held.wrong, 0, `${screen}: every device pixel of the picture not under the ring is the rule's`);
            await page.context().close();
        }
    });
});
