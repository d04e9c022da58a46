// Compiled into tidepool.js ahead of the program: its standard output and error go to the
// page as they are written, a character at a time, with no wait for the end of a line
// (a prompt or a last message ends without one).
Module['preRun'] = [].concat(Module['preRun'] || [], () => {
    const stream = (name) => {
        const decoder = new TextDecoder();
        return (byte) => {
            const text = decoder.decode(Uint8Array.of(byte), { stream: true });
            if (text !== '') Module['page'].write(name, text);
        };
    };
    FS.init(undefined, stream('stdout'), stream('stderr'));
});
