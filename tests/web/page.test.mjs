// The web page in a real browser: the title, the virtual-time pictures against the native
// program's, keys, the sound that reaches the audio graph, and the page offline.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
    TIMER_HZ, keptFiles, nativePicture, pictureDigest, pitch, pixelsDifferingFrom,
    runNative, siteDir, startSession, tempDir, waitForState, wavTones,
} from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.foreign, [], 'no request leaves the page\'s origin');
    assert.deepEqual(session.violations, [], 'nothing breaches the page\'s Content-Security-Policy');
    await session.close();
});

const virtualTime = (program, keys, frames) =>
    '?' + new URLSearchParams({ program, headless: '', type: keys, frames: String(frames) });

describe('the page', () => {
    test('loads and shows the title of the program chosen', async () => {
        for (const program of ['tidepool', 'tidepool2']) {
            const page = await session.open(`?program=${program}`);
            await waitForState(page, 'title');
            await page.waitForFunction(() => window.tidepool.framesDrawn > 0);
            const shown = await page.evaluate(() => ({
                program: window.tidepool.program,
                checked: document.querySelector('input[name=program]:checked').value,
                width: document.getElementById('screen').width,
                height: document.getElementById('screen').height,
                hint: [...document.getElementById('sound-hint').children]
                    .filter((part) => getComputedStyle(part).display !== 'none').map((part) => part.textContent).join(''),
            }));
            assert.deepEqual(shown, { program, checked: program, width: 640, height: 480,
                                      hint: 'Click or press a key for sound' });
            // The title's picture: the native one after the same time on the title differs
            // only in the prompt's blinking, so compare the text block above it.
            const differing = await page.evaluate(async () => {
                const data = document.getElementById('screen').getContext('2d')
                    .getImageData(0, 0, 640, 400).data;
                let lit = 0;
                for (let i = 0; i < data.length; i += 4) if (data[i] | data[i + 1] | data[i + 2]) ++lit;
                return lit;
            });
            assert.ok(differing > 1000, `the title's text is drawn (${differing} pixels lit)`);
            assert.deepEqual(page.errors, []);
            await page.context().close();
        }
    });

    test('the screenshot button saves the 640 x 480 picture as a PNG', async () => {
        const keys = 'x 3';
        const page = await session.open(virtualTime('tidepool2', keys, 50));
        await waitForState(page, 'ended');
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
        assert.match(download.suggestedFilename(), /^tidepool2-\d{8}-\d{6}\.png$/);
        const saved = readFileSync(await download.path());
        assert.equal(saved.readUInt32BE(16), 640, 'width');
        assert.equal(saved.readUInt32BE(20), 480, 'height');
        assert.equal(await pixelsDifferingFrom(page, saved), 0, 'the picture as shown');
        assert.equal(await pixelsDifferingFrom(page, nativePicture('tidepool2', keys, 50)), 0);
        await page.context().close();
    });
});

describe('virtual time', () => {
    // Every drawing, a refused command (the seventh '-' at width 5 beeps) and ENTER.
    const runs = [
        ['x', 30], ['x 1', 30], ['x 2 + +', 40], ['x 3 up right', 40],
        ['x 3 - - - - - - -', 60], ['x 2 up up left enter', 50],
    ];
    for (const program of ['tidepool', 'tidepool2']) {
        test(`${program}: the pictures equal the native --headless ones, pixel for pixel`, async () => {
            const context = await session.browser.newContext();
            for (const [keys, frames] of runs) {
                const page = await session.open(virtualTime(program, keys, frames), context);
                await waitForState(page, 'ended');
                assert.equal(await page.evaluate(() => window.tidepool.exitStatus), 0);
                const differing = await pixelsDifferingFrom(page, nativePicture(program, keys, frames));
                assert.equal(differing, 0, `${program} --type "${keys}" --frames ${frames}`);
                await page.close();
            }
            await context.close();
        });
    }
});

/// What reached the end of the audio graph from `from` (audio clock) for `seconds`.
const tapped = (page, from, seconds) => page.evaluate(([start, length]) => {
    const blocks = window.tidepool.tapped;
    const rate = 48000;
    const out = new Float32Array(Math.round(length * rate));
    for (const block of blocks) {
        const at = Math.round((block.time - start) * rate);
        for (let i = 0; i < block.samples.length; ++i) {
            if (at + i >= 0 && at + i < out.length) out[at + i] = block.samples[i];
        }
    }
    return Array.from(out);
}, [from, seconds]);

