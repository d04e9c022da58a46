// The web page's figures, measured side by side in one run (scripts/measure-web.sh):
// sizes, the memory a long WAV recording costs, load to the first title frame, the tones
// against their ticks, and the browser's CPU: at rest, and for each drawing on each
// screen against the cheapest bare page that shows a changing picture right, as large and
// where the page shows it, with the frame rate held.
import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { TIMER_HZ, emulateHiding, launch, siteDir, startSession, waitForState } from './support.mjs';

const seconds = Number(process.env.MEASURE_SECONDS || 10);
/// How long each page in a CPU run goes before it is measured.
const settleSeconds = Number(process.env.MEASURE_SETTLE_SECONDS || 10);
/// The parts measured: MEASURE_PARTS, a list of sizes, wav, load, tones, cpu and memory
/// (all when unset).
const parts = process.env.MEASURE_PARTS ? process.env.MEASURE_PARTS.split(',') : null;
const measuring = (part) => !parts || parts.includes(part);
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
if (measuring('sizes')) {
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
}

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
if (measuring('wav')) {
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

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
if (measuring('load')) {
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
    await session.close();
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
if (measuring('tones')) {
    const session = await startSession();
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
}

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

/// The browser's CPU over `seconds` for the page `prepare` makes, in a browser of its own
/// (`setUp` its context, `device` the screen); its frame rate counted by a
/// requestAnimationFrame loop of its own unless `countFrames` is false (a page at rest,
/// which such a loop would wake).
async function measureBrowser(prepare, setUp = async () => {}, device = {}, countFrames = true) {
    const local = await startSession();
    const context = await local.browser.newContext(device);
    await setUp(context);
    const page = await context.newPage();
    await prepare(page, local);
    await page.evaluate((counting) => {
        window.rafTicks = 0;
        const count = () => { ++window.rafTicks; requestAnimationFrame(count); };
        if (counting) requestAnimationFrame(count);
    }, countFrames);
    // Past the start: the browser compiles the program's hot code better for its first
    // seconds, a cost of starting rather than of running.
    await page.waitForTimeout(settleSeconds * 1000);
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

/// The screens the page is measured on: the browser's window (CSS pixels and device pixels
/// for each), and whether the picture is fullscreen or in a window sized to show it at
/// exactly 640 x 480.
const screens = {
    '640 x 480': { device: { viewport: { width: 1000, height: 700 } }, exact: true },
    'laptop 1366 x 768': { device: { viewport: { width: 1366, height: 768 } } },
    'laptop 1280 x 800 at 125 %': { device: { viewport: { width: 1024, height: 640 }, deviceScaleFactor: 1.25 } },
    'full HD fullscreen': { device: { viewport: { width: 1920, height: 1080 } }, fullscreen: true },
    'phone 390 x 844 at 3 x': { device: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                          hasTouch: true } },
};

/// The page with the waves running in `drawing` (0 to 3) on `screen`; the picture focused
/// as a keyboard's user has it (clicked, then a key) when `focused`.
const toTheWaves = (screen, drawing, focused = false) => async (page, local) => {
    await page.goto(local.server.url + '?program=tidepool' + scaling);
    await waitForState(page, 'title');
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    if (screens[screen].fullscreen) {
        await page.click('#fullscreen');
        await page.waitForFunction(() => document.fullscreenElement !== null);
        await page.keyboard.press('Escape'); // the keys back to the picture
    }
    if (screens[screen].exact) {
        // The window's height changed until the picture's area is 480 device pixels high
        // (the box's edges may fall between pixels, so its own height is not enough).
        for (let i = 0; i < 5; ++i) {
            const high = await page.evaluate(() => window.tidepool.placement.height);
            if (high === 480) break;
            const size = page.viewportSize();
            await page.setViewportSize({ width: size.width, height: size.height + 480 - high });
            await page.waitForTimeout(100);
        }
    }
    if (focused) await page.click('#view');
    else await page.evaluate(() => document.activeElement?.blur()); // (Escape gave it to the picture)
    await page.keyboard.press(String(drawing));
    await page.waitForTimeout(200);
    const at = await page.evaluate(() => ({ readout: window.tidepool.readout, placement: window.tidepool.placement,
                                            focused: document.activeElement?.id === 'view' &&
                                                     document.activeElement.matches(':focus-visible') }));
    if (!at.readout.includes(['dots', 'lines', 'chained', 'zero-based'][drawing])) {
        throw new Error(`${screen}: the page does not show drawing ${drawing} (${at.readout})`);
    }
    if (screens[screen].exact && (at.placement.width !== 640 || at.placement.height !== 480)) {
        throw new Error(`the picture is ${at.placement.width} x ${at.placement.height}, not 640 x 480`);
    }
    if (focused !== at.focused) throw new Error(`${screen}: the picture's focus ring is ${at.focused ? 'shown' : 'not shown'}`);
};
const wavesPage = (screen, drawing, focused) =>
    measureBrowser(toTheWaves(screen, drawing, focused), undefined, screens[screen].device);

/// Where and how large the page shows the picture on `screen`: its placement.
async function placementOn(screen) {
    const local = await startSession();
    const page = await (await local.browser.newContext(screens[screen].device)).newPage();
    await toTheWaves(screen, 3)(page, local);
    const placement = await page.evaluate(() => ({ ...window.tidepool.placement,
                                                   viewport: [innerWidth, innerHeight] }));
    await local.close();
    return placement;
}

/// A bare page that shows a 640 x 480 picture, changed whole each animation frame, where
/// and as large as the page shows it on `screen`, one of three ways:
///  - `asItIs`: the canvas itself at its own size (where the page shows exactly 640 x 480);
///  - `browserScaled`: the canvas scaled to the picture's size by the browser, smoothed;
///  - `pageWay`: a canvas of the picture's device pixels, drawn each frame from the picture
///    by nearest pixel to the whole factor and then smoothed to its size.
/// Each is placed on whole device pixels, as the page places its picture.
const barePage = (screen, way, placement) => measureBrowser(async (page) => {
    const { viewport: [width, height], left, top, factor, devicePixelRatio: ratio } = placement;
    await page.setViewportSize({ width, height });
    const shown = way === 'pageWay' ? [placement.width, placement.height] : [640, 480];
    const size = way === 'asItIs' ? [640, 480] : [placement.width, placement.height];
    await page.setContent(`<!doctype html><body style="margin:0;background:#111">
        <canvas id=c width=${shown[0]} height=${shown[1]} style="position:absolute;left:0;top:0;
            width:${size[0]}px;height:${size[1]}px;transform-origin:0 0;
            transform:translate(${left / ratio}px,${top / ratio}px) scale(${1 / ratio})"></canvas><script>
        const picture = document.createElement('canvas');
        picture.width = 640;
        picture.height = 480;
        const source = picture.getContext('2d', { alpha: false });
        const shownCanvas = document.getElementById('c');
        const shown = ${way === 'pageWay'} ? shownCanvas.getContext('2d', { alpha: false }) : null;
        const stage = ${way === 'pageWay' && factor > 1} ? document.createElement('canvas') : null;
        if (stage) {
            stage.width = 640 * ${factor};
            stage.height = 480 * ${factor};
            stage.getContext('2d').imageSmoothingEnabled = false;
        }
        const context = shown ? source : shownCanvas.getContext('2d', { alpha: false });
        const image = context.createImageData(640, 480);
        const pixels = new Uint32Array(image.data.buffer);
        let n = 0;
        function frame() {
            requestAnimationFrame(frame);
            ++n;
            for (let i = 0; i < 640 * 480; i += 7) pixels[i] = 0xff000000 | n * 2654435761 + i;
            context.putImageData(image, 0, 0);
            if (!shown) return;
            if (stage) stage.getContext('2d').drawImage(picture, 0, 0, stage.width, stage.height);
            shown.imageSmoothingEnabled = shownCanvas.width !== 640 * ${factor};
            shown.drawImage(stage ?? picture, 0, 0, shownCanvas.width, shownCanvas.height);
        }
        frame();
        </script></body>`);
}, undefined, screens[screen].device);

/// The title screen, once its tune has played.
const titlePage = () => measureBrowser(async (page, local) => {
    await page.goto(local.server.url + '?program=tidepool');
    await waitForState(page, 'title');
    await page.waitForTimeout(2500);
}, undefined, {}, false);
/// The waves held by Pause.
const pausedPage = () => measureBrowser(async (page, local) => {
    await toTheWaves('laptop 1366 x 768', 3)(page, local);
    await page.waitForTimeout(300);
    await page.keyboard.press('Pause');
    await page.waitForTimeout(1500); // the audio rests after the last sound
}, undefined, screens['laptop 1366 x 768'].device, false);
/// The beams running, then the page hidden behind another tab (as the browser tests hide it).
const hiddenPage = () => measureBrowser(async (page, local) => {
    await toTheWaves('laptop 1366 x 768', 3)(page, local);
    await page.waitForTimeout(500);
    await page.evaluate(() => window.tidepoolTest.setHidden(true));
}, emulateHiding, screens['laptop 1366 x 768'].device);

if (measuring('cpu')) {
    // Where the page places the picture on each screen, which the bare pages copy.
    const drawings = ['dots', 'lines', 'chained beams', 'zero-based beams'];
    const only = process.env.MEASURE_ONLY ? process.env.MEASURE_ONLY.split(',') : null;
    const wantedScreens = Object.keys(screens).filter((name) => !only || only.some((o) => name.includes(o)));
    const placements = {};
    for (const screen of wantedScreens) placements[screen] = await placementOn(screen);
    /// The bare pages that show the picture right on a screen, the cheapest first: the canvas
    /// as it is where the picture is exactly 640 x 480 at one device pixel per CSS pixel; the
    /// browser's scaling where the picture is the canvas smoothed alone (factor 1) on a screen
    /// of more device pixels; else the page's own way, nearest pixel to the whole factor and
    /// then smoothed.
    const rightWays = (placement) => {
        const exact = placement.width === 640 && placement.height === 480;
        if (exact && placement.devicePixelRatio === 1) return ['asItIs', 'pageWay'];
        if (placement.factor === 1 && !placement.shrinks && placement.devicePixelRatio > 1) return ['browserScaled', 'pageWay'];
        return ['pageWay', 'browserScaled'];
    };
    const scenarios = { empty: emptyPage, title: titlePage, paused: pausedPage, hidden: hiddenPage };
    for (const screen of wantedScreens) {
        for (const way of rightWays(placements[screen])) scenarios[`${screen}: bare, ${way}`] = () => barePage(screen, way, placements[screen]);
        drawings.forEach((name, drawing) => { scenarios[`${screen}: ${name}`] = () => wavesPage(screen, drawing, false); });
        scenarios[`${screen}: zero-based beams, focused`] = () => wavesPage(screen, 3, true);
    }
    // Each in turn, three rounds (the machine's other work varies; MEASURE_ROUNDS more): each
    // figure is the median of the rounds, each ratio the median and the range of the rounds'
    // ratios, each taken against the baseline of its own round.
    const rounds = Math.max(3, Number(process.env.MEASURE_ROUNDS || 3));
    const results = Object.fromEntries(Object.keys(scenarios).map((name) => [name, []]));
    for (let round = 0; round < rounds; ++round) {
        for (const name of Object.keys(scenarios)) {
            process.stderr.write(`round ${round + 1}: ${name}\n`);
            results[name].push(await scenarios[name]());
        }
    }
    const medianOf = (values) => values.slice().sort((x, y) => x - y)[Math.floor(values.length / 2)];
    const percent = (cpu) => (cpu * 100).toFixed(1) + ' %';
    /// The median and the range over the rounds of `name`'s CPU against `base`'s of the same
    /// round.
    const ratio = (name, base) => {
        const values = results[name].map((r, i) => r.cpu / results[base][i].cpu);
        return `${medianOf(values).toFixed(2)} (${Math.min(...values).toFixed(2)}-${Math.max(...values).toFixed(2)})`;
    };
    const cpuOf = (name) => `${percent(medianOf(results[name].map((r) => r.cpu)))} of a core`;
    const cpus = (name) => results[name].map((r) => percent(r.cpu)).join(', ');
    const wayNames = { asItIs: 'the canvas as it is', browserScaled: 'the canvas scaled by the browser',
                       pageWay: 'nearest pixel to the whole factor, then smoothed' };
    report('browser CPU, empty page running only requestAnimationFrame', cpuOf('empty'), `(${cpus('empty')})`);
    report('browser CPU, the title screen after its tune', cpuOf('title'),
           `goal <= 3.5 %; ${ratio('title', 'empty')} x the empty page (goal <= 1.1)`);
    report('browser CPU, the waves held by Pause', cpuOf('paused'), `goal < 1 % (${cpus('paused')})`);
    report('browser CPU, the waves hidden behind another tab', cpuOf('hidden'), `goal < 1 % (${cpus('hidden')})`);
    for (const screen of wantedScreens) {
        const placed = placements[screen];
        const [cheapest, ...others] = rightWays(placed);
        report(`${screen}: the picture ${placed.width} x ${placed.height} device px at ${placed.devicePixelRatio} x, ` +
               `factor ${placed.factor}, scaled by the ${placed.shownBy ?? 'page'}`, '');
        report(`  bare, ${wayNames[cheapest]} (the cheapest right)`, cpuOf(`${screen}: bare, ${cheapest}`));
        for (const way of others) {
            report(`  bare, ${wayNames[way]}`, cpuOf(`${screen}: bare, ${way}`),
                   `${ratio(`${screen}: bare, ${way}`, `${screen}: bare, ${cheapest}`)} x the cheapest right`);
        }
        for (const name of drawings) {
            const key = `${screen}: ${name}`;
            const waves = results[key][Math.floor(rounds / 2)];
            const dropped = Math.max(...results[key].map((r) => r.shown - r.drawn));
            report(`  the waves, ${name}`, cpuOf(key),
                   `${ratio(key, `${screen}: bare, ${cheapest}`)} x the cheapest right (goal <= 1.1); ` +
                   `${ratio(key, `${screen}: bare, pageWay`)} x nearest-then-smoothed; ` +
                   `${(waves.drawn / waves.elapsed).toFixed(1)} fps, ${dropped} dropped`);
        }
        const focused = `${screen}: zero-based beams, focused`;
        report('  the waves, zero-based beams, the picture focused', cpuOf(focused),
               `${ratio(focused, `${screen}: zero-based beams`)} x unfocused (goal <= 1.05)`);
    }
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

if (measuring('memory')) {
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
