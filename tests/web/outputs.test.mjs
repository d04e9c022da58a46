// The files a run on the page writes: its GIF and WAV recordings handed to the person as
// downloads, equal to the native programs' files; Record and the window's chord; and the
// outputs the page cannot write, refused before anything runs.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { runNative, startSession, tempDir, waitForState } from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.foreign, [], 'nothing leaves the page\'s origin');
    await session.close();
});

/// The page at `query`, with every download it offers collected in `page.downloads`.
async function openCollecting(query) {
    const page = await session.open(query);
    page.downloads = [];
    page.on('download', (download) => page.downloads.push(download));
    return page;
}

/// Waits until the page has offered `count` downloads.
async function downloadsOffered(page, count) {
    for (let waited = 0; page.downloads.length < count; waited += 20) {
        assert.ok(waited < 10000, `${count} downloads offered (${page.downloads.length} so far)`);
        await page.waitForTimeout(20);
    }
}

async function downloaded(download) {
    return readFileSync(await download.path());
}

/// The frames of a GIF and the size of its first, as the browser decodes them.
async function decodedGif(page, bytes) {
    return page.evaluate(async (base64) => {
        const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const decoder = new ImageDecoder({ data, type: 'image/gif' });
        await decoder.tracks.ready;
        const first = await decoder.decode({ frameIndex: 0 });
        return { frames: decoder.tracks.selectedTrack.frameCount,
                 width: first.image.displayWidth, height: first.image.displayHeight };
    }, bytes.toString('base64'));
}

describe('recordings on virtual time', () => {
    // A recording of every drawing, a refused command's beep, a change of waves.
    const runs = [
        ['tidepool', 'x 2 up left', 40],
        ['tidepool2', 'x 3 - - - - - - -', 60],
        ['tidepool', 'x 1 + enter 0', 50],
    ];
    test('the page\'s --gif and --wav downloads equal the native files byte for byte', async () => {
        for (const [program, keys, frames] of runs) {
            const page = await openCollecting('?' + new URLSearchParams({
                program, headless: '', type: keys, frames: String(frames),
                gif: 'run.gif', wav: 'sound.wav' }));
            await waitForState(page, 'ended');
            assert.equal(await page.evaluate(() => window.tidepool.exitStatus), 0);
            await downloadsOffered(page, 2);
            const native = tempDir();
            const run = runNative(program, ['--headless', '--type', keys, '--frames', String(frames),
                                            '--gif', join(native, 'run.gif'),
                                            '--wav', join(native, 'sound.wav')]);
            assert.equal(run.status, 0, run.stderr);
            const names = page.downloads.map((d) => d.suggestedFilename()).sort();
            assert.deepEqual(names, ['run.gif', 'sound.wav'], `${program} --type "${keys}"`);
            for (const download of page.downloads) {
                const name = download.suggestedFilename();
                assert.ok((await downloaded(download)).equals(readFileSync(join(native, name))),
                          `${program} --type "${keys}" --frames ${frames}: ${name}`);
            }
            assert.equal(await page.evaluate(() => document.getElementById('record').disabled), true,
                         'a run on virtual time takes no Record');
            await page.context().close();
        }
    });
});

describe('recording what is shown', () => {
    test('Record and Ctrl+Shift+F5 save GIFs of what is shown, the program never seeing the chord',
         async () => {
        const page = await openCollecting('?program=tidepool');
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        await page.keyboard.press('2');
        await page.waitForFunction(() => window.tidepool.readout.includes('chained'));
        const record = page.locator('#record');
        const recordingShown = async () => [await record.textContent(), await record.getAttribute('aria-pressed')];

        // Started by the button, stopped by the chord.
        await record.click();
        await page.waitForFunction(() => document.getElementById('record').ariaPressed === 'true');
        assert.deepEqual(await recordingShown(), ['Stop recording', 'true']);
        await page.keyboard.press('ArrowUp');
        const drawn = await page.evaluate(() => window.tidepool.framesDrawn);
        await page.waitForFunction((n) => window.tidepool.framesDrawn > n + 20, drawn);
        const [stopped] = await Promise.all([page.waitForEvent('download'),
                                             page.keyboard.press('Control+Shift+F5')]);
        assert.deepEqual(await recordingShown(), ['Record', 'false']);
        assert.match(stopped.suggestedFilename(), /^tidepool-\d{8}-\d{6}(-\d+)?\.gif$/);
        const gif = await downloaded(stopped);
        assert.equal(gif.subarray(0, 6).toString('latin1'), 'GIF89a');
        const decoded = await decodedGif(page, gif);
        assert.equal(decoded.width, 640);
        assert.equal(decoded.height, 480);
        assert.ok(decoded.frames >= 2, `the waves move in the recording (${decoded.frames} frames)`);
        assert.ok(page.downloads.length === 1);
        assert.match(await page.evaluate(() => window.tidepool.readout), /chained/,
                     'the chord did not reach the program as a key');

        // A recording still running when the run ends is saved then.
        await page.keyboard.press('Control+Shift+F5');
        await page.waitForFunction(() => document.getElementById('record').ariaPressed === 'true');
        const [atEnd] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Space')]);
        await waitForState(page, 'ended');
        assert.deepEqual(await recordingShown(), ['Record', 'false']);
        assert.equal((await decodedGif(page, await downloaded(atEnd))).width, 640);
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });
});

describe('outputs the page cannot write', () => {
    const refused = [
        [{ screenshot: 'end.png' }, "cannot write 'end.png': the page writes no PNG files: " +
                                    'its Screenshot button saves the picture shown'],
        [{ 'shot-at': '5:five.png', gif: 'run.gif' },
         "cannot write 'five.png': the page writes no PNG files: its Screenshot button saves the picture shown"],
        [{ gif: 'no/such/folder.gif' }, "cannot write 'no/such/folder.gif': No such file or directory"],
        [{ wav: 'long.wav', seconds: '50000' }, "cannot record 'long.wav': a WAV file holds at most 44739 s"],
    ];
    test('are refused before anything runs, with the path quoted and nothing downloaded', async () => {
        for (const [outputs, line] of refused) {
            const page = await openCollecting('?' + new URLSearchParams({
                program: 'tidepool', headless: '', type: 'x', frames: '10', ...outputs }));
            await waitForState(page, 'ended');
            const shown = await page.evaluate(() => ({
                status: window.tidepool.exitStatus,
                messages: document.getElementById('messages').textContent,
                pictures: window.tidepool.picturesShown,
            }));
            assert.deepEqual(shown, { status: 2, messages: `tidepool: ${line}\n`, pictures: 0 },
                             JSON.stringify(outputs));
            assert.deepEqual(page.downloads, []);
            await page.context().close();
        }
    });
});
