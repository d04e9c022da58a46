// The page in a lesson's frame (?embed) and under a finger: a frame scrolled out of sight
// leaves the keys to the lesson, a focus moved inside it never scrolls the lesson, a swipe
// scrolls and presses nothing, and the frame fits tablets and phones with its own controls.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { devices, startSession, waitForState } from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.foreign, [], 'no request leaves the page\'s origin');
    await session.close();
});

/// The frame as the README gives it: the whole width up to 720 px, at 4 : 3.
const snippet = (query, allow = 'fullscreen') =>
    `<iframe src="${session.server.url}?program=tidepool&embed${query}" title="tidepool" ` +
    `${allow ? `allow="${allow}" ` : ''}style="width: 100%; max-width: 720px; aspect-ratio: 4 / 3; border: 0"></iframe>`;

/// A lesson page with the frame `above` px from its top and much text below it.
async function lesson(options, { above = 0, query = '', allow } = {}) {
    const context = await session.browser.newContext(options);
    const host = await context.newPage();
    await host.setContent(`<meta name="viewport" content="width=device-width, initial-scale=1">
        <body style="margin: 0; padding: 0 8px"><div style="height: ${above}px"></div>${snippet(query, allow)}
        ${'<p>The lesson reads on.</p>'.repeat(200)}</body>`);
    const frame = await (await host.waitForSelector('iframe')).contentFrame();
    await frame.waitForFunction(() => window.tidepool && window.tidepool.state === 'title' && window.tidepool.placement);
    return { context, host, frame };
}

const scrolled = (host) => host.evaluate(() => scrollY);

describe('keys in a lesson\'s frame', () => {
    test('scrolled out of sight, the arrows, PageDown and Space scroll the lesson and are never replayed', async () => {
        const { context, host, frame } = await lesson({ viewport: { width: 1000, height: 700 } });
        await frame.click('#view'); // the title's key
        await frame.waitForFunction(() => window.tidepool.state === 'running');
        await frame.waitForFunction(() => window.tidepool.readout.includes('fps'));
        const readout = await frame.evaluate(() => window.tidepool.readout);
        await host.evaluate(() => scrollTo(0, 1200));
        // The frame's picture leaves the view as the browser sees it.
        await frame.waitForFunction(() => new Promise((resolve) => {
            new IntersectionObserver((seen) => resolve(!seen.at(-1).isIntersecting))
                .observe(document.getElementById('view'));
        }), null, { polling: 100 });
        for (const key of ['PageDown', 'ArrowDown', 'Space']) {
            const from = await scrolled(host);
            await host.keyboard.press(key);
            await host.waitForFunction((y) => scrollY > y, from, { timeout: 3000 });
        }
        await host.evaluate(() => scrollTo(0, 0));
        await frame.waitForFunction(() => window.tidepool.framesDrawn > 0);
        const drawn = await frame.evaluate(() => window.tidepool.framesDrawn);
        await frame.waitForFunction((n) => window.tidepool.framesDrawn > n + 10, drawn);
        assert.equal(await frame.evaluate(() => window.tidepool.state), 'running', 'Space did not end the run');
        assert.equal(await frame.evaluate(() => window.tidepool.readout), readout, 'no key was held for later');
        await context.close();
    });

    test('the focus moved inside the frame (the end, Escape) scrolls nothing of the lesson', async () => {
        // The frame's lower half below the lesson's fold; the keys in the frame, put there
        // without scrolling.
        const { context, host, frame } = await lesson({ viewport: { width: 1000, height: 400 }, above: 220 });
        await frame.evaluate(() => document.getElementById('view').focus({ preventScroll: true }));
        await host.keyboard.press('x');
        await frame.waitForFunction(() => window.tidepool.state === 'running');
        await host.keyboard.press('Space');
        await frame.waitForFunction(() => window.tidepool.state === 'ended');
        assert.equal(await frame.evaluate(() => document.activeElement.id), 'again');
        assert.equal(await scrolled(host), 0, 'the end\'s focus');
        await host.keyboard.press('Enter');
        await frame.waitForFunction(() => window.tidepool.state === 'title');
        await frame.evaluate(() => document.getElementById('mute').focus({ preventScroll: true }));
        await host.keyboard.press('Escape');
        assert.equal(await frame.evaluate(() => document.activeElement.id), 'view');
        assert.equal(await scrolled(host), 0, 'Escape\'s focus');
        await context.close();
    });
});

/// A swipe of a finger from (x, y) of the page `upBy` px up, as a touch screen sends it.
async function swipe(page, x, y, upBy) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    for (let step = 1; step <= 10; ++step) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - upBy * step / 10 }] });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
}

