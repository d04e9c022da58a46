// The page on a learner's devices: the layout and the picture's size on phones, tablets and
// laptops, the two scalings read back at device resolution, touch alone, the keyboard
// alone, axe-core's audit, the pace and its notices, the link and the page in a lesson's frame.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { devices, startSession, takeShownPicture, waitForState } from './support.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.foreign, [], 'no request leaves the page\'s origin');
    await session.close();
});

async function openOn(device, query) {
    const context = await session.browser.newContext(devices[device]);
    const page = await session.open(query, context);
    return page;
}

/// Where things are on the page, in CSS pixels, and the rule's placement in device pixels.
const geometry = (page) => page.evaluate(() => {
    const rect = (id) => {
        const element = document.getElementById(id);
        if (element.hidden || getComputedStyle(element).display === 'none') return null;
        const r = element.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    return {
        pageWidth: document.documentElement.scrollWidth,
        screenWidth: innerWidth,
        screenHeight: innerHeight,
        view: rect('view'),
        box: rect('screen-box'),
        pad: rect('pad'),
        readout: rect('readout'),
        placement: window.tidepool.placement,
    };
});

const overlaps = (a, b) => a && b && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

describe('the layout on each device', () => {
    for (const device of Object.keys(devices)) {
        test(device, async () => {
            const page = await openOn(device, '?program=tidepool');
            await waitForState(page, 'title');
            await page.keyboard.press('x');
            await waitForState(page, 'running');
            await page.waitForFunction(() => window.tidepool.readout.includes('fps'));
            const at = await geometry(page);
            const ratio = devices[device].deviceScaleFactor;
            console.log(`# ${device}: picture ${at.view.width.toFixed(1)} x ${at.view.height.toFixed(1)} CSS px ` +
                        `(${at.placement.width} x ${at.placement.height} device px, ${at.placement.mode})`);
            assert.ok(at.pageWidth <= at.screenWidth, `the page (${at.pageWidth} px) fits the screen`);
            // The picture is the rule's size in device pixels.
            assert.ok(Math.abs(at.view.width * ratio - at.placement.width) < 0.01);
            assert.ok(Math.abs(at.view.height * ratio - at.placement.height) < 0.01);
            // As large as fits: its box's whole width or height, to the whole device pixels
            // between the box's drawn edges (each on a whole layout pixel).
            const slack = Math.max(ratio, 1) + 1;
            const fillsWidth = Math.abs(at.placement.width - at.box.width * ratio) <= slack;
            const fillsHeight = Math.abs(at.placement.height - at.box.height * ratio) <= slack;
            assert.ok(fillsWidth || fillsHeight, 'the picture fills its box one way');
            if (at.screenWidth < at.screenHeight && at.screenWidth <= 600) {
                assert.ok(at.view.width >= at.screenWidth - 1, 'a phone upright: the screen\'s whole width');
            }
            if (devices[device].hasTouch) {
                assert.ok(at.pad, 'touch shows the pad');
                assert.ok(!overlaps(at.pad, at.view), 'the pad never covers the picture');
                if (at.screenWidth > at.screenHeight && at.screenHeight <= 600) {
                    assert.ok(at.pad.left >= at.view.right, 'lying down: the pad beside the picture');
                    assert.ok(at.view.height >= at.screenHeight - 40, 'lying down: nearly the screen\'s height');
                }
            } else {
                assert.equal(at.pad, null, 'a mouse and keyboard: the pad waits for its button');
                assert.ok(at.view.height >= at.screenHeight * 0.75, 'a laptop: the picture most of the height');
            }
            assert.ok(at.readout.bottom <= at.screenHeight, 'the readout is on the screen');
            await page.context().close();
        });
    }
});

/// The page at the end of a virtual-time run, with the program's canvas replaced by a
/// test pattern and the view drawn anew from it: a one-pixel checkerboard in the left
/// half, a one-pixel horizontal and vertical line on black in the right half.
async function pattern(device, scale) {
    const page = await openOn(device, `?program=tidepool&headless&type=x&frames=2&scale=${scale}`);
    await waitForState(page, 'ended');
    await page.evaluate(() => {
        const screen = document.getElementById('screen');
        const context = screen.getContext('2d');
        const image = context.createImageData(640, 480);
        for (let y = 0; y < 480; ++y) {
            for (let x = 0; x < 640; ++x) {
                const lit = x < 320 ? (x + y) % 2 === 0 : y === 240 || x === 480;
                const i = (y * 640 + x) * 4;
                image.data.fill(lit ? 255 : 0, i, i + 3);
                image.data[i + 3] = 255;
            }
        }
        context.putImageData(image, 0, 0);
        document.getElementById('ended').hidden = true; // the picture seen whole
        window.dispatchEvent(new Event('resize'));
    });
    return page;
}

/// The picture's pixels as the screen shows them, at device resolution (the red channel:
/// the pattern is grey).
async function viewPixels(page) {
    await page.waitForTimeout(100); // a frame on the screen since the picture last changed
    await takeShownPicture(page);
    return page.evaluate(() => {
        const { width, height, data } = window.shownPicture;
        const red = new Uint8Array(width * height);
        for (let i = 0; i < red.length; ++i) red[i] = data[i * 4];
        return { width, height, red: Array.from(red) };
    });
}

/// Waits until the readout holds `text`.
const readoutHas = (page, text) =>
    page.waitForFunction((t) => window.tidepool.readout.includes(t), text, { timeout: 5000 });

describe('scaling', () => {
    test('crisp: every program pixel covers the same square of device pixels', async () => {
        for (const device of ['laptop 1280 x 800 at 125 %', 'laptop 1920 x 1080 at 150 %']) {
            const page = await pattern(device, 'crisp');
            const { width, height, red } = await viewPixels(page);
            const factor = width / 640;
            assert.equal(factor, Math.round(factor), `${device}: a whole factor (${width} x ${height})`);
            assert.equal(height, 480 * factor);
            let wrong = 0;
            for (let y = 0; y < height; ++y) {
                for (let x = 0; x < width; ++x) {
                    const px = Math.floor(x / factor);
                    const py = Math.floor(y / factor);
                    const want = px < 320 ? ((px + py) % 2 === 0 ? 255 : 0) : (py === 240 || px === 480 ? 255 : 0);
                    if (red[y * width + x] !== want) ++wrong;
                }
            }
            assert.equal(wrong, 0, `${device}: every device pixel is its program pixel's`);
            await page.context().close();
        }
    });

    test('sharp: as large as fits, no program pixel lost and no line broken', async () => {
        for (const device of ['laptop 1366 x 768', 'laptop 1280 x 800 at 125 %', 'laptop 1920 x 1080 at 150 %',
                              'tablet 820 x 1180']) {
            const page = await pattern(device, 'sharp');
            const { width, height, red } = await viewPixels(page);
            const sx = width / 640;
            const sy = height / 480;
            assert.ok(sx > 1 && Math.abs(sx - sy) < 0.01, `${device}: larger than 640 x 480 at 4 : 3`);
            // Each program pixel of the checkerboard keeps its side of grey at its centre.
            let lost = 0;
            for (let py = 0; py < 480; ++py) {
                for (let px = 0; px < 320; ++px) {
                    const v = red[Math.floor((py + 0.5) * sy) * width + Math.floor((px + 0.5) * sx)];
                    if ((px + py) % 2 === 0 ? v <= 128 : v >= 128) ++lost;
                }
            }
            assert.equal(lost, 0, `${device}: every pixel of the checkerboard stays visible`);
            // The lines: bright in every device column (row) they cross, softened by at
            // most one device pixel on each side.
            const rowOf = (x) => Array.from({ length: height }, (_, y) => red[y * width + x]);
            const columnOf = (y) => Array.from({ length: width }, (_, x) => red[y * width + x]);
            let gaps = 0;
            for (let x = Math.ceil(320 * sx) + 2; x < width; ++x) {
                if (Math.max(...rowOf(x).slice(Math.floor(240 * sy) - 1, Math.ceil(241 * sy) + 1)) <= 128) ++gaps;
            }
            for (let y = 0; y < height; ++y) {
                if (Math.max(...columnOf(y).slice(Math.floor(480 * sx) - 1, Math.ceil(481 * sx) + 1)) <= 128) ++gaps;
            }
            assert.equal(gaps, 0, `${device}: the one-pixel lines have no gaps`);
            const soft = columnOf(Math.floor(100 * sy)).filter((v, x) => v > 0 && x > 330 * sx &&
                (x < Math.floor(480 * sx) - 1 || x > Math.ceil(481 * sx)));
            assert.deepEqual(soft, [], `${device}: the vertical line softens by one device pixel at most`);
            await page.context().close();
        }
    });

    test('an area below 640 x 480 device pixels shrinks the picture smoothed: a line fades, never breaks', async () => {
        const shrunk = await session.browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 });
        const tiny = await session.open('?program=tidepool&headless&type=x&frames=2', shrunk);
        await waitForState(tiny, 'ended');
        await tiny.evaluate(() => {
            const context = document.getElementById('screen').getContext('2d');
            context.fillStyle = '#000';
            context.fillRect(0, 0, 640, 480);
            context.fillStyle = '#fff';
            context.fillRect(0, 241, 640, 1); // a one-pixel line on an odd row
            context.fillRect(321, 0, 1, 480); // and on an odd column
            document.getElementById('ended').hidden = true;
            window.dispatchEvent(new Event('resize'));
        });
        assert.equal(await tiny.evaluate(() => window.tidepool.placement.shrinks), true);
        const { width, height, red } = await viewPixels(tiny);
        assert.ok(width < 640 && height < 480);
        let gaps = 0;
        for (let x = 0; x < width; ++x) {
            let brightest = 0;
            for (let y = 0; y < height; ++y) brightest = Math.max(brightest, red[y * width + x]);
            if (brightest < 60) ++gaps;
        }
        for (let y = 0; y < height; ++y) {
            let brightest = 0;
            for (let x = 0; x < width; ++x) brightest = Math.max(brightest, red[y * width + x]);
            if (brightest < 60) ++gaps;
        }
        assert.equal(gaps, 0, `shrunk to ${width} x ${height}: both lines show in every column and row`);
        await shrunk.close();
    });

    test('the program\'s line drawing keeps a lit pixel in every device column, sharp and shrunk', async () => {
        const small = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 };
        for (const [device, options] of [['laptop 1366 x 768', devices['laptop 1366 x 768']],
                                         ['laptop 1920 x 1080 at 150 %', devices['laptop 1920 x 1080 at 150 %']],
                                         ['a 360 x 640 screen at 1 x (shrunk)', small]]) {
            const context = await session.browser.newContext(options);
            const page = await session.open('?program=tidepool&headless&type=x%201&frames=30', context);
            await waitForState(page, 'ended');
            await page.evaluate(() => { document.getElementById('ended').hidden = true; });
            await page.waitForTimeout(100);
            await takeShownPicture(page);
            const dark = await page.evaluate(() => {
                const { width, height, data } = window.shownPicture;
                const dark = [];
                for (let x = 0; x < width; ++x) {
                    let brightest = 0;
                    for (let y = 0; y < height; ++y) {
                        const i = (y * width + x) * 4;
                        brightest = Math.max(brightest, data[i], data[i + 1], data[i + 2]);
                    }
                    if (brightest < 40) dark.push(x);
                }
                return dark;
            });
            assert.deepEqual(dark, [], `${device}: the line crosses every column`);
            await context.close();
        }
    });

    test('frames drawn in parts leave the view as the whole picture drawn at once', async () => {
        for (const [device, scale] of [['laptop 1366 x 768', 'sharp'], ['laptop 1920 x 1080 at 150 %', 'sharp'],
                                       ['laptop 1280 x 800 at 125 %', 'crisp']]) {
            const page = await openOn(device, `?program=tidepool2&scale=${scale}`);
            await waitForState(page, 'title');
            await page.keyboard.press('x');
            await page.keyboard.press('1');
            await readoutHas(page, 'lines');
            await page.waitForTimeout(500); // frames that change a part of the picture each
            await page.keyboard.press('Pause');
            await page.waitForTimeout(300);
            const parts = await viewPixels(page);
            await page.evaluate(() => window.dispatchEvent(new Event('resize')));
            const whole = await viewPixels(page);
            let differing = 0;
            for (let i = 0; i < whole.red.length; ++i) if (parts.red[i] !== whole.red[i]) ++differing;
            assert.equal(differing, 0, `${device}, ${scale}: no device pixel is stale`);
            await page.context().close();
        }
    });

    test('the Scaling choice switches the mode and the address keeps it', async () => {
        const page = await openOn('laptop 1366 x 768', '?program=tidepool');
        await waitForState(page, 'title');
        await page.waitForFunction(() => window.tidepool.placement);
        const sharp = await page.evaluate(() => window.tidepool.placement.width);
        assert.ok(sharp > 800, `sharp: as large as fits (${sharp} px wide)`);
        await page.selectOption('#scale', 'crisp');
        assert.equal(await page.locator('#status').textContent(), 'Crisp: whole factors');
        assert.deepEqual(await page.evaluate(() => [window.tidepool.placement.width, window.tidepool.placement.height]),
                         [640, 480]);
        assert.match(page.url(), /scale=crisp/);
        await page.reload();
        await waitForState(page, 'title');
        await page.waitForFunction(() => window.tidepool.placement);
        assert.equal(await page.locator('#scale').inputValue(), 'crisp');
        assert.equal(await page.evaluate(() => window.tidepool.placement.width), 640);
        // A scaling the page does not know is said so, and sharp is taken.
        await page.goto(session.server.url + '?program=tidepool&scale=big');
        await waitForState(page, 'title');
        assert.equal(await page.locator('#status').textContent(), 'Scaling "big" is unknown: sharp or crisp; sharp it is');
        assert.equal(await page.evaluate(() => window.tidepool.placement.mode), 'sharp');
        await page.context().close();
    });
});

