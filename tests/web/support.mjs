// What the browser tests share: the page's folder served on 127.0.0.1, Debian's chromium
// driven by playwright-core (which never downloads a browser of its own), and the native
// programs to compare with.
import { chromium } from 'playwright-core';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
/// The built page (scripts/web.sh build DIR) and the native programs' folder.
export const siteDir = process.env.TIDEPOOL_WEB_SITE || join(root, 'build-web/site');
export const nativeDir = process.env.TIDEPOOL_BIN_DIR || join(root, 'build');
/// The next version of the page, built beside it with the tests (its program's imports
/// differ from the page's own).
export const nextSiteDir = siteDir + '-next';

export const touch = { isMobile: true, hasTouch: true };
/// The devices a learner meets: CSS viewport, device pixels per CSS pixel, touch or not.
export const devices = {
    'phone 320 x 480': { viewport: { width: 320, height: 480 }, deviceScaleFactor: 2, ...touch },
    'phone 390 x 844': { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, ...touch },
    'phone 844 x 390 (landscape)': { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, ...touch },
    'tablet 820 x 1180': { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, ...touch },
    'tablet 1180 x 820 (landscape)': { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, ...touch },
    'laptop 1366 x 768': { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 },
    'laptop 1280 x 800 at 125 %': { viewport: { width: 1024, height: 640 }, deviceScaleFactor: 1.25 },
    'laptop 1920 x 1080 at 150 %': { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1.5 },
    '4K screen at 200 %': { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 2 },
};

export const TIMER_HZ = 1193182;
export const SAMPLES_PER_TICK = 48000 * 2048 / TIMER_HZ;

/// The browser to use: $CHROMIUM, else the first chromium found.
export function chromiumPath() {
    const candidates = [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser',
                        '/usr/bin/google-chrome'];
    const found = candidates.find((path) => path && existsSync(path));
    if (!found) throw new Error('no chromium found: scripts/install-deps.sh web installs it');
    return found;
}

export async function launch() {
    const args = [
        '--headless=new', '--disable-gpu', '--autoplay-policy=no-user-gesture-required',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--disable-quic', '--no-first-run', '--disable-default-apps', '--mute-audio',
    ];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return chromium.launch({ executablePath: chromiumPath(), args, headless: true });
}

/// The page served, a browser, and the requests that left the page's origin.
export async function startSession() {
    const server = await serve(siteDir);
    const browser = await launch();
    const foreign = [];
    const violations = [];
    let serving = true;
    return {
        server,
        browser,
        foreign,
        /// Every breach of the page's Content-Security-Policy, in any page opened.
        violations,
        async open(query = '', context = null) {
            const owner = context || (await browser.newContext({ viewport: { width: 1200, height: 800 } }));
            const page = await owner.newPage();
            page.on('request', (request) => {
                const url = request.url();
                if (!url.startsWith(server.url) && !url.startsWith('blob:') && !url.startsWith('data:')) {
                    foreign.push(url);
                }
            });
            page.errors = [];
            page.on('pageerror', (error) => page.errors.push(error.message));
            await page.addInitScript(() => {
                document.addEventListener('securitypolicyviolation', (event) => {
                    console.error(`Content Security Policy: ${event.violatedDirective} ${event.blockedURI}`);
                });
            });
            page.on('console', (message) => {
                if (message.text().includes('Content Security Policy')) violations.push(message.text());
            });
            await page.goto(server.url + query);
            return page;
        },
        /// Stops the server (the page is then offline).
        async stopServing() {
            if (!serving) return;
            serving = false;
            server.server.closeAllConnections();
            await server.close();
        },
        async close() {
            await browser.close();
            await this.stopServing();
        },
    };
}

/// Lets the pages of `context` be hidden and shown as a tab behind another is (a headless
/// browser's pages are always shown): window.tidepoolTest.setHidden(true) makes the page
/// hidden and holds its animation frames until it is shown again.
export async function emulateHiding(context) {
    await context.addInitScript(() => {
        let hidden = false;
        const held = [];
        const request = window.requestAnimationFrame.bind(window);
        Object.defineProperty(Document.prototype, 'hidden', { get: () => hidden, configurable: true });
        Object.defineProperty(Document.prototype, 'visibilityState',
                              { get: () => (hidden ? 'hidden' : 'visible'), configurable: true });
        window.requestAnimationFrame = (callback) => {
            if (!hidden) return request(callback);
            held.push(callback);
            return 0;
        };
        window.tidepoolTest = {
            setHidden(value) {
                hidden = value;
                if (!hidden) for (const callback of held.splice(0)) request(callback);
                document.dispatchEvent(new Event('visibilitychange'));
            },
        };
    });
}

/// Whether the page answers a call within `ms` (a page whose thread is held never does).
export async function answers(page, ms) {
    let timer;
    const late = new Promise((resolve) => { timer = setTimeout(() => resolve(false), ms); });
    const answered = await Promise.race([page.evaluate(() => true), late]);
    clearTimeout(timer);
    return answered;
}

export async function waitForState(page, state, timeout = 15000) {
    await page.waitForFunction((s) => window.tidepool && window.tidepool.state === s, state,
                               { timeout });
}

/// Runs a native program; gives its status and the files it wrote.
export function runNative(program, args) {
    const binary = join(nativeDir, program);
    const result = spawnSync(binary, args, { encoding: 'utf8', timeout: 120000 });
    if (result.error) throw result.error;
    return result;
}

