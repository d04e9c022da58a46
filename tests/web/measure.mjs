// The web page's figures, measured side by side in one run (scripts/measure-web.sh):
// sizes, the memory a long WAV recording costs, load to the first title frame, the frame
// rate held, the browser's CPU against an empty page that only runs requestAnimationFrame,
// and the tones against their ticks.
import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { TIMER_HZ, emulateHiding, launch, siteDir, startSession, waitForState } from './support.mjs';

const seconds = Number(process.env.MEASURE_SECONDS || 10);
const rows = [];
const report = (what, value, goal = '') => {
    rows.push([what, value, goal]);
    console.log(`${what.padEnd(58)} ${String(value).padEnd(24)} ${goal}`);
};

// --- Sizes --------------------------------------------------------------------------------
const sizeOf = (name) => {
    const bytes = readFileSync(join(siteDir, name));
    return { plain: bytes.length, gzipped: gzipSync(bytes, { level: 9 }).length };
};
const kb = (n) => (n / 1024).toFixed(1) + ' KB';
let codePlain = 0;
let codeGzipped = 0;
// The program and every script of the page (its modules, the service worker, the tap).
const code = readdirSync(siteDir).filter((name) => /\.(wasm|js)$/.test(name)).sort();
for (const name of code) {
    const size = sizeOf(name);
    codePlain += size.plain;
    codeGzipped += size.gzipped;
    report(`${name} plain / gzipped`, `${kb(size.plain)} / ${kb(size.gzipped)}`);
}
report('wasm + JS gzipped', kb(codeGzipped), 'goal <= 250 KB');
let folder = 0;
for (const name of readdirSync(siteDir)) folder += readFileSync(join(siteDir, name)).length;
report('the whole folder, plain', kb(folder));

// --- Load to the first title frame -------------------------------------------------------
// --- A long WAV recording's memory -------------------------------------------------------
/// Resident bytes of the processes this one started, by kind: the renderers (which run the
/// page) and the browser's own process (which keeps the downloads' Blobs).
function residentBytes() {
    const processes = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const status = readFileSync(`/proc/${entry}/status`, 'utf8');
            const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
            processes.set(Number(entry), {
                ppid: Number(/PPid:\s+(\d+)/.exec(status)[1]),
                rss: Number((/VmRSS:\s+(\d+)/.exec(status) || [0, 0])[1]) * 1024,
                kind: command.includes('--type=renderer') ? 'renderer'
                    : command.includes('--type=') ? 'other' : 'browser',
            });
        } catch { /* gone */ }
    }
    const bytes = { renderer: 0, browser: 0 };
    const visit = (pid) => {
        for (const [child, info] of processes) {
            if (info.ppid !== pid) continue;
            if (info.kind in bytes) bytes[info.kind] += info.rss;
            visit(child);
        }
    };
    visit(process.pid);
    return bytes;
}

const wavSeconds = Number(process.env.MEASURE_WAV_SECONDS || 6000);
{
    const local = await startSession();
    const page = await local.browser.newContext({ acceptDownloads: true }).then((c) => c.newPage());
    const saved = page.waitForEvent('download', { timeout: 600000 });
    const before = residentBytes();
    const peak = { ...before };
    const started = Date.now();
    await page.goto(local.server.url + '?' + new URLSearchParams({
        headless: '', type: 'x', seconds: String(wavSeconds), wav: 'long.wav' }));
    let ended = false;
    saved.then(() => { ended = true; });
    while (!ended) {
        const now = residentBytes();
        peak.renderer = Math.max(peak.renderer, now.renderer);
        peak.browser = Math.max(peak.browser, now.browser);
        await new Promise((wake) => setTimeout(wake, 50));
    }
    const took = (Date.now() - started) / 1000;
    const download = await saved;
    const size = (await import('node:fs')).statSync(await download.path()).size;
    await page.waitForTimeout(2000);
    const after = residentBytes();
    const mib = (n) => (n / 1048576).toFixed(0) + ' MiB';
    report(`?wav= of a ${wavSeconds} s run on virtual time: the download`,
           `${mib(size)} in ${took.toFixed(1)} s`);
    report('  the renderer: before, at most, 2 s after', `${mib(before.renderer)}, ${mib(peak.renderer)}, ${mib(after.renderer)}`,
           'goal: bounded, whatever the length');
    report('  the browser\'s process (the Blob): before, at most, after', `${mib(before.browser)}, ${mib(peak.browser)}, ${mib(after.browser)}`);
    await local.close();
}

