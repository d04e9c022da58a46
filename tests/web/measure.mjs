// The web page's figures, measured side by side in one run (scripts/measure-web.sh):
// sizes, load to the first title frame, the frame rate held, the browser's CPU against an
// empty page that only runs requestAnimationFrame, and the tones against their ticks.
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

// --- Tones against their ticks -----------------------------------------------------------
const tickMs = (tick) => tick * 2048 * 1000 / TIMER_HZ;
let tones = 0;
let worstLateMs = 0;
let worstScheduleTicks = 0;
let lateBlocks = 0;
let worstWanderMs = 0;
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
    for (let i = 0; i < 3; ++i) {
        await page.keyboard.press('-'); // refused at width 5: a beep each
        await page.waitForTimeout(300);
    }
    const log = await page.evaluate(() => ({
        tones: window.tidepool.tones, anchor: window.tidepool.soundAnchor,
        late: window.tidepool.lateBlocks, wander: window.tidepool.soundWanderMs,
    }));
    lateBlocks += log.late;
    worstWanderMs = Math.max(worstWanderMs, log.wander);
    for (const tone of log.tones) {
        ++tones;
        worstLateMs = Math.max(worstLateMs, tone.atMs - tickMs(tone.tick));
        if (tone.soundsAt !== null && log.anchor !== null) {
            const off = (tone.soundsAt - log.anchor) * 1000 - tickMs(tone.tick);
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
/// The page at the zero-based beams.
async function toTheBeams(page, local) {
    await page.goto(local.server.url + '?program=tidepool');
    await waitForState(page, 'title');
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    await page.keyboard.press('3');
}
const beamsPage = () => measureBrowser(toTheBeams);
/// The beams running, then the page hidden behind another tab (as the browser tests hide it).
const hiddenPage = () => measureBrowser(async (page, local) => {
    await toTheBeams(page, local);
    await page.waitForTimeout(500);
    await page.evaluate(() => window.tidepoolTest.setHidden(true));
}, emulateHiding);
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
// Each in turn, three rounds (the machine's other work varies): the median of each.
const scenarios = { empty: emptyPage, beams: beamsPage, hidden: hiddenPage, onePixel: () => canvasOnly(1),
                    wholeCanvas: () => canvasOnly(480) };
const results = Object.fromEntries(Object.keys(scenarios).map((name) => [name, []]));
for (let round = 0; round < 3; ++round) {
    for (const [name, run] of Object.entries(scenarios)) results[name].push(await run());
}
const byCpu = (list) => list.slice().sort((x, y) => x.cpu - y.cpu)[1];
const empty = byCpu(results.empty);
const beams = byCpu(results.beams);
const onePixel = byCpu(results.onePixel);
const wholeCanvas = byCpu(results.wholeCanvas);
const hidden = byCpu(results.hidden);
const dropped = Math.max(...results.beams.map((r) => r.shown - r.drawn));
report(`frames drawn in ${beams.elapsed.toFixed(1)} s of zero-based beams`,
       `${beams.drawn} (${(beams.drawn / beams.elapsed).toFixed(1)} fps)`, 'goal 60 fps');
report('  animation frames of the browser in that time', `${beams.rafCount} (${beams.raf.toFixed(1)} a second)`);
report('  pictures the program showed that were never drawn (dropped)', `${beams.shown - beams.drawn} (at most ${dropped} in the 3 runs)`, 'goal 0');
report('  animation frames without a new picture', Math.max(0, beams.rafCount - beams.drawn));
report('  the readout at the end', beams.readout);
report('browser CPU (median of 3), empty page running only requestAnimationFrame', (empty.cpu * 100).toFixed(1) + ' % of a core');
report('browser CPU, zero-based beams at 60 fps', (beams.cpu * 100).toFixed(1) + ' % of a core');
report('  ratio to the empty page', (beams.cpu / empty.cpu).toFixed(2) + ' x', 'goal <= 1.5 x');
report('browser CPU, the waves hidden behind another tab', (hidden.cpu * 100).toFixed(1) + ' % of a core',
       'goal < 2 % (range ' + results.hidden.map((r) => (r.cpu * 100).toFixed(1)).join(', ') + ')');
report('for scale: a bare canvas changing one pixel a frame', (onePixel.cpu * 100).toFixed(1) + ' % of a core',
       (onePixel.cpu / empty.cpu).toFixed(2) + ' x the empty page');
report('for scale: a bare canvas redrawn whole each frame', (wholeCanvas.cpu * 100).toFixed(1) + ' % of a core',
       (wholeCanvas.cpu / empty.cpu).toFixed(2) + ' x the empty page');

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