describe('touch alone', () => {
    for (const device of ['phone 390 x 844', 'tablet 820 x 1180']) {
        test(`drives a whole run on a ${device}`, async () => {
            const page = await openOn(device, '?program=tidepool');
            await waitForState(page, 'title');
            await page.tap('#view'); // any key
            await waitForState(page, 'running');
            const pad = (key) => page.tap(`#pad [data-key="${key}"]`);
            for (const [key, text] of [['1', 'lines'], ['up', 'wave 1: 166.0'], ['right', 'wave 2: 203.5'],
                                       ['+', 'beam 11'], ['3', 'zero-based beams'], ['enter', 'beam 10  dots']]) {
                await pad(key);
                await readoutHas(page, text);
            }
            // Held, a key repeats as a keyboard's does: once, then after half a second about
            // ten a second.
            const minus = page.locator('#pad [data-key="-"]');
            await minus.dispatchEvent('pointerdown', { button: 0, pointerType: 'touch', isPrimary: true });
            await page.waitForTimeout(300);
            assert.match(await page.evaluate(() => window.tidepool.readout), /beam 9 /, 'one press so far');
            await page.waitForTimeout(500);
            await minus.dispatchEvent('pointerup', { button: 0, pointerType: 'touch', isPrimary: true });
            await page.waitForTimeout(100); // the program takes one key a frame
            const beam = Number(/beam (\d+)/.exec(await page.evaluate(() => window.tidepool.readout))[1]);
            assert.ok(beam <= 7 && beam >= 5, `held 0.8 s: repeated (beam ${beam})`);
            await page.waitForTimeout(300);
            assert.match(await page.evaluate(() => window.tidepool.readout), new RegExp(`beam ${beam} `), 'let go: it stops');
            await pad('space');
            await waitForState(page, 'ended');
            await page.tap('#again');
            await waitForState(page, 'title');
            assert.deepEqual(page.errors, []);
            await page.context().close();
        });
    }

    test('the pad: every key of the program, with its name as --type spells it and a spoken label', async () => {
        const page = await openOn('laptop 1366 x 768', '?program=tidepool');
        await waitForState(page, 'title');
        assert.equal(await page.locator('#pad').isVisible(), false);
        await page.click('#pad-toggle');
        const keys = await page.$$eval('#pad button', (buttons) => buttons.map((b) => [b.dataset.key, b.getAttribute('aria-label')]));
        assert.deepEqual(keys.map(([key]) => key).sort(),
                         ['+', '-', '0', '1', '2', '3', 'down', 'enter', 'left', 'pause', 'right', 'space', 'up']);
        assert.ok(keys.every(([, label]) => label && label.length > 2));
        await page.context().close();
    });
});