const session = await startSession();
const loads = [];
for (let i = 0; i < 5; ++i) {
    const page = await session.open('?program=tidepool');
    await waitForState(page, 'title');
    await page.waitForFunction(() => window.tidepool.firstTitleFrameMs !== null);
    loads.push(await page.evaluate(() => ({
        frame: window.tidepool.firstTitleFrameMs,
        load: performance.getEntriesByType('navigation')[0].loadEventEnd,
    })));
    await page.context().close();
}
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
report('first title frame after navigation start (median of 5)',
       median(loads.map((l) => l.frame)).toFixed(0) + ' ms');
report('first title frame after the load event (median of 5)',
       median(loads.map((l) => l.frame - l.load)).toFixed(0) + ' ms', 'goal <= 150 ms');
{
    // A link that types far ahead: the page reads its keys once, in one pass.
    const keys = 40000;
    const page = await session.open('?' + new URLSearchParams({
        program: 'tidepool', type: ['x', ...Array(keys / 2).fill('up down')].join(' ') }));
    await page.waitForFunction(() => window.tidepool.firstTitleFrameMs !== null, null, { timeout: 120000 });
    report(`first title frame with ${keys + 1} keys typed ahead in the address`,
           (await page.evaluate(() => window.tidepool.firstTitleFrameMs)).toFixed(0) + ' ms');
    await page.context().close();
}

// --- Tones against their ticks -----------------------------------------------------------
const tickMs = (tick) => tick * 2048 * 1000 / TIMER_HZ;
/// Where the last beep sounds as it leaves the page, against its tick on the page's clock
/// (the sound's delay and the device's latency make the difference; a beep after a rest of
/// the audio should make the same difference as one in unbroken sound).
const lastBeepMs = () => {
    const tone = window.tidepool.tones.findLast((t) => t.divisor !== 0);
    const clock = window.tidepool.audioClock();
    const soundsMs = clock.performanceTime + (tone.soundsAt - clock.contextTime) * 1000;
    return soundsMs - (tone.runOriginMs + tone.tick * 2048 * 1000 / 1193182);
};
let tones = 0;
let worstLateMs = 0;
let worstScheduleTicks = 0;
let lateBlocks = 0;
let worstWanderMs = 0;
let worstAfterSilenceMs = 0;
let afterSilence = 0;
for (const program of ['tidepool', 'tidepool2']) {
    const page = await session.open(`?program=${program}`);
    await waitForState(page, 'title');
    await page.waitForTimeout(2000); // the title tune
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    for (let i = 0; i < 6; ++i) {
        await page.keyboard.press('-');
        await page.waitForTimeout(150);
    }
    // (A build of the page whose audio never rests has no audio clock to read.)
    const rests = await page.evaluate(() => typeof window.tidepool.audioClock === 'function');
    let unbrokenMs = null;
    for (let i = 0; i < 3; ++i) {
        await page.keyboard.press('-'); // refused at width 5: a beep each
        await page.waitForTimeout(150);
        if (rests) unbrokenMs = await page.evaluate(lastBeepMs); // the last in unbroken sound
        await page.waitForTimeout(150);
    }
    for (let i = 0; i < (rests ? 3 : 0); ++i) {
        // A beep after a silence, once the audio has rested.
        await page.waitForFunction(() => window.tidepool.audioIdle, null, { timeout: 5000 });
        await page.keyboard.press('-');
        await page.waitForTimeout(150); // while the beep plays
        const afterMs = await page.evaluate(lastBeepMs);
        worstAfterSilenceMs = Math.max(worstAfterSilenceMs, Math.abs(afterMs - unbrokenMs));
        ++afterSilence;
    }
    const log = await page.evaluate(() => ({
        tones: window.tidepool.tones,
        late: window.tidepool.lateBlocks, wander: window.tidepool.soundWanderMs,
    }));
    lateBlocks += log.late;
    worstWanderMs = Math.max(worstWanderMs, log.wander);
    for (const tone of log.tones) {
        ++tones;
        worstLateMs = Math.max(worstLateMs, tone.atMs - tickMs(tone.tick));
        if (tone.soundsAt !== null) {
            const off = (tone.soundsAt - tone.anchor) * 1000 - tickMs(tone.tick);
            worstScheduleTicks = Math.max(worstScheduleTicks, Math.abs(off) / tickMs(1));
        }
    }

    await page.context().close();
}
report(`speaker changes measured (title tunes and beeps)`, tones);
report('  latest a change was made after its tick', worstLateMs.toFixed(1) + ' ms',
       '(the sound trails the ticks by 60 ms)');