describe('swipes', () => {
    test('a swipe that begins on the title\'s picture scrolls and leaves the title; a tap starts', async () => {
        const context = await session.browser.newContext(devices['phone 390 x 844']);
        const page = await session.open('?program=tidepool', context);
        await waitForState(page, 'title');
        // Once the title's tune is over, a key it took ends the title at once.
        await page.waitForFunction(() => {
            const last = window.tidepool.tones.at(-1);
            return last && last.divisor === 0 && performance.now() - (last.runOriginMs + last.atMs) > 500;
        }, null, { timeout: 10000 });
        const view = await page.locator('#view').boundingBox();
        await swipe(page, view.x + view.width / 2, view.y + view.height - 10, 200);
        await page.waitForFunction(() => scrollY > 0);
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
        assert.equal(await page.evaluate(() => window.tidepool.state), 'title');
        await page.tap('#view');
        await waitForState(page, 'running');
        await context.close();
    });

    test('in a frame, a swipe over the pad scrolls the lesson and presses no key', async () => {
        const { context, host, frame } = await lesson(devices['tablet 820 x 1180']);
        await frame.tap('#view');
        await frame.waitForFunction(() => window.tidepool.state === 'running');
        if (!(await frame.locator('#pad').isVisible())) await frame.tap('#pad-toggle');
        await frame.waitForFunction(() => window.tidepool.readout.includes('fps'));
        const readout = await frame.evaluate(() => window.tidepool.readout);
        const frameBox = await (await host.$('iframe')).boundingBox();
        const key = await frame.locator('#pad [data-key="up"]').boundingBox();
        await swipe(host, frameBox.x + key.x + key.width / 2, frameBox.y + key.y + key.height / 2, 250);
        await host.waitForFunction(() => scrollY > 0);
        await frame.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
        assert.equal(await frame.evaluate(() => window.tidepool.readout), readout, 'no key pressed');
        // A tap on the same key presses it.
        await frame.tap('#pad [data-key="up"]');
        await frame.waitForFunction(() => window.tidepool.readout.includes('wave 1: 166.0'));
        await context.close();
    });
});

describe('the frame on touch screens', () => {
    test('a tablet: the picture fills the frame, beside its own controls, each a finger\'s size', async () => {
        const { context, frame } = await lesson(devices['tablet 820 x 1180']);
        const at = await frame.evaluate(() => {
            const rect = (id) => document.getElementById(id).getBoundingClientRect();
            const view = rect('view');
            const controls = ['fullscreen', 'mute', 'volume', 'pad-toggle'].map((id) => [id, rect(id)]);
            return { view: [view.width, view.height], frame: [innerWidth, innerHeight],
                     small: controls.filter(([, r]) => r.width < 44 || r.height < 44).map(([id]) => id),
                     over: controls.filter(([, r]) => r.left < view.right && r.top < view.bottom).map(([id]) => id) };
        });
        assert.deepEqual(at.frame, [720, 540]);
        assert.ok(at.view[0] >= 640 && at.view[1] >= 480, `the picture ${at.view.join(' x ')} in the frame`);
        assert.deepEqual(at.small, [], 'Fullscreen, Mute, the volume and the pad are there, large enough');
        assert.deepEqual(at.over, [], 'and clear of the picture');
        await context.close();
    });

    test('a phone: the frame the lesson\'s width, the picture its whole width', async () => {
        const { context, host, frame } = await lesson(devices['phone 390 x 844']);
        assert.ok(await host.evaluate(() => document.documentElement.scrollWidth <= innerWidth), 'no lesson wider than the phone');
        const at = await frame.evaluate(() => ({ width: innerWidth, height: innerHeight,
                                                   view: document.getElementById('view').getBoundingClientRect().toJSON() }));
        assert.ok(at.width <= 374, `the frame ${at.width} px wide`);
        assert.ok(at.view.bottom <= at.height && at.view.width >= at.width * 0.7, `the picture ${at.view.width} px wide`);
        await context.close();
    });

    test('a frame without allow="fullscreen" says so; with it, fullscreen works', async () => {
        const refused = await lesson({ viewport: { width: 1000, height: 800 } }, { allow: '' });
        await refused.frame.click('#fullscreen');
        await refused.frame.waitForFunction(() => document.getElementById('status').textContent.includes('fullscreen'));
        await refused.frame.click('#view');
        await refused.host.keyboard.press('Alt+Enter');
        assert.match(await refused.frame.locator('#status').textContent(), /does not allow fullscreen/);
        await refused.context.close();
        const allowed = await lesson({ viewport: { width: 1000, height: 800 } });
        await allowed.frame.click('#fullscreen');
        await allowed.frame.waitForFunction(() => document.fullscreenElement !== null);
        await allowed.context.close();
    });
});