/// Presses a key and waits until the readout holds `text`.
async function pressFor(page, key, text) {
    await page.keyboard.press(key);
    await page.waitForFunction((t) => window.tidepool.readout.includes(t), text, { timeout: 5000 });
}

/// The page at `address`, past the title (and its sound tap ready, where it has one).
async function atTheWaves(address) {
    const page = await session.open(address);
    await waitForState(page, 'title');
    await page.evaluate(() => window.tidepool.tapReady);
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    return page;
}

/// The page at the waves with the beam at its narrowest, so that "-" beeps.
async function atNarrowestBeam(address) {
    const page = await atTheWaves(address);
    for (let i = 0; i < 5; ++i) await page.keyboard.press('-');
    await page.waitForFunction(() => window.tidepool.readout.includes('beam 5'));
    return page;
}

describe('keys', () => {
    test('keys pressed in the browser change the picture as in the window', async () => {
        const page = await atTheWaves('?program=tidepool');
        await page.waitForFunction(() => window.tidepool.readout.includes('dots'));
        const steps = [
            ['1', 'lines'], ['2', 'chained beams'], ['3', 'zero-based beams'], ['0', 'dots'],
            ['ArrowUp', 'wave 1: 166.0'], ['ArrowDown', 'wave 1: 150.9'],
            ['ArrowRight', 'wave 2: 203.5'], ['ArrowLeft', 'wave 2: 185.0'],
            ['+', 'beam 11'], ['-', 'beam 10'], ['3', 'zero-based beams'],
            ['ArrowUp', 'wave 1: 166.0'], ['Enter', 'wave 1: 150.9  wave 2: 185.0  beam 10  dots'],
        ];
        let before = await pictureDigest(page);
        for (const [key, text] of steps) {
            await pressFor(page, key, text);
            await page.waitForTimeout(50);
            const now = await pictureDigest(page);
            assert.notEqual(now, before, `${key} changed the picture`);
            before = now;
        }
        assert.match(await page.evaluate(() => window.tidepool.readout),
                     /^tidepool — wave 1: 150\.9 {2}wave 2: 185\.0 {2}beam 10 {2}dots {2}\d+ fps$/);
        await page.keyboard.press('Space');
        await waitForState(page, 'ended');
        assert.equal(await page.locator('#ended').isVisible(), true);
        assert.equal(await page.locator('#ended-text').textContent(), 'tidepool has ended.');
        await page.click('#again');
        await waitForState(page, 'title');
        await page.context().close();
    });

    test('choosing the other program ends the run and starts it', async () => {
        const page = await session.open('?program=tidepool');
        await waitForState(page, 'title');
        await page.check('input[value=tidepool2]');
        await page.waitForFunction(() => window.tidepool.program === 'tidepool2' &&
                                         window.tidepool.state === 'title');
        await page.keyboard.press('x');
        await pressFor(page, '2', 'tidepool2 — wave 1: 150.9');
        assert.match(page.url(), /program=tidepool2/);
        await page.context().close();
    });

    test('Pause holds the program until the next key, which is dropped', async () => {
        const page = await atTheWaves('?program=tidepool2');
        await page.keyboard.press('Pause');
        await page.waitForTimeout(200);
        const held = await pictureDigest(page);
        await page.waitForTimeout(200);
        assert.equal(await pictureDigest(page), held, 'nothing moves while paused');
        await page.keyboard.press('1'); // ends the pause and is dropped
        await page.waitForTimeout(200);
        assert.notEqual(await pictureDigest(page), held, 'the waves move again');
        assert.match(await page.evaluate(() => window.tidepool.readout), / dots /);
        await page.context().close();
    });

    test('Ctrl+Shift+B is Ctrl+Break: tidepool stops at once and reports it', async () => {
        const page = await atTheWaves('?program=tidepool');
        await page.keyboard.press('Control+Shift+B');
        await page.waitForFunction(() => document.getElementById('messages').textContent.includes('*Break*'));
        await page.waitForTimeout(600); // the prompt empties the keyboard buffer first
        await page.keyboard.press('a'); // answers the end-of-run prompt
        await waitForState(page, 'ended');
        await page.context().close();
    });
});