report('  furthest the audio clock wandered from the page\'s', worstWanderMs.toFixed(1) + ' ms');
report('  furthest a change sounded from its tick', worstScheduleTicks.toFixed(2) + ' ticks',
       'goal <= 1 tick');
report('  sound blocks that came too late to play on time', lateBlocks);
report(`  furthest the first beep after a rest of the audio sounded from where it would have (${afterSilence} beeps, against one in unbroken sound)`,
       worstAfterSilenceMs.toFixed(1) + ' ms', 'goal <= 20 ms');
await session.close();

// --- Frame rate and CPU, each in a browser of its own ------------------------------------
/// CPU seconds of every process this one started (the browser), and theirs.
function cpuSeconds() {
    const ticks = 100; // USER_HZ on Linux
    const stats = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const text = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
            stats.set(Number(entry), { ppid: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]) });
        } catch { /* gone */ }
    }
    let total = 0;
    const visit = (pid) => {
        for (const [child, stat] of stats) {
            if (stat.ppid === pid) {
                total += stat.cpu;
                visit(child);
            }
        }
    };
    visit(process.pid);
    return total / ticks;
}

async function measureBrowser(prepare, setUp = async () => {}) {
    const local = await startSession();
    const context = await local.browser.newContext();
    await setUp(context);
    const page = await context.newPage();
    await prepare(page, local);
    await page.evaluate(() => {
        window.rafTicks = 0;
        const count = () => { ++window.rafTicks; requestAnimationFrame(count); };
        requestAnimationFrame(count);
    });
    await page.waitForTimeout(1000); // settle
    const start = await page.evaluate(() => ({ raf: window.rafTicks, drawn: window.tidepool?.framesDrawn ?? 0, shown: window.tidepool?.picturesShown ?? 0, t: performance.now() }));
    const cpuStart = cpuSeconds();
    await page.waitForTimeout(seconds * 1000);
    const cpuEnd = cpuSeconds();
    const end = await page.evaluate(() => ({ raf: window.rafTicks, drawn: window.tidepool?.framesDrawn ?? 0, shown: window.tidepool?.picturesShown ?? 0, t: performance.now(), readout: window.tidepool?.readout }));
    await local.close();
    const elapsed = (end.t - start.t) / 1000;
    return { cpu: (cpuEnd - cpuStart) / elapsed, raf: (end.raf - start.raf) / elapsed,
             drawn: end.drawn - start.drawn, shown: end.shown - start.shown, rafCount: end.raf - start.raf, elapsed, readout: end.readout };
}

