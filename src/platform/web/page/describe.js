// The picture in words, from the program's values: what a screen reader says of it and
// what the readout shows, in the page's language (`say` is the catalogue's lookup, which
// also formats numbers). Nothing here touches the page, so it runs under Node as well.

/// The screen's width in pixels, across which the beats are counted.
export const SCREEN_WIDTH_PX = 640;

/// The distance after which two waves of these wavelengths are in step again; Infinity
/// when they are equal (they never leave it).
export function beatLengthPx(waveLength1, waveLength2) {
    if (waveLength1 === waveLength2) return Infinity;
    return (waveLength1 * waveLength2) / Math.abs(waveLength1 - waveLength2);
}

/// How many beats of `beatPx` fit across the screen, with as many digits as show it
/// (one decimal, or one significant digit below a tenth, so that it never reads 0).
function beatsAcross(beatPx, say) {
    const beats = SCREEN_WIDTH_PX / beatPx;
    return beats >= 0.1 ? say.number(beats, { minimumFractionDigits: 1, maximumFractionDigits: 1 })
                        : say.number(beats, { maximumSignificantDigits: 1 });
}

const wavelength = (value, say) => say.number(value, { minimumFractionDigits: 1, maximumFractionDigits: 1 });

/// The drawing's name in the page's language, from the program's own ("dots", "lines",
/// "chained beams", "zero-based beams").
export function drawingName(drawing, say) {
    const key = { dots: 'drawing.dots', lines: 'drawing.lines', 'chained beams': 'drawing.chained',
                  'zero-based beams': 'drawing.zeroBased' }[drawing];
    return key ? say(key) : drawing;
}

/// What the picture shows, in a few sentences: the drawing and the beams' width, both
/// wavelengths, the beat length and the beats across the screen, and how fast it moves.
/// `values`: { program, waves, waveLength1, waveLength2, beamWidth, drawing, fps } with the
/// wavelengths in pixels and fps 0 when unpaced; on the title screen only program counts.
export function describePicture(values, say) {
    if (!values.waves) return say('describe.title', { program: values.program });
    const beat = beatLengthPx(values.waveLength1, values.waveLength2);
    const parts = [
        say('describe.drawing', { drawing: drawingName(values.drawing, say),
                                  beam: say.number(values.beamWidth) }),
        say('describe.waves', { wave1: wavelength(values.waveLength1, say),
                                wave2: wavelength(values.waveLength2, say) }),
        beat === Infinity
            ? say('describe.inStep')
            : say('describe.beats', { beat: say.number(Math.round(beat)), count: beatsAcross(beat, say),
                                      width: say.number(SCREEN_WIDTH_PX) }),
        values.fps > 0 ? say('describe.motion', { speed: say.number(values.fps) })
                       : say('describe.motionUnpaced'),
    ];
    return parts.join(' ');
}

/// The readout's parts: the same numbers with their units, and the drawing and the pace.
export function readoutParts(values, say) {
    return [
        say('readout.wave1', { wave1: wavelength(values.waveLength1, say) }),
        say('readout.wave2', { wave2: wavelength(values.waveLength2, say) }),
        say('readout.beam', { beam: say.number(values.beamWidth) }),
        drawingName(values.drawing, say),
        values.fps > 0 ? say('readout.fps', { fps: say.number(values.fps) }) : say('readout.unpaced'),
    ];
}