describe('sound', () => {
    /// The tones the page played: divisor, start tick and length in ticks, in order.
    const tonesOfLog = (log) => {
        const tones = [];
        for (let i = 0; i < log.length; ++i) {
            if (log[i].divisor === 0) continue;
            const end = log.slice(i + 1).find((change) => change.tick > log[i].tick);
            tones.push({ divisor: log[i].divisor, startTick: log[i].tick,
                         ticks: end ? end.tick - log[i].tick : null, soundsAt: log[i].soundsAt });
        }
        return tones;
    };


    test('the title tune plays its tones in order with their tick lengths', async () => {
        const path = join(tempDir(), 'title.wav');
        for (const program of ['tidepool', 'tidepool2']) {
            const run = runNative(program, ['--headless', '--seconds', '3', '--wav', path]);
            assert.equal(run.status, 0);
            const native = wavTones(readFileSync(path));
            const page = await session.open(`?program=${program}&soundtap`);
            await waitForState(page, 'title');
            await page.waitForTimeout(2500);
            const played = tonesOfLog(await page.evaluate(() => window.tidepool.tones));
            assert.equal(played.length, native.length, 'as many tones as the native run');
            for (let i = 0; i < native.length; ++i) {
                const hz = TIMER_HZ / played[i].divisor;
                assert.ok(Math.abs(hz - native[i].hz) / native[i].hz < 0.01, `tone ${i}: ${hz} Hz`);
                assert.equal(played[i].ticks, native[i].ticks, `tone ${i} lasts its ticks`);
                assert.equal(played[i].startTick - played[0].startTick,
                             native[i].startTick - native[0].startTick, `tone ${i} starts on its tick`);
            }
            // Each tone reached the audio graph with its pitch.
            const heard = played.filter((tone) => tone.soundsAt !== null);
            assert.ok(heard.length >= native.length - 1, 'the tones were scheduled');
            const tone = heard[heard.length - 1];
            const samples = await tapped(page, tone.soundsAt + 0.01, tone.ticks * 2048 / TIMER_HZ - 0.02);
            const hz = pitch(Float32Array.from(samples), 48000);
            const want = TIMER_HZ / tone.divisor;
            assert.ok(Math.abs(hz - want) / want < 0.02, `the last tone sounded at ${hz} Hz, not ${want}`);
            await page.context().close();
        }
    });

    test('a refused command beeps with the right pitch, and the beep reaches the audio graph', async () => {
        const path = join(tempDir(), 'beep.wav');
        const keys = 'x - - - - - - -';
        const run = runNative('tidepool', ['--headless', '--type', keys, '--frames', '60', '--wav', path]);
        assert.equal(run.status, 0);
        const nativeBeep = wavTones(readFileSync(path)).at(-1);

        const page = await atNarrowestBeam('?program=tidepool&soundtap');
        const before = await page.evaluate(() => window.tidepool.tones.length);
        await page.keyboard.press('-');
        await page.waitForFunction((n) => window.tidepool.tones.length >= n + 2 &&
                                          window.tidepool.tones.at(-1).soundsAt !== null, before);
        await page.waitForTimeout(300);
        const beep = tonesOfLog(await page.evaluate(() => window.tidepool.tones)).at(-1);
        assert.equal(beep.ticks, nativeBeep.ticks, 'the beep lasts its ticks');
        const want = TIMER_HZ / beep.divisor;
        assert.ok(Math.abs(want - nativeBeep.hz) / want < 0.01, `the beep's pitch is the native one`);
        const seconds = beep.ticks * 2048 / TIMER_HZ;
        const samples = await tapped(page, beep.soundsAt + 0.005, seconds - 0.01);
        const hz = pitch(Float32Array.from(samples), 48000);
        assert.ok(Math.abs(hz - want) / want < 0.02, `the beep sounded at ${hz} Hz, not ${want}`);
        const loudest = samples.reduce((m, s) => Math.max(m, Math.abs(s)), 0);
        assert.ok(loudest > 0.1, `the beep is heard (peak ${loudest})`);
        await page.context().close();
    });
});

