// A listener on the page's sound for tests: it hands every block that reaches it to the
// page, with the audio clock's time of its first sample, and passes it on unchanged.
class SoundTap extends AudioWorkletProcessor {
    process(inputs, outputs) {
        const input = inputs[0];
        if (input.length > 0) {
            this.port.postMessage({ time: currentTime, samples: input[0].slice() });
            for (let c = 0; c < outputs[0].length; ++c) outputs[0][c].set(input[0]);
        }
        return true;
    }
}
registerProcessor('sound-tap', SoundTap);