describe('the keyboard alone', () => {
    test('Tab goes through the controls with a ring; the other keys go to the program', async () => {
        const page = await openOn('laptop 1366 x 768', '?program=tidepool');
        await waitForState(page, 'title');
        await page.waitForTimeout(200);
        const order = [];
        for (let i = 0; i < 12; ++i) {
            await page.keyboard.press('Tab');
            order.push(await page.evaluate(() => {
                const element = document.activeElement;
                const ring = element.id === 'view'
                    ? getComputedStyle(element.querySelector('.ring')).display !== 'none' // its own (page.css)
                    : getComputedStyle(element).outlineStyle !== 'none';
                return `${element.id || element.value}${ring ? '' : ' (no ring)'}`;
            }));
        }
        assert.deepEqual(order, ['tidepool', 'fullscreen', 'screenshot', 'record', 'copy-link', 'pad-toggle',
                                 'slower', 'faster', 'scale', 'mute', 'volume', 'view']);
        assert.equal(await page.evaluate(() => window.tidepool.state), 'title', 'Tab is not a key of the program');
        await page.keyboard.press('Shift+Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'volume', 'Shift+Tab goes back');
        await page.keyboard.press('x'); // no key of the slider's: the program's
        await waitForState(page, 'running');
        // On a button reached by the keyboard, Enter and Space are the button's; the
        // program's keys go on.
        await page.focus('#pad-toggle');
        await page.keyboard.press('Enter');
        assert.equal(await page.locator('#pad').isVisible(), true, 'Enter pressed the button');
        await page.keyboard.press('1');
        await readoutHas(page, 'lines');
        assert.equal(await page.evaluate(() => window.tidepool.state), 'running', 'Enter did not reach the program');
        // The slider keeps the arrows until Escape (or a click on the picture) gives them back.
        await page.click('#volume');
        assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), 'solid',
                     'clicked, the slider shows it has the arrows');
        const volume = Number(await page.locator('#volume').inputValue());
        await page.keyboard.press('ArrowLeft');
        assert.equal(await page.locator('#volume').inputValue(), String(volume - 1));
        assert.match(await page.evaluate(() => window.tidepool.readout), /wave 1: 150\.9/);
        await page.keyboard.press('Escape');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'view');
        await page.keyboard.press('ArrowUp');
        await readoutHas(page, 'wave 1: 166.0');
        await page.focus('#volume');
        await page.click('#view');
        await page.keyboard.press('ArrowDown');
        await readoutHas(page, 'wave 1: 150.9');
        await page.context().close();
    });

    test('the picture is named for what it shows, and the end is announced with Start again focused', async () => {
        const page = await openOn('laptop 1366 x 768', '?program=tidepool2');
        await waitForState(page, 'title');
        assert.match(await page.getAttribute('#view', 'aria-label'), /tidepool2.*title screen/);
        await page.keyboard.press('x');
        await page.keyboard.press('3');
        await page.keyboard.press('ArrowRight');
        await readoutHas(page, 'wave 2: 203.5');
        // Said once the readout has settled.
        await page.waitForFunction(() => document.getElementById('view').ariaLabel.includes('203.5'));
        const name = await page.getAttribute('#view', 'aria-label');
        assert.match(name, /tidepool2/);
        for (const part of ['zero-based beams', 'wave 1: 150.9', 'wave 2: 203.5', 'beam 10']) {
            assert.ok(name.includes(part), `"${name}" says ${part}`);
        }
        await page.keyboard.press('Space');
        await waitForState(page, 'ended');
        assert.equal(await page.getAttribute('#ended', 'role'), 'alert');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
        await page.keyboard.press('Enter');
        await waitForState(page, 'title');
        await page.context().close();
    });
});