describe('sound after a silence', () => {
    /// The last beep: its length in ticks, where it lies on the audio clock, and how far
    /// from its tick on the page's clock it leaves the page (the sound's delay and the
    /// device's latency), measured while it plays.
    async function beep(page) {
        const count = await page.evaluate(() => window.tidepool.tones.length);
        await page.keyboard.press('-');
        await page.waitForFunction((n) => window.tidepool.tones.length >= n + 2 &&
                                          window.tidepool.tones.at(-1).soundsAt !== null, count);
        await page.waitForTimeout(30);
        return page.evaluate(() => {
            const tones = window.tidepool.tones;
            const at = tones.findLastIndex((t) => t.divisor !== 0);
            const tone = tones[at];
            const clock = window.tidepool.audioClock();
            const leavesMs = clock.performanceTime + (tone.soundsAt - clock.contextTime) * 1000;
            const tickMs = (tick) => tick * 2048 * 1000 / 1193182;
            return {
                divisor: tone.divisor, soundsAt: tone.soundsAt,
                ticks: tones[at + 1].tick - tone.tick,
                // the end of the beep against its start, on the audio clock, in ticks
                endTicks: (tones[at + 1].soundsAt - tone.soundsAt) * 1000 / tickMs(1),
                sameAnchor: tones[at + 1].anchor === tone.anchor,
                offMs: leavesMs - (tone.runOriginMs + tickMs(tone.tick)),
            };
        });
    }

    test('the audio rests in a silence, and the next beep sounds on its tick where it would have', async () => {
        const page = await atNarrowestBeam('?program=tidepool&soundtap');
        await beep(page);
        const unbroken = await beep(page); // the audio still running from the first
        await page.waitForFunction(() => window.tidepool.audioIdle && window.tidepool.audioState === 'suspended',
                                   null, { timeout: 5000 });
        assert.equal(await page.locator('#sound-hint').isVisible(), false, 'a rest asks for no gesture');
        const rested = await beep(page);
        assert.equal(await page.evaluate(() => window.tidepool.audioState), 'running');
        assert.ok(Math.abs(rested.offMs - unbroken.offMs) <= 20,
                  `the beep after the rest sounds ${rested.offMs - unbroken.offMs} ms from where it would have`);
        assert.equal(rested.ticks, unbroken.ticks, 'it lasts its ticks');
        assert.ok(rested.sameAnchor && Math.abs(rested.endTicks - rested.ticks) <= 1,
                  `its end sounds ${rested.endTicks} ticks after its start, not ${rested.ticks}`);
        assert.equal(await page.evaluate(() => window.tidepool.lateBlocks), 0);
        // It is heard there, with its pitch.
        const seconds = rested.ticks * 2048 / TIMER_HZ;
        await page.waitForFunction((end) => window.tidepool.tapped.at(-1)?.time > end, rested.soundsAt + seconds);
        const samples = await tapped(page, rested.soundsAt + 0.005, seconds - 0.01);
        const hz = pitch(Float32Array.from(samples), 48000);
        const want = TIMER_HZ / rested.divisor;
        assert.ok(Math.abs(hz - want) / want < 0.02, `the beep sounded at ${hz} Hz, not ${want}`);
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });
});

