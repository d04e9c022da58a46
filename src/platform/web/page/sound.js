// The program's sound on the audio clock: the audio graph, the volume and Mute, and the
// placing of each block the program hands over so that every tone keeps its tick.
import { params } from './address.js';
import { versioned } from './build.js';
import { CLOCKS_PER_TONE_TICK, SAMPLE_RATE_HZ as SAMPLE_RATE, TIMER_HZ } from './figures.js';
import { $, tidepool } from './status.js';
import { words } from './words.js';

/// How far the sound trails the program's ticks: the program hands over its sound up
/// to the moment it stands at, and the audio clock plays it this much later.
const SOUND_DELAY_S = 0.06;
/// A block that would start sooner than this from now is late.
const SOUND_MARGIN_S = 0.004;
/// How far the audio clock may drift from the page's before the sound moves (the audio
/// clock advances in steps of its device's blocks: this is well above them).
const SOUND_DRIFT_S = 0.025;
/// The longest the sound waits, after the audio starts again from a rest, for the audio
/// clock to run (well within SOUND_DELAY_S, so that the blocks that came meanwhile still
/// keep their place).
const WAKE_WAIT_S = 0.025;
/// The audio rests this long after the last sound has played, so that a silent speaker
/// costs nothing, and starts again for the next sound.
const IDLE_SUSPEND_S = 1;

let audio = null;
let gain = null;
let muted = params.has('mute');
let volume = 1;
if (/^\d{1,3}$/.test(params.get('volume') ?? '') && Number(params.get('volume')) <= 100) {
    volume = Number(params.get('volume')) / 100;
}
let lastBlockEnd = -1; // the sample after the last block scheduled
let soundBase = null;  // audio clock time of run sample 0
let idle = false;      // suspended by the page itself, for silence: any sound resumes it
let idleTimer = null;
let waking = null;     // the blocks that came while the audio was resuming