describe('axe-core', () => {
    const audit = async (page) => {
        await page.addScriptTag({ path: axePath });
        const result = await page.evaluate(() => window.axe.run(document));
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    };
    for (const [device, query] of [['laptop 1366 x 768', '?program=tidepool'], ['phone 390 x 844', '?program=tidepool2'],
                                   ['laptop 1366 x 768', '?program=tidepool&embed']]) {
        test(`finds no violations on a ${device} (${query})`, async () => {
            // The page's Content-Security-Policy would refuse the audit's own script.
            const context = await session.browser.newContext({ ...devices[device], bypassCSP: true });
            const page = await session.open(query, context);
            await waitForState(page, 'title');
            assert.deepEqual(await audit(page), [], 'at the title');
            await page.keyboard.press('x');
            await page.keyboard.press('Space');
            await waitForState(page, 'ended');
            assert.deepEqual(await audit(page), [], 'with the end\'s notice');
            await page.context().close();
        });
    }
});

describe('the pace', () => {
    test('Ctrl+F11 and Ctrl+F12, and the Slower and Faster buttons, step the pace; the drawing stays', async () => {
        const page = await openOn('laptop 1366 x 768', '?program=tidepool');
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await page.keyboard.press('1');
        await readoutHas(page, 'lines  60 fps');
        await page.keyboard.press('Control+F11');
        await readoutHas(page, 'lines  45 fps');
        assert.equal(await page.locator('#status').textContent(), '45 fps', 'the notice says it');
        await page.keyboard.press('Control+F11');
        await readoutHas(page, 'lines  30 fps');
        await page.click('#faster');
        await readoutHas(page, 'lines  45 fps');
        await page.keyboard.press('Control+F12');
        await page.keyboard.press('Control+F12');
        await readoutHas(page, 'lines  90 fps');
        await page.click('#slower');
        await readoutHas(page, 'lines  60 fps');
        // A pause says so as long as it lasts; the pace changes in it and it goes on.
        await page.keyboard.press('Pause');
        await page.waitForFunction(() => document.getElementById('status').textContent === 'Paused — any key goes on');
        await page.keyboard.press('Control+F12');
        await page.waitForFunction(() => document.getElementById('status').textContent === '90 fps');
        await page.keyboard.press('2'); // ends the pause, dropped
        await readoutHas(page, 'lines  90 fps');
        await page.waitForFunction(() => document.getElementById('status').textContent === '');
        await page.context().close();
    });
});

