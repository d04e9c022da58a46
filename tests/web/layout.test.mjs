// The page's layout as learners meet it: what appears (the readout, a notice, the link to
// copy by hand) moves no control, every target fits a finger, a laptop's short browser
// window keeps its controls above the picture, a phone lying down keeps its whole readout
// on the screen, fullscreen has its way out and a readout that grows with the picture, and
// the start-up is laid out from the first paint and says what it does.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { devices, startSession, touch, waitForState } from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.foreign, [], 'no request leaves the page\'s origin');
    await session.close();
});

/// Browser windows on laptops and a projector at 125 %: what is left of the screen below
/// the browser's own bars, in CSS px.
const windows = {
    'laptop 1366 x 768 at 125 % in a window': { viewport: { width: 1093, height: 530 }, deviceScaleFactor: 1.25 },
    'laptop 1280 x 800 at 125 % in a window': { viewport: { width: 1024, height: 555 }, deviceScaleFactor: 1.25 },
    'projector 1024 x 768 at 125 % in a window': { viewport: { width: 819, height: 500 }, deviceScaleFactor: 1.25 },
};

async function openOn(options, query) {
    const context = await session.browser.newContext(options);
    return session.open(query, context);
}

/// Waits until the page is fullscreen and laid out so.
async function inFullscreen(page) {
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function running(page) {
    await waitForState(page, 'title');
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    await page.waitForFunction(() => window.tidepool.readout.includes('fps'));
}

/// Where every control a person can reach stands, in CSS px of the page.
const controlsAt = (page) => page.evaluate(() => {
    const at = {};
    for (const element of document.querySelectorAll('button, select, input, #view')) {
        if (element.closest('dialog, #ended')) continue;
        const r = element.getBoundingClientRect();
        if (r.width === 0) continue;
        at[element.id || element.dataset.key || element.value] =
            [r.left + scrollX, r.top + scrollY, r.width, r.height].map((v) => Math.round(v * 10) / 10);
    }
    return at;
});

describe('nothing that appears moves a control', () => {
    for (const device of ['phone 320 x 480', 'phone 390 x 844', 'phone 844 x 390 (landscape)', 'tablet 820 x 1180',
                          'laptop 1366 x 768']) {
        test(device, async () => {
            const page = await openOn(devices[device], '?program=tidepool2');
            await waitForState(page, 'title');
            const atTitle = await controlsAt(page);
            await running(page);
            await page.keyboard.press('3');
            await page.waitForFunction(() => window.tidepool.readout.includes('zero-based'));
            assert.deepEqual(await controlsAt(page), atTitle, 'the readout came');
            await page.keyboard.press('Pause');
            await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Paused'));
            assert.deepEqual(await controlsAt(page), atTitle, 'a lasting notice came');
            await page.keyboard.press('0');
            await page.click('#record');
            await page.waitForFunction(() => document.getElementById('record').ariaPressed === 'true');
            assert.deepEqual(await controlsAt(page), atTitle, 'Record became Stop recording');
            // A page on plain http has no clipboard: the link is offered to copy by hand.
            await page.evaluate(() => Object.defineProperty(navigator, 'clipboard', { value: undefined }));
            await page.click('#copy-link');
            await page.waitForFunction(() => document.getElementById('link-dialog').open);
            assert.equal(await page.locator('#link-text').inputValue(), await page.evaluate(() => window.tidepool.link));
            assert.deepEqual(await controlsAt(page), atTitle, 'the link to copy came');
            const bottom = await page.evaluate(() => document.querySelector('#pad button[data-key=pause]')
                .getBoundingClientRect().bottom);
            if (devices[device].hasTouch) assert.ok(bottom <= devices[device].viewport.height, 'the pad on the screen');
            await page.context().close();
        });
    }
});

describe('a finger\'s targets', () => {
    for (const device of ['phone 390 x 844', 'tablet 820 x 1180', 'phone 844 x 390 (landscape)']) {
        test(`are 44 x 44 CSS px at least on a ${device}`, async () => {
            const page = await openOn(devices[device], '?program=tidepool');
            await waitForState(page, 'title');
            const small = async () => page.evaluate(() => {
                const targets = [...document.querySelectorAll('button, select, input[type=range]')]
                    .filter((e) => e.getBoundingClientRect().width > 0)
                    .map((e) => [e.id || e.dataset.key, e.getBoundingClientRect()]);
                // A radio's target is its label.
                for (const radio of document.querySelectorAll('input[type=radio]')) {
                    targets.push([radio.value, radio.closest('label').getBoundingClientRect()]);
                }
                return targets.filter(([, r]) => r.width < 44 || r.height < 44)
                    .map(([name, r]) => `${name} ${r.width.toFixed(0)} x ${r.height.toFixed(0)}`);
            });
            assert.deepEqual(await small(), []);
            await page.keyboard.press('x');
            await waitForState(page, 'running');
            await page.keyboard.press('Space');
            await waitForState(page, 'ended');
            assert.deepEqual(await small(), [], 'Start again too');
            await page.context().close();
        });
    }
});

describe('a laptop\'s short browser window', () => {
    for (const [name, options] of Object.entries(windows)) {
        test(`${name}: the heading and the controls above the picture, on the first screen`, async () => {
            const page = await openOn(options, '?program=tidepool');
            await waitForState(page, 'title');
            const at = await page.evaluate(() => {
                const r = (selector) => document.querySelector(selector).getBoundingClientRect();
                const controls = [...document.querySelectorAll('#header button, #header input, #header select')]
                    .map((e) => e.getBoundingClientRect().bottom);
                return { heading: r('h1').top, controls: Math.max(...controls), header: r('header').bottom,
                         view: r('#view').top, keys: r('#keys').top, height: innerHeight };
            });
            assert.ok(at.controls <= at.height, `every control on the first screen (${at.controls} of ${at.height})`);
            assert.ok(at.header <= at.view, 'the controls above the picture');
            assert.ok(at.heading < at.keys, 'the heading before the keys list');
            await page.keyboard.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.value), 'tidepool', 'Tab begins at the top');
            assert.equal(await page.evaluate(() => scrollY), 0, 'and scrolls nothing');
            await page.context().close();
        });
    }
});