const emptyPage = () => measureBrowser(async (page) => {
    await page.setContent('<!doctype html><title>empty</title><body></body>');
});
/// The sharp scaling, where the page has a choice of scalings.
const scaling = readFileSync(join(siteDir, 'index.html'), 'utf8').includes('id="scale"') ? '&scale=sharp' : '';
/// The page with the waves running in `drawing` (0 to 3).
const toTheWaves = (drawing, size) => async (page, local) => {
    if (size) await page.setViewportSize(size);
    await page.goto(local.server.url + '?program=tidepool' + scaling);
    await waitForState(page, 'title');
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    await page.keyboard.press(String(drawing));
};
const wavesPage = (drawing) => measureBrowser(toTheWaves(drawing));
/// The title screen, once its tune has played.
const titlePage = () => measureBrowser(async (page, local) => {
    await page.goto(local.server.url + '?program=tidepool');
    await waitForState(page, 'title');
    await page.waitForTimeout(2500);
});
/// The waves held by Pause.
const pausedPage = () => measureBrowser(async (page, local) => {
    await toTheWaves(3)(page, local);
    await page.waitForTimeout(300);
    await page.keyboard.press('Pause');
    await page.waitForTimeout(1500); // the audio rests after the last sound
});
/// The beams running, then the page hidden behind another tab (as the browser tests hide it).
const hiddenPage = () => measureBrowser(async (page, local) => {
    await toTheWaves(3)(page, local);
    await page.waitForTimeout(500);
    await page.evaluate(() => window.tidepoolTest.setHidden(true));
}, emulateHiding);
/// The beams with the picture fullscreen on a 1920 x 1080 screen, and for scale the same
/// page in a 640 x 480 window.
const fullscreenPage = () => measureBrowser(async (page, local) => {
    await toTheWaves(3, { width: 1920, height: 1080 })(page, local);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.press('Escape'); // the keys back to the picture
    await page.keyboard.press('3');
    await page.waitForTimeout(200);
    if (!(await page.evaluate(() => window.tidepool.readout.includes('zero-based')))) {
        throw new Error('the fullscreen page does not show the zero-based beams');
    }
});
/// The page in a window that shows the picture at its own 640 x 480.
const smallPage = () => measureBrowser(async (page, local) => {
    await toTheWaves(3, { width: 1000, height: 700 })(page, local);
    for (let i = 0; i < 3; ++i) {
        const box = await page.evaluate(() => document.getElementById('screen-box').getBoundingClientRect().height);
        await page.setViewportSize({ width: 1000, height: Math.round(700 + 480 - box) });
        await page.waitForTimeout(100);
    }
    const placed = await page.evaluate(() => window.tidepool.placement);
    if (placed && (placed.width !== 640 || placed.height !== 480)) {
        throw new Error(`the picture is ${placed.width} x ${placed.height}, not 640 x 480`);
    }
});
/// A page with only a 640 x 480 canvas that changes `rows` rows each animation frame:
/// what any picture that changes at 60 fps costs in this browser.
const canvasOnly = (rows) => measureBrowser(async (page) => {
    await page.setContent(`<!doctype html><body style="margin:0;background:#000">
        <canvas id=c width=640 height=480 style="image-rendering:pixelated"></canvas><script>
        const context = document.getElementById('c').getContext('2d', { alpha: false });
        const image = context.createImageData(640, 480);
        const pixels = new Uint32Array(image.data.buffer);
        let n = 0;
        function frame() {
            requestAnimationFrame(frame);
            ++n;
            for (let i = 0; i < 640 * ${rows}; i += 7) pixels[i] = 0xff000000 | n * 2654435761 + i;
            context.putImageData(image, 0, 0, 0, 0, ${rows === 1 ? 1 : 640}, ${rows});
        }
        frame();
        </script></body>`);
});
// Each in turn, three rounds (the machine's other work varies): each figure is the median
// of the three, each ratio the range of the three rounds' ratios, each taken against the
// baseline of its own round.
const drawings = ['dots', 'lines', 'chained beams', 'zero-based beams'];
const scenarios = {
    empty: emptyPage, wholeCanvas: () => canvasOnly(480), onePixel: () => canvasOnly(1),
    ...Object.fromEntries(drawings.map((name, drawing) => [name, () => wavesPage(drawing)])),
    title: titlePage, paused: pausedPage, hidden: hiddenPage,
    fullscreen: fullscreenPage, small: smallPage,
};
const only = process.env.MEASURE_ONLY ? process.env.MEASURE_ONLY.split(',') : null;
const wanted = Object.keys(scenarios).filter((name) => !only || only.includes(name) ||
                                                       ['empty', 'wholeCanvas', 'small'].includes(name));
const results = Object.fromEntries(wanted.map((name) => [name, []]));
for (let round = 0; round < 3; ++round) {
    for (const name of wanted) {
        process.stderr.write(`round ${round + 1}: ${name}\n`);
        results[name].push(await scenarios[name]());
    }
}
const byCpu = (list) => list.slice().sort((x, y) => x.cpu - y.cpu)[1];
const percent = (r) => (r.cpu * 100).toFixed(1) + ' %';
const range = (list, toValue) => {
    const values = list.map(toValue);
    return `${Math.min(...values).toFixed(2)}-${Math.max(...values).toFixed(2)}`;
};
/// The range over the rounds of `name`'s CPU against `base`'s of the same round.
const ratio = (name, base) => range(results[name].map((r, i) => r.cpu / results[base][i].cpu), (x) => x);
const cpus = (name) => results[name].map(percent).join(', ');
report('browser CPU, empty page running only requestAnimationFrame', `${percent(byCpu(results.empty))} of a core`,
       `(${cpus('empty')})`);