describe('the link', () => {
    test('reopens the state shown, and the address follows it', async () => {
        const context = await session.browser.newContext({ viewport: { width: 1200, height: 800 } });
        await context.grantPermissions(['clipboard-read', 'clipboard-write']);
        const page = await session.open('?program=tidepool2', context);
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        for (const key of ['2', 'ArrowUp', 'Enter', '3', 'ArrowUp', 'ArrowUp', 'ArrowLeft', '+', 'Pause', '1', 'a']) {
            await page.keyboard.press(key);
            await page.waitForTimeout(60);
        }
        await page.keyboard.press('Control+F11');
        await readoutHas(page, '45 fps');
        const shown = await page.evaluate(() => window.tidepool.readout);
        assert.match(shown, /beam 11 {2}dots/, 'any other key draws dots');
        const link = await page.evaluate(() => window.tidepool.link);
        const asked = new URL(link).searchParams;
        assert.equal(asked.get('program'), 'tidepool2');
        assert.equal(asked.get('fps'), '45');
        assert.equal(asked.get('type'), 'x up up left + a',
                     'since the last ENTER, the steps and the drawing chosen last (the key that ended the pause dropped)');
        assert.equal(page.url(), link, 'the address follows');
        await page.click('#copy-link');
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
        assert.equal(await page.locator('#status').textContent(), 'Link copied');

        const again = await session.open(link.slice(session.server.url.length), context);
        await readoutHas(again, shown);
        assert.equal(await again.evaluate(() => window.tidepool.readout), shown);
        await context.close();
    });

    test('keeps only the keys that changed what is shown', async () => {
        // A key spelt otherwise than the program names it, narrower until the narrowest,
        // where "-" is refused, and the drawing chosen again.
        const typed = ['x', 'DOWN', ...Array(30).fill('-'), '1', '1', '2', ...Array(20).fill('2')];
        const page = await session.open('?' + new URLSearchParams({ program: 'tidepool', type: typed.join(' ') }));
        await waitForState(page, 'running');
        const taken = await page.evaluate(() => window.tidepool.framesDrawn);
        // One key a frame: every key taken.
        await page.waitForFunction((n) => window.tidepool.framesDrawn > n, taken + typed.length,
                                   { timeout: 60000 });
        const shown = await page.evaluate(() => window.tidepool.readout);
        const kept = new URL(await page.evaluate(() => window.tidepool.link)).searchParams.get('type').split(' ');
        const narrowed = kept.filter((key) => key === '-').length;
        assert.ok(narrowed > 0 && narrowed < 30, `${narrowed} of the 30 "-" kept`);
        assert.deepEqual(kept, ['x', 'down', ...Array(narrowed).fill('-'), '2'],
                         'the refused keys and the drawing shown again left out');
        const again = await session.open(new URL(page.url()).search);
        await readoutHas(again, shown);
        assert.equal(await again.evaluate(() => window.tidepool.readout), shown);
        await page.context().close();
        await again.context().close();
    });
});

