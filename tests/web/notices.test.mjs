// The notices in the page's status line: the window's texts, each for its time, heard by a
// screen reader and never over the picture; for the pace, a recording and a pause.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { emulateHiding, startSession, waitForState } from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.violations, [], 'nothing breaches the page\'s Content-Security-Policy');
    await session.close();
});

/// The page running tidepool's waves, with every change of the status line logged in
/// `window.statusLog` as { text, at } (performance.now() of the change).
async function running(context = null) {
    const page = await session.open('?program=tidepool', context);
    await waitForState(page, 'title');
    await page.evaluate(() => {
        const status = document.getElementById('status');
        window.statusLog = [];
        new MutationObserver(() => window.statusLog.push({ text: status.textContent, at: performance.now() }))
            .observe(status, { childList: true, characterData: true, subtree: true });
    });
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    return page;
}

const statusIs = (page, text) =>
    page.waitForFunction((wanted) => document.getElementById('status').textContent === wanted, text,
                         { timeout: 15000 });

/// How long `text` showed before the line next changed, in ms (null while it shows).
const shownFor = (page, text) => page.evaluate((wanted) => {
    const log = window.statusLog;
    const at = log.findLastIndex((change) => change.text === wanted);
    return at >= 0 && at + 1 < log.length ? log[at + 1].at - log[at].at : null;
}, text);

describe('notices', () => {
    test('a pace change shows its notice for its time, beside the picture, for screen readers',
         async () => {
        const page = await running();
        const status = page.locator('#status');
        assert.equal(await status.getAttribute('role'), 'status', 'a polite live region');

        await page.keyboard.press('Control+F11');
        await statusIs(page, '45 fps');
        const [line, picture] = [await status.boundingBox(), await page.locator('#view').boundingBox()];
        assert.ok(line.y >= picture.y + picture.height || line.x >= picture.x + picture.width,
                  `the line (${JSON.stringify(line)}) is clear of the picture (${JSON.stringify(picture)})`);
        await statusIs(page, '');
        const shown = await shownFor(page, '45 fps');
        assert.ok(shown >= 2950 && shown < 10000, `shown for about 3 s (${shown} ms)`);

        // The page's own control says it the same way.
        await page.click('#faster');
        await statusIs(page, '60 fps');
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('a notice\'s time holds while the page is hidden, as the run does', async () => {
        const context = await session.browser.newContext();
        await emulateHiding(context);
        const page = await running(context);
        await page.keyboard.press('Control+F11');
        await statusIs(page, '45 fps');
        await page.evaluate(() => window.tidepoolTest.setHidden(true));
        await page.waitForTimeout(3500);
        assert.equal(await page.locator('#status').textContent(), '45 fps', 'still there when the page comes back');
        await page.evaluate(() => window.tidepoolTest.setHidden(false));
        await statusIs(page, '');
        const shown = await shownFor(page, '45 fps');
        assert.ok(shown >= 6400, `3 s shown besides the time hidden (${shown} ms)`);
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test('a recording and a screenshot say which file downloaded; a recording says how it stops', async () => {
        const page = await running();
        await page.click('#record');
        await statusIs(page, 'Recording\u2026 press Record again to stop');
        const [saved] = await Promise.all([page.waitForEvent('download'),
                                           page.keyboard.press('Control+Shift+F5')]);
        assert.match(saved.suggestedFilename(), /^tidepool-\d{8}-\d{6}(-\d+)?\.gif$/);
        await statusIs(page, saved.suggestedFilename() + ' downloaded');
        // Started by the chord, the notice names the chord.
        await page.keyboard.press('Control+Shift+F5');
        await statusIs(page, 'Recording\u2026 Ctrl+Shift+F5 stops');
        const [again] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
        await statusIs(page, again.suggestedFilename() + ' downloaded');

        // The page's own Screenshot button says it the same way.
        const [shot] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
        assert.match(shot.suggestedFilename(), /^tidepool-\d{8}-\d{6}\.png$/);
        await statusIs(page, shot.suggestedFilename() + ' downloaded');
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('a pause says so while it lasts, and leaves a notice that came meanwhile its time',
         async () => {
        const page = await running();
        await page.keyboard.press('Pause');
        await statusIs(page, 'Paused \u2014 any key goes on');
        await page.keyboard.press('Control+Shift+F5'); // the recording starts; the pause goes on
        await statusIs(page, 'Recording\u2026 Ctrl+Shift+F5 stops');
        const readout = await page.evaluate(() => window.tidepool.readout);
        await page.keyboard.press('2'); // ends the pause, dropped
        await statusIs(page, '');
        const shown = await shownFor(page, 'Recording\u2026 Ctrl+Shift+F5 stops');
        assert.ok(shown >= 2950, `the recording's notice shown out its time (${shown} ms)`);
        assert.equal(await page.evaluate(() => window.tidepool.readout), readout, 'the key was dropped');

        // A pause ended with nothing in its place clears its notice at once.
        await page.keyboard.press('Pause');
        await statusIs(page, 'Paused \u2014 any key goes on');
        await page.keyboard.press('3');
        await statusIs(page, '');
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });
});