report('browser CPU, a bare 640 x 480 canvas redrawn whole each frame', `${percent(byCpu(results.wholeCanvas))} of a core`,
       `${ratio('wholeCanvas', 'empty')} x the empty page`);
if (results.onePixel) {
    report('for scale: a bare canvas changing one pixel a frame', `${percent(byCpu(results.onePixel))} of a core`,
           `${ratio('onePixel', 'empty')} x the empty page`);
}
for (const name of drawings.filter((n) => results[n])) {
    const waves = byCpu(results[name]);
    const dropped = Math.max(...results[name].map((r) => r.shown - r.drawn));
    report(`the waves, ${name}: frames drawn in ${waves.elapsed.toFixed(1)} s`,
           `${waves.drawn} (${(waves.drawn / waves.elapsed).toFixed(1)} fps), ${dropped} dropped`, 'goal 60 fps, 0 dropped');
    report(`  browser CPU`, `${percent(waves)} of a core`,
           `${ratio(name, 'wholeCanvas')} x the bare canvas (goal <= 1.1)`);
}
if (results.title) {
    report('browser CPU, the title screen after its tune', `${percent(byCpu(results.title))} of a core`,
           `${ratio('title', 'empty')} x the empty page (goal <= 1.05)`);
}
if (results.paused) {
    report('browser CPU, the waves held by Pause', `${percent(byCpu(results.paused))} of a core`,
           `${ratio('paused', 'empty')} x the empty page (goal <= 1)`);
}
if (results.hidden) {
    report('browser CPU, the waves hidden behind another tab', `${percent(byCpu(results.hidden))} of a core`,
           `goal < 1 % (${cpus('hidden')})`);
}
if (results.fullscreen) {
    report(`browser CPU, beams fullscreen at 1920 x 1080${scaling ? ', sharp' : ''}`, `${percent(byCpu(results.fullscreen))} of a core`,
           `${ratio('fullscreen', 'small')} x the page at 640 x 480 (goal <= 1.3; that page ${percent(byCpu(results.small))})`);
}

// --- Memory over program switches, and a run on virtual time ------------------------------
/// Resident memory of every process this one started (the browser), in MiB.
function residentMiB() {
    const parents = new Map();
    const resident = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const status = readFileSync(`/proc/${entry}/status`, 'utf8');
            parents.set(Number(entry), Number(/^PPid:\s+(\d+)/m.exec(status)[1]));
            resident.set(Number(entry), Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0));
        } catch { /* gone */ }
    }
    let total = 0;
    const visit = (pid) => {
        for (const [child, parent] of parents) {
            if (parent === pid) {
                total += resident.get(child);
                visit(child);
            }
        }
    };
    visit(process.pid);
    return total / 1024;
}

{
    const local = await startSession();
    const page = await local.open('?program=tidepool');
    await waitForState(page, 'title');
    const cdp = await page.context().newCDPSession(page);
    const switches = Number(process.env.MEASURE_SWITCHES || 300);
    const figures = [];
    for (let i = 1; i <= switches; ++i) {
        const name = i % 2 === 1 ? 'tidepool2' : 'tidepool';
        await page.check(`input[value=${name}]`);
        await page.waitForFunction((n) => window.tidepool.program === n && window.tidepool.state === 'title', name);
        if ([10, 100, 200, 300, switches].includes(i) && !figures.some((f) => f.at === i)) {
            await cdp.send('HeapProfiler.collectGarbage');
            await page.waitForTimeout(500);
            figures.push({ at: i, mib: residentMiB() });
        }
    }
    report(`browser resident memory over ${switches} program switches`,
           figures.map((f) => `${f.at}: ${f.mib.toFixed(0)} MiB`).join(', '),
           'goal: flat');

    const frames = 20000;
    const run = await local.open(`?program=tidepool&headless&type=x%203&frames=${frames}`);
    const startMs = Date.now();
    await waitForState(run, 'ended', 120000);
    const seconds = (Date.now() - startMs) / 1000;
    report(`a run on virtual time on the page: ${frames} frames of zero-based beams`,
           `${seconds.toFixed(1)} s (${(frames / seconds).toFixed(0)} frames a second)`);
    await local.close();
}