describe('embedding', () => {
    test('?embed in a 720 x 540 frame: the picture at 640 x 480 CSS px at least, the readout, only the frame\'s controls', async () => {
        const context = await session.browser.newContext({ viewport: { width: 1000, height: 800 } });
        const host = await context.newPage();
        await host.setContent(`<iframe src="${session.server.url}?program=tidepool&embed" width="720" height="540"
                                style="border:0"></iframe>`);
        const frame = await (await host.waitForSelector('iframe')).contentFrame();
        await frame.waitForFunction(() => window.tidepool && window.tidepool.state === 'title' && window.tidepool.placement);
        const at = await frame.evaluate(() => {
            const seen = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
            const view = document.getElementById('view').getBoundingClientRect();
            const shown = [...document.querySelectorAll('header button, header input, header select')]
                .filter((control) => control.getBoundingClientRect().width > 0).map((control) => control.id);
            const clear = [...document.querySelectorAll('header button, header input')].every((control) => {
                const r = control.getBoundingClientRect();
                return r.width === 0 || r.left >= view.right || r.bottom <= view.top;
            });
            return { shown, clear, programs: seen('programs'),
                     keys: seen('keys'), view: [view.width, view.height],
                     readout: document.getElementById('readout').getBoundingClientRect().bottom,
                     wide: document.documentElement.scrollWidth };
        });
        assert.deepEqual(at.shown, ['fullscreen', 'pad-toggle', 'mute', 'volume'], 'the frame\'s own controls alone');
        assert.ok(at.clear, 'the controls beside the picture, not over it');
        assert.equal(at.programs, false, 'no program choice');
        assert.equal(at.keys, false, 'no key list');
        console.log(`# in a 720 x 540 frame: picture ${at.view.join(' x ')} CSS px`);
        assert.ok(at.view[0] >= 640 && at.view[1] >= 480, `the picture is ${at.view.join(' x ')}`);
        assert.ok(at.readout <= 540, 'the readout shows');
        assert.ok(at.wide <= 720);
        await frame.click('#view');
        await host.keyboard.press('x');
        await frame.waitForFunction(() => window.tidepool.state === 'running');
        await context.close();
    });
});
