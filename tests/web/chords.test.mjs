// The platform's chords on the page, as in the window: the table of chords pressed during a
// pause that the window's tests read too, the scaling chord, and a recording asked for
// during a pause, which starts at once.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startSession, waitForState } from './support.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '../fixtures');

/// The rows of the table of chords pressed during a pause: { chord, playwright, page, fps }.
function chordsInAPause() {
    return readFileSync(join(fixtures, 'chords_in_a_pause.txt'), 'utf8').split('\n')
        .filter((line) => line.trim() !== '' && !line.startsWith('#'))
        .map((line) => {
            const [chord, , playwright, , page, fps] = line.trim().split(/\s+/);
            return { chord, playwright, page, fps: Number(fps) };
        });
}

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.violations, [], 'nothing breaches the page\'s Content-Security-Policy');
    await session.close();
});

async function running(context = null) {
    const page = await session.open('?program=tidepool&mute', context);
    await waitForState(page, 'title');
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    return page;
}

const statusIs = (page, text) =>
    page.waitForFunction((wanted) => document.getElementById('status').textContent === wanted, text,
                         { timeout: 15000, polling: 50 });
const readoutEnds = (page, text) =>
    page.waitForFunction((wanted) => window.tidepool.readout.endsWith(wanted), text, { timeout: 15000 });
const PAUSED = 'Paused \u2014 any key goes on';

describe('chords', () => {
    test('the platform\'s chords act during a pause and it goes on, as in the window', async () => {
        const page = await running();
        for (const row of chordsInAPause().filter((r) => r.page !== '-')) {
            await page.keyboard.press('1'); // lines
            await page.waitForFunction(() => /  lines  \d+ fps$/.test(window.tidepool.readout));
            await page.keyboard.press('Pause');
            await statusIs(page, PAUSED);
            const shown = await page.evaluate(() => window.tidepool.picturesShown);
            await page.keyboard.press(row.playwright);
            await page.keyboard.press('3'); // zero-based beams, unless the pause drops it
            // The waves move again, a few frames on: the pause has ended, and a key that came
            // after it has reached the readout.
            await page.waitForFunction((before) => window.tidepool.picturesShown > before + 5, shown);
            const drawing = row.page === 'acts' ? 'lines' : 'zero-based beams';
            assert.ok((await page.evaluate(() => window.tidepool.readout)).endsWith(`  ${drawing}  ${row.fps} fps`),
                      `${row.chord}: ${await page.evaluate(() => window.tidepool.readout)}`);
        }
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('Ctrl+Shift+F9 switches the page\'s scaling and never reaches the program', async () => {
        const page = await running();
        await page.keyboard.press('1');
        await readoutEnds(page, '  lines  60 fps');
        assert.equal(await page.evaluate(() => window.tidepool.placement.mode), 'sharp');
        await page.keyboard.press('Control+Shift+F9');
        await statusIs(page, 'Crisp: whole factors');
        assert.equal(await page.evaluate(() => window.tidepool.placement.mode), 'crisp');
        assert.equal(await page.locator('#scale').inputValue(), 'crisp');
        assert.match(page.url(), /[?&]scale=crisp/);
        await page.keyboard.press('Control+Shift+F9');
        await statusIs(page, 'Sharp: as large as fits');
        assert.ok((await page.evaluate(() => window.tidepool.readout)).endsWith('  lines  60 fps'),
                  'the drawing stays');
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('a recording asked for during a pause starts at once, with no wait of the pause\'s', async () => {
        const context = await session.browser.newContext({ viewport: { width: 1200, height: 800 } });
        await context.clock.install();
        const page = await running(context);
        await page.keyboard.press('Pause');
        await statusIs(page, PAUSED);
        // From here on no timer of the page's fires: only the key can wake the program.
        await page.clock.pauseAt(await page.evaluate(() => Date.now() + 20));
        await page.keyboard.press('Control+Shift+F5');
        await statusIs(page, 'Recording\u2026 Ctrl+Shift+F5 stops');
        await page.clock.resume();
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});