/// The files of a build's folder that its service worker keeps, by their paths in it (the
/// catalogues in messages/ too): all but the worker itself, index.html (kept as the
/// folder's own address, './') and version.json (always the server's).
export function keptFiles(dir) {
    return readdirSync(dir, { recursive: true, withFileTypes: true })
        .filter((entry) => entry.isFile())
        .map((entry) => relative(dir, join(entry.parentPath ?? entry.path, entry.name)))
        .filter((name) => !['sw.js', 'index.html', 'version.json'].includes(name));
}

export function tempDir() {
    return mkdtempSync(join(tmpdir(), 'tidepool-web-'));
}

/// The native --headless picture of a run, as PNG bytes.
export function nativePicture(program, keys, frames) {
    const path = join(tempDir(), 'shot.png');
    const run = runNative(program, ['--headless', '--type', keys, '--frames', String(frames),
                                    '--screenshot', path]);
    if (run.status !== 0) throw new Error(`${program} failed: ${run.stderr}`);
    return readFileSync(path);
}

/// Decodes the picture file `file` (a PNG or the first frame of a GIF) in the page as
/// `window[name]` ({ width, height, data }: RGBA as the file holds it), for a later
/// `page.evaluate` to read.
export async function decodeInPage(page, file, name) {
    await page.evaluate(async ([base64, name]) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes]), { colorSpaceConversion: 'none',
                                                                   premultiplyAlpha: 'none' });
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        window[name] = { width: bitmap.width, height: bitmap.height,
                         data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    }, [file.toString('base64'), name]);
}

/// How many pixels of the page's canvas differ from a PNG's.
export async function pixelsDifferingFrom(page, png) {
    await decodeInPage(page, png, 'wantedPicture');
    return page.evaluate(() => {
        const want = window.wantedPicture.data;
        const screen = document.getElementById('screen');
        const got = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
        if (want.length !== got.length) return -1;
        let differing = 0;
        for (let i = 0; i < got.length; i += 4) {
            if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) ++differing;
        }
        return differing;
    });
}

/// Puts the picture as the screen shows it in the page, as `window.shownPicture` ({ width,
/// height, data }: RGBA at device resolution), from a screenshot cut where the page says
/// it placed the picture (nothing, all zeros, where that lies off the screenshot); a second
/// `page.evaluate` reads it there.
export async function takeShownPicture(page) {
    await decodeInPage(page, await page.screenshot({ type: 'png' }), 'screenshot');
    await page.evaluate(() => {
        const shot = window.screenshot;
        const { left, top, width, height } = window.tidepool.placement;
        const data = new Uint8ClampedArray(width * height * 4);
        const from = Math.max(0, -left);
        const to = Math.min(width, shot.width - left);
        for (let y = 0; y < height && to > from; ++y) {
            const row = top + y;
            if (row < 0 || row >= shot.height) continue;
            const at = (row * shot.width + left) * 4;
            data.set(shot.data.subarray(at + from * 4, at + to * 4), (y * width + from) * 4);
        }
        window.shownPicture = { width, height, data };
    });
}

/// A digest of the page's picture, to see that it changed.
export async function pictureDigest(page) {
    return page.evaluate(() => {
        const screen = document.getElementById('screen');
        const data = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
        let hash = 2166136261;
        for (let i = 0; i < data.length; i += 4) hash = Math.imul(hash ^ data[i] ^ data[i + 1] << 8 ^ data[i + 2] << 16, 16777619);
        return hash >>> 0;
    });
}

/// The tones of a 16-bit mono WAV file: for each, its start and length in tone ticks and
/// its pitch from its periods.
export function wavTones(bytes) {
    const samples = new Int16Array(bytes.buffer, bytes.byteOffset + 44, (bytes.length - 44) >> 1);
    return tonesOf(samples, 48000).map((tone) => ({
        startTick: Math.round(tone.first / SAMPLES_PER_TICK),
        ticks: Math.round(tone.length / SAMPLES_PER_TICK),
        hz: tone.hz,
    }));
}

/// Stretches of sound between silences (a silence: `quiet` samples or more at zero), with
/// their pitch from the rising zero crossings.
export function tonesOf(samples, rate, quiet = 48) {
    const tones = [];
    let i = 0;
    while (i < samples.length) {
        while (i < samples.length && samples[i] === 0) ++i;
        if (i >= samples.length) break;
        const first = i;
        let zeros = 0;
        let last = i;
        while (i < samples.length && zeros < quiet) {
            if (samples[i] === 0) ++zeros; else { zeros = 0; last = i; }
            ++i;
        }
        tones.push({ first, length: last - first + 1, hz: pitch(samples.subarray(first, last + 1), rate) });
    }
    return tones;
}

/// The pitch of a stretch of sound from its rising zero crossings.
export function pitch(samples, rate) {
    const crossings = [];
    for (let i = 1; i < samples.length; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            crossings.push(i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));
        }
    }
    if (crossings.length < 2) return 0;
    // The mean of the periods, leaving out any over half as long again as the median: a
    // render quantum the browser's audio thread dropped under load lengthens one period,
    // not the tone's pitch.
    const periods = crossings.slice(1).map((at, i) => at - crossings[i]);
    const median = [...periods].sort((a, b) => a - b)[Math.floor(periods.length / 2)];
    const whole = periods.filter((p) => p <= median * 1.5);
    return rate * whole.length / whole.reduce((sum, p) => sum + p, 0);
}
