// The page's address: the run's command line and the program it names, read from it.

export const params = new URLSearchParams(location.search);

/// The page's own settings, which the program does not see.
const PAGE_SETTINGS = ['program', 'soundtap', 'mute', 'scale', 'embed', 'lang'];

/// The options that take no value: ?help and ?version answer as the command line's do.
const FLAGS = ['headless', 'mute', 'help', 'version'];

/// ?program=tidepool2&headless&type=x%203&frames=100 gives the command line
/// tidepool2 --headless --type "x 3" --frames 100. ?mute and ?volume=N set the page's
/// own sound controls, which stay the person's to change; the volume also goes to the
/// program, which refuses a value out of range as on the command line. ?scale=sharp|crisp
/// and ?embed are the page's alone. The options named in `leftOut` stay out.
export function commandLine(leftOut = []) {
    const args = [];
    for (const [name, value] of params) {
        if (PAGE_SETTINGS.includes(name) || leftOut.includes(name)) continue;
        args.push('--' + name);
        if (value !== '' || !FLAGS.includes(name)) args.push(value);
    }
    return args;
}

/// Why the address cannot be a command line, as the program's line says it; null when it
/// can. A NUL character (%00) would end its argument there, unseen: frames=5%001 would run
/// 5 frames, gif=run%00.txt write "run".
export function addressProblem(program) {
    for (const [name, value] of params) {
        if (name.includes('\0') || value.includes('\0')) {
            const shown = (name + (value === '' ? '' : '=' + value)).replaceAll('\0', '%00');
            return `${program}: the address holds a NUL character (%00) in '${shown}'`;
        }
    }
    return null;
}

export function chosenProgram() {
    const asked = params.get('program');
    return asked === 'tidepool2' ? 'tidepool2' : 'tidepool';
}

/// Puts the program chosen into the page's address, so that a reload starts it again.
export function rememberProgram(name) {
    const url = new URL(location.href);
    url.searchParams.set('program', name);
    history.replaceState(null, '', url);
}

/// The page's own settings that a link opened in the page keeps, as the person set them.
const KEPT_SETTINGS = ['lang', 'embed', 'mute', 'volume', 'scale', 'soundtap'];

/// The page follows `query` (a link the page understands, as a set-up is) from now on:
/// its address and the command line of the next run, with the page's own settings kept.
export function followLink(query) {
    const next = new URLSearchParams(query);
    for (const name of KEPT_SETTINGS) {
        if (params.has(name) && !next.has(name)) next.set(name, params.get(name));
    }
    for (const name of [...new Set(params.keys())]) params.delete(name);
    for (const [name, value] of next) params.append(name, value);
    const url = new URL(location.href);
    url.search = next.toString();
    history.replaceState(null, '', url);
}
