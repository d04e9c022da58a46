// The page at rest: what wakes it while its picture stands still or its speaker is silent.
// It counts wakes, never times anything: the figures of the CPU these wakes cost come
// from scripts/measure-web.sh.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startSession, waitForState } from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => { await session.close(); });

/// A page whose timers that fire and animation frames asked for are counted.
async function countedPage(query) {
    const context = await session.browser.newContext();
    await context.addInitScript(() => {
        const counts = { timers: 0, frames: 0 };
        window.wakeCounts = counts;
        const setTimer = window.setTimeout.bind(window);
        window.setTimeout = (callback, ...rest) => setTimer((...args) => {
            ++counts.timers;
            if (typeof callback === 'function') callback(...args);
        }, ...rest);
        const askFrame = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) => {
            ++counts.frames;
            return askFrame(callback);
        };
    });
    return session.open(query, context);
}

/// The timers that fired and the animation frames asked for in `ms`, and the pictures the
/// page drew and the program showed meanwhile.
async function wakesIn(page, ms) {
    const read = () => page.evaluate(() => ({
        ...window.wakeCounts, drawn: window.tidepool.framesDrawn, shown: window.tidepool.picturesShown,
    }));
    const start = await read();
    await page.waitForTimeout(ms);
    const end = await read();
    return Object.fromEntries(Object.keys(end).map((key) => [key, end[key] - start[key]]));
}

describe('the page at rest', () => {
    test('the waves wake it only at the animation frames, the title only at its clock steps, Pause only for its key', async () => {
        const page = await countedPage('?program=tidepool');
        await waitForState(page, 'title');
        // The title, once its tune has played: its clock steps (18.2 a second) wake it, and
        // only the prompt's blinks ask for a frame.
        await page.waitForFunction(() => window.tidepool.audioIdle, null, { timeout: 10000 });
        const title = await wakesIn(page, 2000);
        assert.ok(title.timers <= 2 * 20, `the title: ${title.timers} timers in 2 s`);
        assert.ok(title.frames <= title.shown + 2, `the title: ${title.frames} frames asked for ${title.shown} pictures`);

        // The beams at 60 fps with the speaker silent: each frame is woken by the
        // animation frame that draws the one before, and no timer runs between them.
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        await page.keyboard.press('3');
        await page.waitForFunction(() => window.tidepool.readout.includes('zero-based'));
        await page.waitForFunction(() => window.tidepool.audioIdle, null, { timeout: 10000 });
        const waves = await wakesIn(page, 2000);
        assert.ok(waves.drawn > 0 && waves.drawn === waves.shown, `the waves: ${waves.drawn} of ${waves.shown} pictures drawn`);
        assert.ok(waves.timers <= 4, `the waves: ${waves.timers} timers in 2 s`);

        // Pause: nothing to draw, nothing to play; only a look once a second.
        await page.keyboard.press('Pause');
        await page.waitForTimeout(300);
        const paused = await wakesIn(page, 2000);
        assert.ok(paused.timers <= 4, `Pause: ${paused.timers} timers in 2 s`);
        assert.ok(paused.frames <= 1, `Pause: ${paused.frames} frames asked for`);
        const readout = await page.evaluate(() => window.tidepool.readout);
        await page.keyboard.press('1'); // ends the pause, and is dropped
        await page.keyboard.press('1');
        await page.waitForFunction(() => window.tidepool.readout.includes('lines'), null, { timeout: 5000 });
        assert.ok(readout.includes('zero-based'));
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });
});