describe('a phone lying on its side', () => {
    const small = { viewport: { width: 740, height: 360 }, deviceScaleFactor: 4, ...touch };
    for (const [name, options] of [['phone 844 x 390', devices['phone 844 x 390 (landscape)']], ['phone 740 x 360', small]]) {
        test(`${name}: the readout on one line on the screen, fullscreen too`, async () => {
            // The longest readout: the widest numbers and drawing.
            const page = await openOn(options, '?program=tidepool2&type=x%203%20up%20up%20up%20up%20up%20up');
            await page.waitForFunction(() => /wave 1: 2\d\d\.\d.*zero-based/.test(window.tidepool.readout));
            const readout = () => page.evaluate(() => {
                const r = document.getElementById('readout');
                const spans = [...r.children].filter((s) => s.getBoundingClientRect().width > 0);
                return { lines: new Set(spans.map((s) => Math.round(s.getBoundingClientRect().top))).size,
                         bottom: r.getBoundingClientRect().bottom, height: innerHeight };
            });
            const shown = await readout();
            assert.equal(shown.lines, 1, 'one line');
            assert.ok(shown.bottom <= shown.height, `on the screen (${shown.bottom} of ${shown.height})`);
            await page.click('#fullscreen');
            await inFullscreen(page);
            const full = await readout();
            assert.equal(full.lines, 1, 'fullscreen: one line');
            assert.ok(full.bottom <= full.height, `fullscreen: on the screen (${full.bottom} of ${full.height})`);
            await page.context().close();
        });
    }
});