export function setUpAudio() {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    audio = new AudioContextType({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
    gain = audio.createGain();
    gain.connect(audio.destination);
    tidepool.audioState = audio.state;
    audio.onstatechange = showAudioState;
    /// Where the audio clock stands on the page's clock, as the audio leaves the page.
    tidepool.audioClock = () => audio.getOutputTimestamp();
    showAudioState();
    if (params.has('soundtap') && audio.audioWorklet) {
        // The tap listens at the end of the graph, after the volume.
        tidepool.tapReady = audio.audioWorklet.addModule(versioned('sound-tap.js')).then(() => {
            const tap = new AudioWorkletNode(audio, 'sound-tap');
            tap.port.onmessage = (event) => tidepool.tapped.push(event.data);
            gain.disconnect();
            gain.connect(tap);
            tap.connect(audio.destination);
        });
    }
    applyVolume();
}

/// Resolves once the audio graph is whole: at once, or once the tests' tap is in it. The
/// tap's joining moves the rendering onto the worklet's thread and the audio clock skips
/// ahead then, so it comes before the run's first sound takes up its place on that clock.
export function soundReady() {
    return (tidepool.tapReady ?? Promise.resolve()).catch(() => {});
}

/// The hint asks for a gesture only when the browser holds the sound back, not when the
/// page itself rests it in a silence.
function showAudioState() {
    tidepool.audioState = audio.state;
    tidepool.audioIdle = idle;
    $('sound-hint').hidden = audio.state === 'running' || idle;
}

function applyVolume() {
    if (gain) gain.gain.value = muted ? 0 : volume;
    $('volume').value = String(Math.round(volume * 100));
    $('mute').setAttribute('aria-pressed', String(muted));
    $('mute').textContent = muted ? words.unmute : words.mute;
}

export function toggleMute() {
    muted = !muted;
    applyVolume();
}

/// `percent`: 0 to 100.
export function setVolume(percent) {
    volume = percent / 100;
    applyVolume();
}

/// Browsers start the sound only after a gesture on the page.
export function resumeSound() {
    if (audio && audio.state !== 'running' && !idle) audio.resume();
}

/// Rests the audio once it has played everything and stayed silent a while: one timer,
/// which looks again when more sound came meanwhile.
function restLater() {
    if (idleTimer !== null) return;
    const look = () => {
        idleTimer = null;
        if (!audio || audio.state !== 'running' || waking) return;
        const endS = soundBase === null ? 0 : soundBase + lastBlockEnd / SAMPLE_RATE;
        const silentS = audio.currentTime - endS;
        if (silentS < IDLE_SUSPEND_S) {
            idleTimer = setTimeout(look, (IDLE_SUSPEND_S - silentS) * 1000 + 10);
            return;
        }
        idle = true;
        soundBase = null; // the next sound takes up its own place on the audio clock
        audio.suspend();
        showAudioState();
    };
    idleTimer = setTimeout(look, IDLE_SUSPEND_S * 1000);
}

let suspendedWhileHidden = false;

/// A hidden page holds the sound (the program holds too); shown again, the sound takes up
/// its place on the audio clock afresh, where the program goes on.
export function holdSound(hidden) {
    if (hidden) {
        if (audio && audio.state === 'running') {
            suspendedWhileHidden = true;
            audio.suspend();
        }
        return;
    }
    if (suspendedWhileHidden) {
        // The next sound starts the audio again as after a rest, so that the blocks that
        // come while it starts keep their place.
        suspendedWhileHidden = false;
        idle = true;
        showAudioState();
    }
    soundBase = null;
}

/// A new run's sound takes up its place on the audio clock afresh.
export function restartSound() {
    waking = null;
    lastBlockEnd = -1;
    soundBase = null;
    tidepool.soundAnchor = null;
    tidepool.lateBlocks = 0;
    tidepool.soundWanderMs = 0;
}

export function playSound(first, samples) {
    if (audio && (idle || waking)) {
        // Resting: the audio starts again, and the blocks that come meanwhile are placed
        // once it runs, each where it would have been had the audio never rested.
        if (!waking) {
            const queue = (waking = []);
            idle = false;
            const restedAt = audio.currentTime;
            const askedMs = performance.now();
            audio.resume().then(() => clockRuns(restedAt, askedMs)).then(() => {
                if (waking !== queue) return; // a new run began meanwhile
                waking = null;
                showAudioState();
                for (const block of queue) place(block.first, block.samples, block.handedMs);
            });
        }
        waking.push({ first, samples: samples.slice(), handedMs: performance.now() });
        return;
    }
    if (!audio || audio.state !== 'running') {
        soundBase = null; // unheard: the sound takes up its place afresh once it runs
        return;
    }
    place(first, samples, performance.now());
}

/// Resolves once the audio clock runs again after a rest at `restedAt`, resumed at
/// `askedMs` on the page's clock. The resume can resolve before the device has taken any
/// sound: currentTime still stands where it rested, or is partway through filling the
/// device's buffer, and the output timestamp is one from before the rest. Blocks placed
/// on that clock would sound early; once the device has taken its first sound, the clock
/// stands where it keeps standing. Looks every millisecond, for at most WAKE_WAIT_S.
function clockRuns(restedAt, askedMs) {
    return new Promise((ran) => {
        const look = () => {
            const stamped = !audio.getOutputTimestamp || audio.getOutputTimestamp().performanceTime >= askedMs;
            if ((stamped && audio.currentTime > restedAt) || performance.now() - askedMs >= WAKE_WAIT_S * 1000) {
                ran();
            } else {
                setTimeout(look, 1);
            }
        };
        look();
    });
}

/// Schedules the block of samples from run sample `first`, handed over at `handedMs` on
/// the page's clock, on the audio clock.
function place(first, samples, handedMs) {
    const count = samples.length;
    // The program hands over its sound up to the moment it stands at: the block's end
    // is the moment it was handed over, and it sounds SOUND_DELAY_S later on the audio
    // clock.
    const handedS = audio.currentTime - (performance.now() - handedMs) / 1000;
    const nominal = handedS + SOUND_DELAY_S - (first + count) / SAMPLE_RATE;
    // One place on the audio clock for the whole run, so that every tone keeps its
    // tick; it moves only in a silence, once the two clocks have drifted apart, and
    // after the audio rested.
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
    // The changes this block holds now have their place on the audio clock, where run
    // time 0 lies at `anchor` for as long as the sound goes on unbroken.
    for (const tone of tidepool.tones) {
        const sample = tone.tick * CLOCKS_PER_TONE_TICK * SAMPLE_RATE / TIMER_HZ;
        if (tone.soundsAt === null && sample >= first && sample < first + count) {
            tone.soundsAt = soundBase + sample / SAMPLE_RATE;
            tone.anchor = soundBase;
        }
    }
    restLater();
}
