// What the page shows and offers as a run goes: the Record button as the recording stands,
// the link's pace as the run shown has it, the files' names on one clock, words for people
// rather than for keyboards, the end with its pad at rest and its two ways on, and a screen
// reader told the settled value and asked before an arrow ends the run.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { devices, startSession, waitForState } from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.foreign, [], 'no request leaves the page\'s origin');
    await session.close();
});

async function openOn(options, query) {
    const context = await session.browser.newContext({ acceptDownloads: true, ...options });
    return session.open(query, context);
}

const laptop = devices['laptop 1366 x 768'];
const readoutHas = (page, text) =>
    page.waitForFunction((t) => window.tidepool.readout.includes(t), text, { timeout: 5000 });
const linkOf = async (page) => new URL(await page.evaluate(() => window.tidepool.link)).searchParams;

describe('the Record button', () => {
    test('pressed on the title, says it records all through the waves, and stops with a download', async () => {
        const page = await openOn(laptop, '?program=tidepool');
        await waitForState(page, 'title');
        await page.click('#record');
        await page.waitForFunction(() => document.getElementById('record').ariaPressed === 'true');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        await readoutHas(page, 'fps');
        const shown = await page.evaluate(() => [document.getElementById('record').textContent,
                                                 document.getElementById('record').ariaPressed]);
        assert.deepEqual(shown, ['Stop recording', 'true'], 'still recording with the waves');
        const [gif] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
        assert.match(gif.suggestedFilename(), /\.gif$/);
        await page.waitForFunction(() => document.getElementById('record').ariaPressed === 'false');
        assert.equal(await page.locator('#record').textContent(), 'Record');
        await page.context().close();
    });
});

describe('the link\'s pace', () => {
    test('is the pace of the run shown, not of the run before', async () => {
        const page = await openOn(laptop, '?program=tidepool');
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await readoutHas(page, '60 fps');
        await page.click('#faster');
        await page.click('#faster');
        await readoutHas(page, '120 fps');
        assert.equal((await linkOf(page)).get('fps'), '120');
        await page.click('input[value=tidepool2]');
        await page.waitForFunction(() => window.tidepool.program === 'tidepool2' && window.tidepool.state === 'title');
        assert.equal((await linkOf(page)).get('fps'), null, 'tidepool2\'s title');
        await page.keyboard.press('x');
        await readoutHas(page, '60 fps');
        assert.equal((await linkOf(page)).get('fps'), null, 'tidepool2\'s waves at 60');
        await page.click('#slower');
        await readoutHas(page, '45 fps');
        await page.keyboard.press('Space');
        await waitForState(page, 'ended');
        await page.click('#again');
        await waitForState(page, 'title');
        assert.equal((await linkOf(page)).get('fps'), null, 'started again');
        assert.equal(new URL(page.url()).searchParams.get('fps'), null, 'and the address follows');
        await page.context().close();
    });
});