describe('fullscreen', () => {
    test('on a touch tablet: the picture large, the pad beside it, a way out and to the controls', async () => {
        const page = await openOn(devices['tablet 1180 x 820 (landscape)'], '?program=tidepool');
        await waitForState(page, 'title');
        await page.tap('#fullscreen');
        await inFullscreen(page);
        const at = await page.evaluate(() => {
            // Shown, and on the screen: in what is fullscreen.
            const seen = (id) => document.getElementById(id).getBoundingClientRect().width > 0 &&
                                 document.fullscreenElement.contains(document.getElementById(id));
            const view = document.getElementById('view').getBoundingClientRect();
            const pad = document.getElementById('pad').getBoundingClientRect();
            return { height: view.height / innerHeight, padBeside: pad.left >= view.right,
                     controls: ['fullscreen', 'pad-toggle', 'mute', 'volume'].filter(seen),
                     label: document.getElementById('fullscreen').textContent };
        });
        assert.ok(at.height >= 0.75, `the picture ${Math.round(at.height * 100)} % of the screen's height`);
        assert.ok(at.padBeside, 'the pad beside the picture');
        assert.deepEqual(at.controls, ['fullscreen', 'pad-toggle', 'mute', 'volume']);
        assert.equal(at.label, 'Exit fullscreen');
        await page.tap('#fullscreen');
        await page.waitForFunction(() => document.fullscreenElement === null);
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
        assert.equal(await page.locator('#programs').isVisible(), true, 'the page\'s controls are back');
        await page.context().close();
    });

    test('on a 4K screen the readout grows with the picture', async () => {
        const page = await openOn(devices['4K screen at 200 %'], '?program=tidepool');
        await running(page);
        await page.click('#fullscreen');
        await inFullscreen(page);
        const at = await page.evaluate(() => ({
            size: parseFloat(getComputedStyle(document.getElementById('readout')).fontSize),
            picture: document.getElementById('view').getBoundingClientRect().height,
            bottom: document.getElementById('readout').getBoundingClientRect().bottom,
        }));
        assert.ok(at.size >= at.picture / 45, `${at.size} px against a picture ${at.picture} px high`);
        assert.ok(at.bottom <= 1080, 'on the screen');
        await page.context().close();
    });
});

describe('the start-up', () => {
    test('says it loads, is laid out from the first paint, and shows a tap on the title taken', async () => {
        const context = await session.browser.newContext(devices['phone 390 x 844']);
        // The page's script and the program held back, as on a slow line: what shows then
        // is the page's first paint.
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        await context.route(/(page\.js|tidepool\.wasm)/, async (route) => {
            await held;
            await route.continue();
        });
        const page = await context.newPage();
        await page.goto(session.server.url + '?program=tidepool', { waitUntil: 'commit' });
        await page.waitForSelector('#pad button', { state: 'visible', timeout: 5000 });
        const loading = await page.evaluate(() => ({
            text: document.getElementById('loading').textContent,
            shown: getComputedStyle(document.getElementById('loading')).display !== 'none',
        }));
        assert.deepEqual(loading, { text: 'Loading tidepool\u2026', shown: true });
        // The picture is placed once the program is there; its area is laid out already.
        const withoutPicture = async () => {
            const at = await controlsAt(page);
            delete at.view;
            at.area = await page.evaluate(() => document.getElementById('screen-box').getBoundingClientRect().toJSON());
            return at;
        };
        const first = await withoutPicture();
        // A tap as the title shows, while its tune plays: shown at once.
        await page.evaluate(() => {
            window.starting = [];
            const starting = document.getElementById('starting');
            new MutationObserver(() => window.starting.push([starting.hidden, window.tidepool.state]))
                .observe(starting, { attributes: true });
        });
        release();
        await waitForState(page, 'title');
        assert.equal(await page.locator('#loading').isVisible(), false);
        assert.deepEqual(await withoutPicture(), first, 'nothing moved as the program came');
        await page.tap('#view');
        await waitForState(page, 'running');
        const log = await page.evaluate(() => window.starting);
        assert.deepEqual(log.find(([hidden]) => !hidden), [false, 'title'], 'the tap shown while the title went on');
        assert.deepEqual(log.at(-1), [true, 'running'], 'and the sign went with it');
        await context.close();
    });
});
