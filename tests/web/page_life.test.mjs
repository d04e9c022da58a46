// The page through what happens around it: hidden behind another tab, long runs on
// virtual time, program switches and restarts, messages of the start-up checks, the last
// picture of a run, and a new build deployed under an open page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import {
    TIMER_HZ, answers, emulateHiding, keptFiles, nativePicture, nextSiteDir, pictureDigest,
    pixelsDifferingFrom, runNative, siteDir, startSession, tempDir, waitForState,
} from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.foreign, [], 'no request leaves the page\'s origin');
    assert.deepEqual(session.violations, [], 'nothing breaches the page\'s Content-Security-Policy');
    await session.close();
});

const address = (params) => '?' + new URLSearchParams(params);
const messages = (page) => page.evaluate(() => document.getElementById('messages').textContent);

describe('a hidden page', () => {
    test('holds the run and its time, answers meanwhile, and goes on at once when shown', async () => {
        const context = await session.browser.newContext();
        await emulateHiding(context);
        const page = await session.open('?program=tidepool', context);
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        // The narrowest beam, so that each further "-" beeps at the tick it is taken.
        for (let i = 0; i < 6; ++i) await page.keyboard.press('-');
        const beep = async () => {
            const count = await page.evaluate(() => window.tidepool.tones.length);
            await page.keyboard.press('-');
            await page.waitForFunction((n) => window.tidepool.tones.length > n, count);
            const taken = await page.evaluate((n) => ({ tick: window.tidepool.tones[n].tick, at: performance.now() }), count);
            // The beep reaches the audio clock.
            await page.waitForFunction((n) => window.tidepool.tones[n].soundsAt !== null, count);
            return taken;
        };
        const first = await beep();
        await page.evaluate(() => window.tidepoolTest.setHidden(true));
        const hiddenMs = 10000;
        for (let waited = 0; waited < hiddenMs; waited += 2000) {
            await new Promise((resume) => setTimeout(resume, 2000));
            assert.ok(await answers(page, 2000), `the hidden page answers after ${waited + 2000} ms`);
        }
        const held = await pictureDigest(page);
        await page.evaluate(() => window.tidepoolTest.setHidden(false));
        assert.ok(await answers(page, 1000), 'the page answers once shown');
        let moved = false;
        for (let tries = 0; tries < 20 && !moved; ++tries) {
            await page.waitForTimeout(100);
            moved = (await pictureDigest(page)) !== held;
        }
        assert.ok(moved, 'the waves move again at once');
        const second = await beep();
        // The run's time stood still while hidden: the beeps lie apart by the time shown.
        const runSeconds = (second.tick - first.tick) * 2048 / TIMER_HZ;
        const pageSeconds = (second.at - first.at) / 1000;
        assert.ok(runSeconds < pageSeconds - hiddenMs / 1000 + 1,
                  `${runSeconds.toFixed(2)} s of run time in ${pageSeconds.toFixed(2)} s, ${hiddenMs / 1000} s of them hidden`);
        assert.equal(await page.evaluate(() => window.tidepool.lateBlocks), 0, 'no sound came late');
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});

describe('a slow machine', () => {
    test('every beep still sounds when the frames wait for the page all the time', async () => {
        const page = await session.open('?program=tidepool');
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        for (let i = 0; i < 5; ++i) await page.keyboard.press('-');
        await page.waitForFunction(() => window.tidepool.readout.includes('beam 5'));
        // So slow that each frame ends past its moment, leaving no time to sleep.
        const cdp = await page.context().newCDPSession(page);
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
        for (let beep = 0; beep < 3; ++beep) {
            const count = await page.evaluate(() => window.tidepool.tones.length);
            await page.keyboard.press('-');
            await page.waitForFunction((n) => window.tidepool.tones.length > n, count, { timeout: 10000 });
            await page.waitForFunction((n) => window.tidepool.tones[n].soundsAt !== null, count, { timeout: 5000 })
                .catch(() => assert.fail(`beep ${beep + 1} never reached the audio clock`));
        }
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
        await page.context().close();
    });
});

describe('a long run on virtual time', () => {
    test('keeps the page answering, shows its progress, and ends on Stop as its limit would', async () => {
        const page = await session.open(address({ program: 'tidepool', headless: '', type: 'x 2', seconds: '80000' }));
        await page.waitForFunction(() => window.tidepool.progress?.frames > 100, null, { timeout: 15000 });
        assert.ok(await answers(page, 1000), 'the page answers during the run');
        assert.match(await page.locator('#progress-text').textContent(),
                     /^On virtual time: \d+\.\d s of 80000 s, frame \d+$/);
        // Stop is there for the keyboard alone too: Tab goes through the controls to it.
        for (let i = 0; i < 20 && await page.evaluate(() => document.activeElement.id) !== 'stop'; ++i) {
            await page.keyboard.press('Tab');
        }
        assert.equal(await page.evaluate(() => document.activeElement.id), 'stop');
        await page.keyboard.press('Enter');
        await waitForState(page, 'ended');
        assert.equal(await page.evaluate(() => window.tidepool.exitStatus), 0);
        assert.equal(await page.locator('#progress').isVisible(), false);
        // The run's last screen is shown, as at the end of its time: the beams are drawn.
        const lit = await page.evaluate(() => {
            const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
            let count = 0;
            for (let i = 0; i < data.length; i += 4) if (data[i] | data[i + 1] | data[i + 2]) ++count;
            return count;
        });
        assert.ok(lit > 10000, `the last screen is shown (${lit} pixels lit)`);
        assert.equal(await messages(page), '');
        await page.context().close();
    });

    test('lengths longer than the page can run are refused before anything runs', async () => {
        const cases = [
            [{ seconds: '1000000000' }, 'tidepool: --seconds longer than 86400 is more than the page can run on virtual time (run the program itself for longer runs)\n'],
            [{ frames: '1000000000' }, 'tidepool: --frames over 5184000 is more than the page can run on virtual time (run the program itself for longer runs)\n'],
        ];
        for (const [length, refusal] of cases) {
            const page = await session.open(address({ program: 'tidepool', headless: '', ...length }));
            await waitForState(page, 'ended');
            assert.equal(await page.evaluate(() => window.tidepool.exitStatus), 2, JSON.stringify(length));
            assert.equal(await messages(page), refusal);
            await page.context().close();
        }
    });
});

describe('runs one after another', () => {
    /// Counts the programs the page creates, and which of their memories are freed.
    const watchRuns = (page) => page.evaluate(() => {
        const create = window.createTidepool;
        const watch = { created: 0, freed: 0 };
        const freed = new FinalizationRegistry(() => { ++watch.freed; });
        window.runWatch = watch;
        window.createTidepool = (options) => {
            ++watch.created;
            return create(options).then((module) => {
                freed.register(module.HEAPU8.buffer, null);
                return module;
            });
        };
    });

    test('each program switch frees the run before it whole', async () => {
        const page = await session.open('?program=tidepool');
        await waitForState(page, 'title');
        await watchRuns(page);
        const switches = 30;
        for (let i = 0; i < switches; ++i) {
            const name = i % 2 === 0 ? 'tidepool2' : 'tidepool';
            await page.check(`input[value=${name}]`);
            await page.waitForFunction((n) => window.tidepool.program === n && window.tidepool.state === 'title', name);
        }
        const cdp = await page.context().newCDPSession(page);
        let watch;
        for (let round = 0; round < 20; ++round) {
            await cdp.send('HeapProfiler.collectGarbage');
            await page.waitForTimeout(100);
            watch = await page.evaluate(() => window.runWatch);
            if (watch.freed >= switches - 1) break;
        }
        assert.equal(watch.created, switches);
        assert.ok(watch.freed >= switches - 1, `${watch.freed} of the ${switches - 1} runs before the last freed`);
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('a double click of "Start again" starts one program', async () => {
        const page = await session.open('?program=tidepool');
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        await page.keyboard.press('Space');
        await waitForState(page, 'ended');
        await watchRuns(page);
        await page.dblclick('#again');
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        await page.keyboard.press('Space');
        await waitForState(page, 'ended');
        await page.waitForTimeout(500);
        assert.equal(await page.evaluate(() => window.runWatch.created), 1);
        assert.equal(await page.evaluate(() => window.tidepool.state), 'ended');
        await page.context().close();
    });
});

describe('what the program writes', () => {
    test('every text appears as it is written, as the native program writes it', async () => {
        const cases = [
            ['tidepool2', 'cpu=286'], ['tidepool2', 'memory=50000'], ['tidepool2', 'dos=1.0'],
            ['tidepool', 'dos=2.0'], ['tidepool2', 'graphics=no'],
        ];
        for (const [program, machine] of cases) {
            const native = runNative(program, ['--headless', '--machine', machine]);
            const page = await session.open(address({ program, machine }));
            await waitForState(page, 'ended');
            assert.equal(await page.evaluate(() => window.tidepool.exitStatus), native.status, machine);
            assert.equal(await messages(page), native.stdout + native.stderr, `${program} --machine ${machine}`);
            await page.context().close();
        }
    });

    test('?help and ?version answer as the options do; a NUL character in the address is refused', async () => {
        for (const [query, program, option] of [
            ['?help', 'tidepool', '--help'], ['?program=tidepool2&version', 'tidepool2', '--version'],
        ]) {
            const page = await session.open(query);
            await waitForState(page, 'ended');
            const native = runNative(program, [option]);
            assert.equal(await page.evaluate(() => window.tidepool.exitStatus), 0, query);
            assert.equal(await messages(page), native.stdout, query);
            await page.context().close();
        }
        // Each would run cut short at the NUL: 5 frames, a GIF named "run".
        for (const [query, shown] of [
            ['?headless&type=x&frames=5%001', "'frames=5%001'"],
            ['?headless&type=x&frames=5&gif=run%00.txt', "'gif=run%00.txt'"],
        ]) {
            const page = await session.open(query);
            page.downloads = [];
            page.on('download', (download) => page.downloads.push(download));
            await waitForState(page, 'ended');
            assert.equal(await page.evaluate(() => window.tidepool.exitStatus), 2, query);
            assert.equal(await messages(page), `tidepool: the address holds a NUL character (%00) in ${shown}\n`);
            assert.equal(await page.evaluate(() => window.tidepool.picturesShown), 0, query);
            assert.deepEqual(page.downloads, []);
            await page.context().close();
        }
    });

    test('a prompt is there before the key it waits for', async () => {
        const page = await session.open(address({ program: 'tidepool', machine: 'graphics=no' }));
        await page.waitForFunction(() => document.getElementById('messages').textContent
            .endsWith('Hit any key to return to system'), null, { timeout: 5000 });
        assert.notEqual(await page.evaluate(() => window.tidepool.state), 'ended');
        await page.waitForTimeout(400); // the prompt empties the keyboard buffer first
        await page.keyboard.press('a');
        await waitForState(page, 'ended');
        const native = runNative('tidepool', ['--headless', '--machine', 'graphics=no']);
        assert.equal(await messages(page), native.stdout + native.stderr);
        await page.context().close();
    });
});

describe('the last picture of a run', () => {
    test('is the run\'s last frame, drawn before the program lets it go', async () => {
        for (const [program, keys, frames] of [['tidepool', 'x 3', 40], ['tidepool2', 'x 2 +', 25]]) {
            const page = await session.open(address({ program, type: keys, frames: String(frames) }));
            await waitForState(page, 'ended');
            // Whatever the program's memory holds afterwards, the canvas keeps that frame.
            await page.waitForTimeout(200);
            assert.equal(await pixelsDifferingFrom(page, nativePicture(program, keys, frames)), 0,
                         `${program} --type "${keys}" --frames ${frames}`);
            await page.context().close();
        }
    });
});

/// Every cache of the page's origin, with the addresses it holds.
const cachesOf = (page) => page.evaluate(async () => {
    const names = await caches.keys();
    return Promise.all(names.map(async (name) => [name, (await (await caches.open(name)).keys()).length]));
});

describe('the page\'s own rules', () => {
    test('the worker keeps the build\'s files alone, whatever addresses are visited', async () => {
        const context = await session.browser.newContext();
        const first = await session.open('?program=tidepool', context);
        await first.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
        for (const query of ['?program=tidepool2', '?headless&frames=3', '?program=tidepool&frames=5&type=x',
                             '?program=tidepool2&mute', '?volume=30']) {
            const visit = await session.open(query, context);
            await visit.waitForFunction(() => ['title', 'ended'].includes(window.tidepool.state));
            await visit.close();
        }
        const kept = await cachesOf(first);
        assert.equal(kept.length, 1, 'one cache');
        assert.equal(kept[0][1], keptFiles(siteDir).length + 1, 'the build\'s files, each once');
        await context.close();
    });

    test('version.json gives the size and digest of every file the build serves', () => {
        const { files } = JSON.parse(readFileSync(join(siteDir, 'version.json'), 'utf8'));
        // Every file of the folder, the catalogues in messages/ too, by its path in it.
        const served = readdirSync(siteDir, { recursive: true, withFileTypes: true }).filter((entry) => entry.isFile())
            .map((entry) => relative(siteDir, join(entry.parentPath ?? entry.path, entry.name)));
        assert.deepEqual(Object.keys(files).sort(), served.filter((name) => name !== 'version.json').sort());
        for (const [name, { size, sha256 }] of Object.entries(files)) {
            const bytes = readFileSync(join(siteDir, name));
            assert.equal(bytes.length, size, name);
            assert.equal(createHash('sha256').update(bytes).digest('hex'), sha256, name);
        }
    });

    test('the page\'s Content-Security-Policy is in force', async () => {
        // A page of its own, outside the session's watch for breaches: this one breaches.
        const context = await session.browser.newContext();
        const page = await context.newPage();
        await page.goto(session.server.url + '?program=tidepool');
        await waitForState(page, 'title');
        const refused = await page.evaluate(() => new Promise((resolve) => {
            document.addEventListener('securitypolicyviolation', (event) => resolve(event.violatedDirective));
            const script = document.createElement('script');
            script.textContent = 'window.inlineRan = true;';
            document.body.append(script);
            setTimeout(() => resolve(window.inlineRan ? 'ran' : 'nothing said'), 2000);
        }));
        assert.equal(refused, 'script-src-elem', 'an inline script is refused');
        await context.close();
    });
});

describe('a build the server has only half', () => {
    test('its program is asked for again, the worker keeps none of it, and a page says what failed', async () => {
        // The program cut off halfway, as a server being given a new build may hold it.
        const half = tempDir();
        cpSync(siteDir, half, { recursive: true });
        const wasm = readFileSync(join(siteDir, 'tidepool.wasm'));
        writeFileSync(join(half, 'tidepool.wasm'), wasm.subarray(0, wasm.length >> 1));
        const server = session.server;
        server.serveFrom(half);
        try {
            // Whole again by the second try: the page goes on.
            const mended = await session.open('?program=tidepool', await session.browser.newContext());
            await mended.waitForFunction(() => window.tidepool.loadRetries === 1, null, { timeout: 10000 });
            server.serveFrom(siteDir);
            await waitForState(mended, 'title');
            await mended.context().close();

            server.serveFrom(half);
            const page = await session.open('?program=tidepool', await session.browser.newContext());
            await waitForState(page, 'ended', 20000);
            assert.match(await messages(page), /^tidepool: the program could not be loaded \(tidepool\.wasm, tried twice: .+\); reload the page to try again\n$/);
            assert.equal(await page.evaluate(() => window.tidepool.loadRetries), 1);
            await page.waitForFunction(async () => !(await navigator.serviceWorker.getRegistration())?.installing);
            assert.deepEqual(await cachesOf(page), [], 'nothing kept of a build whose file is not as its version.json says');
            await page.context().close();
        } finally {
            server.serveFrom(siteDir);
        }
    });
});

describe('a new build under an open page', () => {
    test('every path runs one build whole (Start again, a switch, a reload, offline), and the open page offers the new one', async () => {
        assert.ok(existsSync(nextSiteDir), `the next build is in ${nextSiteDir} (scripts/web.sh test builds it)`);
        // As a plain static server serves: Last-Modified only, no Cache-Control.
        const server = session.server;
        server.serveFrom(siteDir, 'last-modified');
        const context = await session.browser.newContext();
        const page = await session.open('?program=tidepool', context);
        await waitForState(page, 'title');
        const first = await page.evaluate(() => window.tidepool.version);
        const kept = () => cachesOf(page);
        // The worker keeps this build once it has installed.
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
        server.serveFrom(nextSiteDir, 'last-modified');
        try {
            // Start again and a switch run this page's own build, and offer the new one.
            await page.keyboard.press('x');
            await waitForState(page, 'running');
            await page.keyboard.press('Space');
            await waitForState(page, 'ended');
            await page.click('#again');
            await waitForState(page, 'title');
            await page.check('input[value=tidepool2]');
            await page.waitForFunction(() => window.tidepool.program === 'tidepool2' && window.tidepool.state === 'title');
            await page.waitForFunction(() => window.tidepool.newVersion);
            assert.equal(await page.locator('#new-version').isVisible(), true);
            assert.equal(await page.evaluate(() => window.tidepoolNextBuild), undefined, 'the open page runs its own program');
            // A reload takes the new build whole, and its worker keeps it alone.
            await page.click('#reload');
            await waitForState(page, 'title');
            const next = await page.evaluate(() => window.tidepool.version);
            assert.notEqual(next, first);
            assert.equal(await page.evaluate(() => window.tidepoolNextBuild), true, 'the new program');
            const keptAlone = [['tidepool-' + next, keptFiles(nextSiteDir).length + 1]];
            for (let tries = 0; JSON.stringify(await kept()) !== JSON.stringify(keptAlone) && tries < 100; ++tries) {
                await page.waitForTimeout(100);
            }
            assert.deepEqual(await kept(), keptAlone, 'the new build\'s files alone are kept');
            assert.equal(await page.locator('#new-version').isVisible(), false);
            assert.deepEqual(page.errors, []);
        } finally {
            server.serveFrom(siteDir, 'no-cache');
        }
        // Offline, the kept build answers whole (the last test of the file: the server
        // stays away).
        await session.stopServing();
        await page.reload();
        await waitForState(page, 'title');
        assert.equal(await page.evaluate(() => window.tidepoolNextBuild), true);
        await context.close();
    });
});