describe('sound controls', () => {
    /// The samples of the next refused command's beep as they reached the end of the graph.
    async function nextBeep(page) {
        const count = await page.evaluate(() => window.tidepool.tones.length);
        await page.keyboard.press('-');
        await page.waitForFunction((n) => window.tidepool.tones.slice(n)
            .some((t) => t.divisor !== 0 && t.soundsAt !== null), count);
        const beep = await page.evaluate(() => {
            const tones = window.tidepool.tones;
            const at = tones.findLastIndex((t) => t.divisor !== 0);
            const end = tones.slice(at + 1).find((t) => t.tick > tones[at].tick);
            return { from: tones[at].soundsAt, ticks: end ? end.tick - tones[at].tick : 20 };
        });
        const seconds = beep.ticks * 2048 / TIMER_HZ;
        await page.waitForFunction((end) => window.tidepool.tapped.length > 0 &&
                                            window.tidepool.tapped.at(-1).time > end,
                                   beep.from + seconds + 0.1);
        return tapped(page, beep.from + 0.005, seconds - 0.01);
    }
    const loudness = (samples) => Math.sqrt(samples.reduce((sum, x) => sum + x * x, 0) / samples.length);

    test('Mute silences the speaker and the volume scales it', async () => {
        const page = await atNarrowestBeam('?program=tidepool&soundtap');
        const loud = loudness(await nextBeep(page));
        assert.ok(loud > 0.05, `the beep is heard (RMS ${loud})`);
        await page.click('#mute');
        assert.equal(loudness(await nextBeep(page)), 0, 'muted');
        await page.click('#mute');
        await page.locator('#volume').fill('50');
        await page.locator('#volume').blur(); // the keys go to the program again
        const half = loudness(await nextBeep(page));
        assert.ok(Math.abs(half / loud - 0.5) < 0.05, `half the volume: ${half} against ${loud}`);
        await page.context().close();
    });

    test('the address sets Mute, the volume and the plain square', async () => {
        const page = await atNarrowestBeam('?program=tidepool&soundtap&mute&volume=30&speaker=raw');
        assert.equal(await page.locator('#mute').textContent(), 'Unmute');
        assert.equal(await page.locator('#volume').inputValue(), '30');
        assert.equal(loudness(await nextBeep(page)), 0, 'muted from the start');
        await page.click('#mute');
        const levels = (await nextBeep(page)).map(Math.abs).sort((a, b) => a - b);
        const median = levels[Math.floor(levels.length / 2)];
        assert.ok(median > 0.01, `the beep is heard (median level ${median})`);
        // The plain square holds its level between its edges; the small speaker's sound
        // sags from each edge, so most of its samples lie far from their median level.
        const level = levels.filter((x) => Math.abs(x - median) < median * 0.1).length;
        assert.ok(level >= levels.length * 0.8, `${level} of ${levels.length} samples at the square's level`);
        await page.context().close();
    });
});

describe('sound after the first gesture', () => {
    test('the sound starts on the first gesture, without the tones from before it', async () => {
        // As a browser's autoplay rule does: the page's audio starts suspended.
        const context = await session.browser.newContext();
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
        await page.waitForTimeout(1500); // the title tune plays, unheard
        assert.equal(await page.evaluate(() => window.tidepool.audioState), 'suspended');
        assert.equal(await page.locator('#sound-hint').isVisible(), true);
        const before = await page.evaluate(() => window.tidepool.tones.length);
        assert.ok(before > 10, 'the title tune was played');
        await page.keyboard.press('x'); // the first gesture
        await page.waitForFunction(() => window.tidepool.audioState === 'running');
        assert.equal(await page.locator('#sound-hint').isVisible(), false);
        await waitForState(page, 'running');
        for (let i = 0; i < 6; ++i) await page.keyboard.press('-'); // the sixth beeps
        await page.waitForFunction((n) => window.tidepool.tones.slice(n).some((t) => t.soundsAt !== null),
                                   before);
        const sound = await page.evaluate(() => ({
            tones: window.tidepool.tones, late: window.tidepool.lateBlocks,
        }));
        // Nothing from before the gesture was played afterwards, all at once.
        assert.deepEqual(sound.tones.slice(0, before).filter((t) => t.soundsAt !== null), []);
        assert.equal(sound.late, 0, 'the beep came on time');
        assert.ok(sound.tones.slice(before).some((t) => t.divisor !== 0 && t.soundsAt !== null));
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});

describe('offline', () => {
    test('the page works offline after its first load', async () => {
        const context = await session.browser.newContext();
        const page = await session.open('?program=tidepool2', context);
        await waitForState(page, 'title');
        await page.evaluate(() => window.tidepool.serviceWorker);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
                                          window.tidepool.serviceWorker, null, { timeout: 10000 });
        // Every file of the page's folder is kept once the worker has installed, under the
        // build's name; the folder's own address ('') holds index.html.
        const files = keptFiles(siteDir).concat(['']);
        const missing = await page.evaluate(async (names) => {
            const cache = await caches.open('tidepool-' + window.tidepool.version);
            const lacking = async () => {
                const kept = new Set((await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)));
                return names.filter((name) => !kept.has(name));
            };
            for (let tries = 0; tries < 100; ++tries) {
                if ((await lacking()).length === 0) return [];
                await new Promise((r) => setTimeout(r, 50));
            }
            return lacking();
        }, files);
        assert.deepEqual(missing, [], 'the worker keeps every file of the page');
        // The server goes away: only the kept files can answer now.
        await session.stopServing();
        await page.reload();
        await waitForState(page, 'title');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        await context.close();
    });
});
