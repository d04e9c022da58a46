// The files a run on the page writes, handed to the person as downloads: its GIF and WAV
// recordings equal to the native programs' files byte for byte, its pictures pixel for
// pixel; Record and the window's chord; and outputs that cannot be written, refused before
// anything runs.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { decodeInPage, runNative, startSession, tempDir, waitForState } from './support.mjs';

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

/// How many pixels of two pictures differ (-1: their sizes do), as the browser decodes them.
async function pixelsDiffering(page, one, other) {
    await decodeInPage(page, one, 'onePicture');
    await decodeInPage(page, other, 'otherPicture');
    return page.evaluate(() => {
        const [x, y] = [window.onePicture.data, window.otherPicture.data];
        if (x.length !== y.length) return -1;
        let differing = 0;
        for (let i = 0; i < x.length; i += 4) {
            if (x[i] !== y[i] || x[i + 1] !== y[i + 1] || x[i + 2] !== y[i + 2]) ++differing;
        }
        return differing;
    });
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
    test('the page\'s --gif, --wav, --screenshot and --shot-at downloads equal the native files',
         async () => {
        for (const [program, keys, frames] of runs) {
            const page = await openCollecting('?' + new URLSearchParams({
                program, headless: '', type: keys, frames: String(frames),
                gif: 'run.gif', wav: 'sound.wav', screenshot: 'end.png', 'shot-at': '12:twelve.png' }));
            await waitForState(page, 'ended');
            assert.equal(await page.evaluate(() => window.tidepool.exitStatus), 0);
            await downloadsOffered(page, 4);
            const native = tempDir();
            const run = runNative(program, ['--headless', '--type', keys, '--frames', String(frames),
                                            '--gif', join(native, 'run.gif'),
                                            '--wav', join(native, 'sound.wav'),
                                            '--screenshot', join(native, 'end.png'),
                                            '--shot-at', '12:' + join(native, 'twelve.png')]);
            assert.equal(run.status, 0, run.stderr);
            const names = page.downloads.map((d) => d.suggestedFilename()).sort();
            assert.deepEqual(names, ['end.png', 'run.gif', 'sound.wav', 'twelve.png'],
                             `${program} --type "${keys}"`);
            for (const download of page.downloads) {
                const name = download.suggestedFilename();
                const [got, want] = [await downloaded(download), readFileSync(join(native, name))];
                const what = `${program} --type "${keys}" --frames ${frames}: ${name}`;
                if (name.endsWith('.png')) {
                    // The browser's encoder, not libpng: the same pixels, other bytes.
                    assert.equal(got.subarray(1, 4).toString('latin1'), 'PNG', what);
                    assert.equal(await pixelsDiffering(page, got, want), 0, what);
                } else {
                    assert.ok(got.equals(want), what);
                }
            }
            assert.equal(await page.evaluate(() => document.getElementById('record').disabled), true,
                         'a run on virtual time takes no Record');
            await page.context().close();
        }
    });
});

describe('many files at once', () => {
    test('every file of a run whose outputs finish together arrives, and the page counts them', async () => {
        // The shots of frames one after another, and the files of the run's end: far more
        // at once than a browser keeps of a burst.
        const shots = Array.from({ length: 14 }, (_, i) => ['shot-at', `${i + 1}:shot${i + 1}.png`]);
        const page = await openCollecting('?' + new URLSearchParams([
            ['program', 'tidepool'], ['headless', ''], ['type', 'x 2'], ['frames', '20'], ...shots,
            ['gif', 'run.gif'], ['wav', 'run.wav'], ['screenshot', 'end.png']]));
        await waitForState(page, 'ended');
        assert.equal(await page.evaluate(() => window.tidepool.exitStatus), 0);
        await downloadsOffered(page, 17);
        const names = page.downloads.map((d) => d.suggestedFilename()).sort();
        assert.deepEqual(names, ['end.png', 'run.gif', 'run.wav',
                                 ...shots.map(([, shot]) => shot.slice(shot.indexOf(':') + 1))].sort());
        assert.deepEqual(await page.evaluate(() => window.tidepool.downloads), { asked: 17, offered: 17 });
        for (const download of page.downloads) assert.ok((await downloaded(download)).length > 0);
        await page.context().close();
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
        assert.equal(page.downloads.length, 1);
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

describe('outputs that cannot be written', () => {
    const refused = [
        [{ gif: 'no/such/folder.gif' }, "cannot write 'no/such/folder.gif': No such file or directory"],
        [{ screenshot: 'end.png', 'shot-at': '5:/nowhere/five.png' },
         "cannot write '/nowhere/five.png': No such file or directory"],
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
