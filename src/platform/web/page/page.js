// The page around the program: it starts the program chosen, draws its picture, passes
// its keys, plays its sound and shows how it stands. The program itself (tidepool.js and
// tidepool.wasm) knows the page only through the calls of Module.page below.
'use strict';

(() => {
    const WIDTH = 640;
    const HEIGHT = 480;
    const SAMPLE_RATE = 48000;
    /// How far the sound trails the program's ticks: the program hands over its sound up
    /// to the moment it stands at, and the audio clock plays it this much later.
    const SOUND_DELAY_S = 0.06;
    /// A block that would start sooner than this from now is late.
    const SOUND_MARGIN_S = 0.004;
    /// How far the audio clock may drift from the page's before the sound moves (the audio
    /// clock advances in steps of its device's blocks: this is well above them).
    const SOUND_DRIFT_S = 0.025;
    const TIMER_HZ = 1193182;
    const CLOCKS_PER_TICK = 2048;

    const $ = (id) => document.getElementById(id);
    const canvas = $('screen');
    const context = canvas.getContext('2d', { alpha: false });
    const params = new URLSearchParams(location.search);
    /// The build this page belongs to: every file it loads carries it.
    const VERSION = document.querySelector('meta[name=tidepool-version]').content;

    // What the page tells scripts (and tests) about itself.
    const tidepool = {
        state: 'loading',
        program: '',
        exitStatus: null,
        readout: '',
        /// performance.now() at the first drawn title frame, and at the page's start.
        firstTitleFrameMs: null,
        framesDrawn: 0,
        /// Pictures the program showed (each drawn, unless one came before the last was).
        picturesShown: 0,
        /// Every change of the speaker's drive: tick, divisor, when the program made it
        /// (ms of run time) and when it sounds on the audio clock (s, null when unheard).
        tones: [],
        /// Where run time 0 lies on the audio clock, once the sound has begun.
        soundAnchor: null,
        /// Sound blocks that had to be moved later because they came too late.
        lateBlocks: 0,
        /// The furthest the audio clock wandered from the page's clock, in ms.
        soundWanderMs: 0,
        /// With ?soundtap: what reached the end of the audio graph.
        tapped: [],
        audioState: 'none',
        version: VERSION,
        /// Whether the server has a build other than this page's (found when a run starts
        /// and when the page is shown again).
        newVersion: false,
    };
    window.tidepool = tidepool;

    // --- The run's command line from the page's address ----------------------------------

    /// ?program=tidepool2&headless&type=x%203&frames=100 gives the command line
    /// tidepool2 --headless --type "x 3" --frames 100. ?mute and ?volume=N set the page's
    /// own sound controls, which stay the person's to change; the volume also goes to the
    /// program, which refuses a value out of range as on the command line.
    function commandLine() {
        const args = [];
        for (const [name, value] of params) {
            if (['program', 'soundtap', 'mute'].includes(name)) continue;
            args.push('--' + name);
            if (value !== '' || !['headless', 'mute'].includes(name)) args.push(value);
        }
        return args;
    }

    function chosenProgram() {
        const asked = params.get('program');
        return asked === 'tidepool2' ? 'tidepool2' : 'tidepool';
    }

    // --- Sound --------------------------------------------------------------------------

    let audio = null;
    let gain = null;
    let muted = params.has('mute');
    let volume = 1;
    if (/^\d{1,3}$/.test(params.get('volume') ?? '') && Number(params.get('volume')) <= 100) {
        volume = Number(params.get('volume')) / 100;
    }
    let lastBlockEnd = -1; // the sample after the last block scheduled
    let soundBase = null;  // audio clock time of run sample 0

    function setUpAudio() {
        const AudioContextType = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextType) return;
        audio = new AudioContextType({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
        gain = audio.createGain();
        gain.connect(audio.destination);
        tidepool.audioState = audio.state;
        audio.onstatechange = () => {
            tidepool.audioState = audio.state;
            $('sound-hint').hidden = audio.state === 'running';
        };
        $('sound-hint').hidden = audio.state === 'running';
        if (params.has('soundtap') && audio.audioWorklet) {
            // The tap listens at the end of the graph, after the volume.
            tidepool.tapReady = audio.audioWorklet.addModule('sound-tap.js?v=' + VERSION).then(() => {
                const tap = new AudioWorkletNode(audio, 'sound-tap');
                tap.port.onmessage = (event) => tidepool.tapped.push(event.data);
                gain.disconnect();
                gain.connect(tap);
                tap.connect(audio.destination);
            });
        }
        applyVolume();
    }

    function applyVolume() {
        if (gain) gain.gain.value = muted ? 0 : volume;
        $('volume').value = String(Math.round(volume * 100));
        $('mute').setAttribute('aria-pressed', String(muted));
        $('mute').textContent = muted ? 'Unmute' : 'Mute';
    }

    /// Browsers start the sound only after a gesture on the page.
    function resumeSound() {
        if (audio && audio.state !== 'running') audio.resume();
    }

    function playSound(first, samples) {
        if (!audio || audio.state !== 'running') {
            soundBase = null; // unheard: the sound takes up its place afresh once it runs
            return;
        }
        const count = samples.length;
        // The program hands over its sound up to the moment it stands at: the block's end
        // is now, and it sounds SOUND_DELAY_S later on the audio clock.
        const nominal = audio.currentTime + SOUND_DELAY_S - (first + count) / SAMPLE_RATE;
        // One place on the audio clock for the whole run, so that every tone keeps its
        // tick; it moves only in a silence, once the two clocks have drifted apart.
        if (soundBase === null || (first !== lastBlockEnd && Math.abs(nominal - soundBase) > SOUND_DRIFT_S)) {
            soundBase = nominal;
            if (tidepool.soundAnchor === null) tidepool.soundAnchor = soundBase;
        }
        tidepool.soundWanderMs = Math.max(tidepool.soundWanderMs, Math.abs(nominal - soundBase) * 1000);
        let start = soundBase + first / SAMPLE_RATE;
        const earliest = audio.currentTime + SOUND_MARGIN_S;
        if (start < earliest) {
            soundBase += earliest - start;
            start = earliest;
            ++tidepool.lateBlocks;
        }
        const buffer = audio.createBuffer(1, count, SAMPLE_RATE);
        const channel = buffer.getChannelData(0);
        for (let i = 0; i < count; ++i) channel[i] = samples[i] / 32768;
        const source = audio.createBufferSource();
        source.buffer = buffer;
        source.connect(gain);
        source.start(start);
        lastBlockEnd = first + count;
        // The changes this block holds now have their place on the audio clock.
        for (const tone of tidepool.tones) {
            const sample = tone.tick * CLOCKS_PER_TICK * SAMPLE_RATE / TIMER_HZ;
            if (tone.soundsAt === null && sample >= first && sample < first + count) {
                tone.soundsAt = soundBase + sample / SAMPLE_RATE;
            }
        }
    }

    // --- Picture ------------------------------------------------------------------------

    let module = null;
    let picture = 0; // address of the shown picture in the program's memory
    let image = null; // the picture's pixels as ImageData, straight over that memory
    const PIXELS_OFFSET = 24; // after version, drawn, top, bottom, left, right
    let drawWaiters = [];

    function attach(picturePtr) {
        picture = picturePtr;
        image = new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, picture + PIXELS_OFFSET,
                                                    WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
        drawnVersion = -1;
    }

    let drawnVersion = -1;

    /// Puts the rectangle of the picture that changed since it was last drawn on the canvas.
    function draw() {
        if (!module || !picture) return;
        const words = module.HEAP32;
        const at = picture >> 2;
        const version = words[at];
        if (version === drawnVersion) return;
        tidepool.picturesShown += drawnVersion < 0 ? 1 : version - drawnVersion;
        drawnVersion = version;
        words[at + 1] = version;
        const [top, bottom, left, right] = words.subarray(at + 2, at + 6);
        words.fill(-1, at + 2, at + 6);
        if (top < 0) return;
        if (image.data.buffer !== module.HEAPU8.buffer) attach(picture); // the memory grew
        context.putImageData(image, 0, 0, left, top, right - left + 1, bottom - top + 1);
        ++tidepool.framesDrawn;
        if (tidepool.firstTitleFrameMs === null && tidepool.state === 'title') {
            tidepool.firstTitleFrameMs = performance.now();
        }
    }

    function onFrame() {
        requestAnimationFrame(onFrame);
        draw();
        const waiting = drawWaiters;
        drawWaiters = [];
        for (const wake of waiting) wake();
    }

    /// Resolves once the next animation frame has drawn, or after `ms` at most.
    function waitForDraw(ms) {
        if (document.hidden) return Promise.resolve();
        return new Promise((wake) => {
            drawWaiters.push(wake);
            setTimeout(wake, ms);
        });
    }

    /// Draws what the program showed and the canvas does not have yet, and forgets the
    /// picture: the program is about to free it.
    function detach(picturePtr) {
        if (picturePtr === picture) draw();
        picture = 0;
        image = null;
    }

    // --- A hidden page: the program holds, and so does its sound ------------------------

    let shownWaiters = [];
    let suspendedWhileHidden = false;

    function wakeShownWaiters() {
        const waiting = shownWaiters;
        shownWaiters = [];
        for (const wake of waiting) wake();
    }

    /// Resolves after `ms`, or as soon as the page is hidden (the program then holds).
    function sleep(ms) {
        return new Promise((wake) => {
            const done = () => {
                clearTimeout(timer);
                document.removeEventListener('visibilitychange', done);
                wake();
            };
            const timer = setTimeout(done, ms);
            document.addEventListener('visibilitychange', done);
        });
    }

    /// Resolves once the page is shown again, or the run is asked to stop.
    function whenShown() {
        if (!document.hidden || stopRequested) return Promise.resolve();
        return new Promise((wake) => shownWaiters.push(wake));
    }

    function onVisibilityChange() {
        if (document.hidden) {
            if (audio && audio.state === 'running') {
                suspendedWhileHidden = true;
                audio.suspend();
            }
            return;
        }
        if (suspendedWhileHidden) {
            suspendedWhileHidden = false;
            audio.resume();
        }
        soundBase = null; // the sound takes up its place afresh on the audio clock
        wakeShownWaiters();
        checkVersion();
    }

    // --- Layout: whole factors of the picture, letterboxed ------------------------------

    function layout() {
        const box = $('screen-box');
        const ratio = window.devicePixelRatio || 1;
        const fits = Math.min(box.clientWidth * ratio / WIDTH, box.clientHeight * ratio / HEIGHT);
        // Whole factors; only a box smaller than the picture itself shrinks it.
        const factor = fits >= 1 ? Math.floor(fits) : fits;
        canvas.style.width = (WIDTH * factor / ratio) + 'px';
        canvas.style.height = (HEIGHT * factor / ratio) + 'px';
    }

    // --- Keys ---------------------------------------------------------------------------

    const keys = [];
    let stopRequested = false;

    function modifiers(event) {
        return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
               (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0) |
               (event.getModifierState && event.getModifierState('NumLock') ? 16 : 0) |
               (event.metaKey ? 32 : 0);
    }

    function toggleFullscreen() {
        if (document.fullscreenElement) document.exitFullscreen();
        else $('screen-box').requestFullscreen().catch(() => {});
    }

    function onKeyDown(event) {
        resumeSound();
        if (event.target && event.target.id === 'volume') return;
        if (event.metaKey) return; // the system's own shortcuts
        if (event.key === 'Enter' && event.altKey) {
            event.preventDefault();
            toggleFullscreen();
            return;
        }
        if (tidepool.state === 'ended') {
            return;
        }
        event.preventDefault();
        keys.push({ code: event.code, key: event.key, modifiers: modifiers(event) });
    }

    // --- The run ------------------------------------------------------------------------

    let nextProgram = null;

    function setState(state, status) {
        tidepool.state = state;
        if (state === 'ended') {
            tidepool.exitStatus = status;
            $('ended-text').textContent = tidepool.program + ' has ended.';
            $('ended').hidden = params.has('headless');
            $('progress').hidden = true;
            module = null; // the run is over: nothing of it is kept
            wakeShownWaiters();
            if (nextProgram) {
                // Once the program's call has returned and its run is gone.
                const name = nextProgram;
                nextProgram = null;
                setTimeout(() => start(name));
            }
        } else {
            $('ended').hidden = true;
        }
    }

    const pageCalls = {
        attach,
        detach,
        drawNow(picturePtr) {
            attach(picturePtr);
            draw();
            picture = 0;
            image = null;
        },
        setState,
        setReadout(text) {
            tidepool.readout = text;
            $('readout').textContent = text;
        },
        nextKey() { return keys.shift() || null; },
        stopRequested() { return stopRequested; },
        waitForDraw,
        sleep,
        whenShown,
        write(stream, text) { $('messages').textContent += text; },
        progress(virtualSeconds, frames) {
            tidepool.progress = { seconds: virtualSeconds, frames };
            const of = (name, unit) => (params.has(name) ? ` of ${params.get(name)}${unit}` : '');
            $('progress-text').textContent = `On virtual time: ${virtualSeconds.toFixed(1)} s` +
                of('seconds', ' s') + `, frame ${frames}` + of('frames', '');
            $('progress').hidden = false;
        },
        speakerChanged(tick, divisor, atMs) {
            tidepool.tones.push({ tick, divisor, atMs, soundsAt: null });
        },
        sound: playSound,
    };

    /// The program, compiled once for the page's life: every run starts from it, so that a
    /// new build on the server never mixes with this page's own files.
    let compiled = null;

    function instantiateWasm(imports, receive) {
        if (!compiled) {
            const address = 'tidepool.wasm?v=' + VERSION;
            // A server that does not call it application/wasm gets it compiled all the same.
            compiled = WebAssembly.compileStreaming(fetch(address)).catch(() =>
                fetch(address).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
            compiled.catch(() => { compiled = null; });
        }
        compiled.then((wasm) => WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm)))
            .catch((error) => $('messages').textContent += String(error) + '\n');
        return {};
    }

    /// Asks the server which build it has now; a build other than this page's is offered
    /// as a reload (this page's runs go on with its own).
    function checkVersion() {
        if (location.protocol === 'file:' || tidepool.newVersion) return;
        fetch('version.json', { cache: 'no-store' }).then((response) => response.json()).then((found) => {
            if (found.version && found.version !== VERSION) {
                tidepool.newVersion = true;
                $('new-version').hidden = false;
            }
        }).catch(() => {});
    }

    function start(name) {
        if (module) return; // one run at a time
        tidepool.program = name;
        tidepool.state = 'loading'; // until the program shows its title
        tidepool.tones = [];
        tidepool.exitStatus = null;
        stopRequested = false;
        keys.length = 0;
        lastBlockEnd = -1;
        soundBase = null;
        tidepool.soundAnchor = null;
        tidepool.lateBlocks = 0;
        tidepool.soundWanderMs = 0;
        picture = 0;
        $('messages').textContent = '';
        $('readout').textContent = '';
        for (const radio of document.querySelectorAll('input[name=program]')) {
            radio.checked = radio.value === name;
        }
        const print = (text) => { $('messages').textContent += text + '\n'; };
        // The options become the program's Module: its memory appears on it.
        const options = { arguments: [name, ...commandLine()], page: pageCalls, print, printErr: print,
                          instantiateWasm };
        module = options;
        createTidepool(options).catch((error) => print(String(error)));
    }

    /// Ends the run going on (if any) and starts `name` once it has ended.
    function switchTo(name) {
        const url = new URL(location.href);
        url.searchParams.set('program', name);
        history.replaceState(null, '', url);
        checkVersion();
        if (tidepool.state === 'ended') {
            start(name);
        } else {
            nextProgram = name;
            stopRequested = true;
        }
    }

    function saveScreenshot() {
        canvas.toBlob((blob) => {
            const link = document.createElement('a');
            const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
            link.href = URL.createObjectURL(blob);
            link.download = tidepool.program + '-' + stamp + '.png';
            link.click();
            setTimeout(() => URL.revokeObjectURL(link.href), 1000);
        }, 'image/png');
    }

    // --- Start --------------------------------------------------------------------------

    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('pointerdown', resumeSound, true);
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', layout);
    $('fullscreen').addEventListener('click', toggleFullscreen);
    $('screenshot').addEventListener('click', saveScreenshot);
    $('mute').addEventListener('click', () => { muted = !muted; applyVolume(); });
    $('volume').addEventListener('input', (event) => {
        volume = Number(event.target.value) / 100;
        applyVolume();
    });
    $('again').addEventListener('click', () => {
        if (tidepool.state !== 'ended') return; // a second click of the same end
        checkVersion();
        start(tidepool.program);
    });
    $('stop').addEventListener('click', () => {
        stopRequested = true;
        wakeShownWaiters();
    });
    $('reload').addEventListener('click', () => location.reload());
    document.addEventListener('visibilitychange', onVisibilityChange);
    for (const radio of document.querySelectorAll('input[name=program]')) {
        radio.tabIndex = -1;
        radio.addEventListener('change', () => switchTo(radio.value));
    }
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
        tidepool.serviceWorker = navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(
            () => navigator.serviceWorker.ready, () => null);
    }
    setUpAudio();
    layout();
    requestAnimationFrame(onFrame);
    start(chosenProgram());
})();