describe('the files\' names', () => {
    test('a screenshot and a GIF are stamped on the same clock, the local one', async () => {
        // Far from UTC, where a UTC stamp is another day.
        const page = await openOn({ ...laptop, timezoneId: 'Pacific/Kiritimati' }, '?program=tidepool');
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        const [shot] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
        await page.click('#record');
        await page.waitForFunction(() => document.getElementById('record').ariaPressed === 'true');
        const [gif] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
        const local = await page.evaluate(() => {
            const d = new Date();
            const two = (n) => String(n).padStart(2, '0');
            return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-${two(d.getHours())}`;
        });
        const stamp = (name) => /-(\d{8}-\d{2})\d{4}/.exec(name)[1];
        assert.equal(stamp(shot.suggestedFilename()), local, `${shot.suggestedFilename()} in local time`);
        assert.equal(stamp(gif.suggestedFilename()), local, `${gif.suggestedFilename()} in local time`);
        await page.context().close();
    });
});

describe('words for people', () => {
    test('on a phone: taps, not keys; units on the readout; files downloaded; no hover left behind', async () => {
        const context = await session.browser.newContext({ ...devices['phone 390 x 844'], acceptDownloads: true });
        // As a browser's autoplay rule does: the page's audio starts suspended.
        await context.addInitScript(() => {
            const Original = window.AudioContext;
            window.AudioContext = class extends Original {
                constructor(options) {
                    super(options);
                    this.suspend();
                }
            };
        });
        const page = await session.open('?program=tidepool', context);
        await waitForState(page, 'title');
        const seen = (selector) => page.evaluate((s) => [...document.querySelectorAll(s)]
            .filter((e) => e.getBoundingClientRect().width > 0).map((e) => e.textContent.trim()), selector);
        assert.deepEqual(await seen('#sound-hint span'), ['Tap for sound']);
        assert.deepEqual(await seen('#readout span'), ['Tap the picture to start']);
        const keys = (await seen('#keys dt')).join(' ');
        assert.ok(keys.includes('a tap') && !keys.includes('Ctrl'), `the keys list of a touch screen: ${keys}`);
        await page.tap('#view');
        await waitForState(page, 'running');
        await readoutHas(page, 'fps');
        const parts = await seen('#readout span');
        assert.ok(parts.includes('wave 1: 150.9 px') && parts.includes('wave 2: 185.0 px'), parts.join(' | '));
        await page.tap('#record');
        await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Recording'));
        assert.equal(await page.locator('#status').textContent(), 'Recording\u2026 press Record again to stop');
        const [gif] = await Promise.all([page.waitForEvent('download'), page.tap('#record')]);
        await page.waitForFunction((name) => document.getElementById('status').textContent === `${name} downloaded`,
                                   gif.suggestedFilename());
        const up = page.locator('#pad [data-key=up]');
        const plain = await page.locator('#pad [data-key=down]').evaluate((b) => getComputedStyle(b).backgroundColor);
        await up.tap();
        await readoutHas(page, 'wave 1: 166.0');
        assert.equal(await up.evaluate((b) => getComputedStyle(b).backgroundColor), plain, 'the tapped key looks as the others');
        await context.close();
    });
});

describe('after the end', () => {
    test('the pad is at rest; a page from a link offers a fresh title and the link\'s run again', async () => {
        const page = await openOn(devices['tablet 820 x 1180'], '?program=tidepool&type=x%201');
        await readoutHas(page, 'lines');
        await page.tap('#pad [data-key=space]');
        await waitForState(page, 'ended');
        const pad = await page.evaluate(() => {
            const pad = document.getElementById('pad');
            return { inert: pad.inert, opacity: Number(getComputedStyle(pad).opacity) };
        });
        assert.ok(pad.inert && pad.opacity < 1, `the pad at rest (${JSON.stringify(pad)})`);
        // Tab goes round the page and never into the pad.
        const reached = new Set();
        for (let i = 0; i < 20; ++i) {
            await page.keyboard.press('Tab');
            reached.add(await page.evaluate(() => document.activeElement.closest('#pad') !== null));
        }
        assert.equal(reached.has(true), false, 'no pad key in the Tab order');
        assert.deepEqual(await page.evaluate(() => ['again', 'replay'].map((id) => document.getElementById(id))
            .filter((b) => b.getBoundingClientRect().width > 0).map((b) => b.textContent)),
                         ['Start again', 'Replay the link']);
        await page.tap('#again');
        await waitForState(page, 'title');
        assert.equal((await linkOf(page)).get('type'), null, 'a fresh title');
        await page.tap('#view');
        await readoutHas(page, 'dots');
        assert.equal(await page.evaluate(() => document.getElementById('pad').inert), false, 'the pad is live again');
        await page.tap('#pad [data-key=space]');
        await waitForState(page, 'ended');
        await page.tap('#replay');
        await readoutHas(page, 'lines');
        assert.equal((await linkOf(page)).get('type'), 'x 1', 'the link\'s run');
        await page.context().close();
    });
});

describe('a screen reader', () => {
    test('hears the settled readout, not every step of a key held down', async () => {
        const page = await openOn(devices['tablet 820 x 1180'], '?program=tidepool');
        await waitForState(page, 'title');
        await page.tap('#view');
        await readoutHas(page, 'fps');
        await page.evaluate(() => {
            window.heard = { live: 0, name: 0 };
            const live = document.querySelector('[aria-live]');
            new MutationObserver(() => ++window.heard.live)
                .observe(live, { childList: true, characterData: true, subtree: true });
            new MutationObserver(() => ++window.heard.name)
                .observe(document.getElementById('view'), { attributeFilter: ['aria-label'] });
        });
        const plus = page.locator('#pad [data-key="+"]');
        await plus.dispatchEvent('pointerdown', { button: 0, pointerType: 'touch', isPrimary: true });
        await page.waitForFunction(() => /beam (1[6-9]|[2-9]\d)/.test(window.tidepool.readout), null, { timeout: 5000 });
        await plus.dispatchEvent('pointerup', { button: 0, pointerType: 'touch', isPrimary: true });
        // What is said is the picture described for the values it settled on.
        const settled = await page.evaluate(() => window.tidepool.shown.beamWidth);
        await page.waitForFunction((beam) => document.querySelector('[aria-live]').textContent
            .includes(`in colour bands ${beam} pixels wide`), settled);
        await page.waitForFunction(() => document.getElementById('view').ariaLabel.includes('beam'));
        const heard = await page.evaluate(() => window.heard);
        assert.ok(heard.live <= 2 && heard.name <= 2, `said ${heard.live} times, named ${heard.name} times`);
        await page.context().close();
    });

    test('an arrow on the program choice asks before it ends the run', async () => {
        const page = await openOn(laptop, '?program=tidepool');
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        await page.focus('input[value=tidepool]');
        await page.keyboard.press('ArrowRight');
        await page.waitForFunction(() => document.getElementById('switch-dialog').open);
        assert.deepEqual(await page.evaluate(() => [window.tidepool.program, window.tidepool.state]), ['tidepool', 'running']);
        await page.keyboard.press('Escape'); // keeps the run
        // The choice goes back to the program that runs as the question closes.
        await page.waitForFunction(() => !document.getElementById('switch-dialog').open &&
                                         document.querySelector('input[name=program]:checked').value === 'tidepool');
        assert.equal(await page.evaluate(() => window.tidepool.state), 'running');
        await page.focus('input[value=tidepool]');
        await page.keyboard.press('ArrowRight');
        await page.waitForFunction(() => document.getElementById('switch-dialog').open);
        await page.click('#switch-yes');
        await page.waitForFunction(() => window.tidepool.program === 'tidepool2' && window.tidepool.state === 'title');
        await page.context().close();
    });
});
