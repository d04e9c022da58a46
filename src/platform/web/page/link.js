// The link to what is shown: the program, the pace and the keys since the start values,
// typed ahead so that the title ends on its own; the page's address follows it.
import { params } from './address.js';
import { tidepool } from './status.js';

/// The key that ends the title screen in a link's typed keys (the program drops it).
const TITLE_KEY = 'x';

/// The keys the program got since the run's start values (the last ENTER), by their
/// --type names, kept short: the steps in their order and the drawing chosen last.
let commands = [];

/// The keys the address's own --type gave the run after its title key.
function typedAhead() {
    const words = (params.get('type') ?? '').split(/\s+/).filter((word) => word !== '');
    return words.slice(1).reduce(withKey, []);
}

/// Whether the run shown takes the keys the address typed ahead (not a fresh title's).
let typesAhead = true;

/// A new run: its keys start from the address's, or from none for a `fresh` title.
export function restartLink(fresh = false) {
    typesAhead = !fresh;
    commands = fresh ? [] : typedAhead();
}

/// The keys that change a wavelength or the beam width; every other key but ENTER and SPACE
/// chooses the drawing, and only the last of those counts.
const STEPS = ['up', 'down', 'left', 'right', '+', '-'];

function withKey(names, name) {
    if (name === 'enter') return [];
    if (name === '' || name === 'space') return names;
    if (STEPS.includes(name)) return [...names, name];
    return [...names.filter((earlier) => STEPS.includes(earlier)), name];
}

/// A key went into the program's keyboard buffer, by its --type name (Module.page.keyTyped;
/// a Pause and the key that ends it never get there).
export function keyTyped(name) {
    if (tidepool.state !== 'running') return; // the title's key ends the title and no more
    commands = withKey(commands, name);
}

/// The pace the readout shows, in frames a second (0: unpaced); null before the waves.
function paceShown() {
    const match = / (\d+) fps$/.exec(tidepool.readout);
    if (match) return Number(match[1]);
    return / unpaced$/.test(tidepool.readout) ? 0 : null;
}

/// The address that reopens the page in the state shown.
export function currentLink() {
    const url = new URL(location.href);
    const kept = new URLSearchParams();
    for (const [name, value] of url.searchParams) {
        // The run's own outputs stay out: a link reopens what is shown, it saves nothing.
        if (!['program', 'type', 'fps', 'gif', 'wav', 'screenshot', 'shot-at'].includes(name)) {
            kept.append(name, value);
        }
    }
    const link = new URLSearchParams({ program: tidepool.program });
    const pace = paceShown();
    if (pace !== null && pace !== 60) link.set('fps', String(pace));
    else if (pace === null && params.has('fps')) link.set('fps', params.get('fps'));
    if (tidepool.state === 'running' || (tidepool.state === 'ended' && tidepool.readout.includes(' — '))) {
        link.set('type', [TITLE_KEY, ...commands].join(' '));
    } else if (params.has('type') && typesAhead) {
        link.set('type', params.get('type')); // the keys typed ahead have yet to come
    }
    for (const [name, value] of kept) link.append(name, value);
    url.search = link.toString().replace(/=(?=&|$)/g, '');
    return url.href;
}

/// The page's address follows what is shown, so that a bookmark reopens it (not for a
/// run on virtual time, whose address is its script).
export function followAddress() {
    if (params.has('headless')) return;
    const link = currentLink();
    if (link !== location.href) history.replaceState(null, '', link);
}
