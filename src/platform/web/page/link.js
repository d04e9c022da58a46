// The link to what is shown: the program, the pace and the keys since the start values,
// typed ahead so that the title ends on its own; the page's address follows it.
import { params } from './address.js';
import { tidepool } from './status.js';

/// The key that ends the title screen in a link's typed keys (the program drops it).
const TITLE_KEY = 'x';

/// The keys that change a wavelength or the beam width; every other key but ENTER and SPACE
/// chooses the drawing, and only the last of those counts.
const STEPS = ['up', 'down', 'left', 'right', '+', '-'];

/// Keys kept short as they come, each in constant time: the steps in their order and the
/// drawing chosen last, where it came among them; ENTER starts again from the start values.
class KeptKeys {
    constructor() { this.clear(); }
    clear() {
        this.steps = [];
        this.drawing = null;
        this.drawingAt = 0; // the steps before the drawing
    }
    add(name) {
        if (name === 'enter') this.clear();
        else if (name === '' || name === 'space') return;
        else if (STEPS.includes(name)) this.steps.push(name);
        else {
            this.drawing = name;
            this.drawingAt = this.steps.length;
        }
    }
    names() {
        if (this.drawing === null) return [...this.steps];
        return [...this.steps.slice(0, this.drawingAt), this.drawing, ...this.steps.slice(this.drawingAt)];
    }
}

/// The keys the program took since the run's start values (the last ENTER) that changed
/// what is shown, by their --type names: a key refused, or the drawing already shown, is
/// not kept.
const applied = new KeptKeys();
/// The keys typed (by the address or the person) that the program has yet to take, in order.
let pending = [];

/// The keys the address's own --type gave the run after its title key.
function typedAhead() {
    const words = (params.get('type') ?? '').split(/\s+/).filter((word) => word !== '');
    return words.slice(1);
}

/// Whether the run shown takes the keys the address typed ahead (not a fresh title's).
let typesAhead = true;

/// A new run: its keys start from the address's, or from none for a `fresh` title.
export function restartLink(fresh = false) {
    typesAhead = !fresh;
    applied.clear();
    pending = fresh ? [] : typedAhead();
}

/// The program's own names of the keys its command line types ahead, title key first
/// (Module.page.keysTypedAhead): the names it gives them as it takes them.
export function keysTypedAhead(names) {
    pending = names.split(' ').filter((name) => name !== '').slice(1);
}

/// A key went into the program's keyboard buffer, by its --type name (Module.page.keyTyped;
/// a Pause and the key that ends it never get there).
export function keyTyped(name) {
    if (tidepool.state !== 'running') return; // the title's key ends the title and no more
    pending.push(name);
}

/// The program took a key in a frame, and it changed the readout or not
/// (Module.page.keyApplied).
export function keyApplied(name, changed) {
    if (pending.length > 0 && pending[0] === name) pending.shift();
    if (changed) applied.add(name);
}

/// The keys of the link: those that changed what is shown, then those yet to come.
function commands() {
    const kept = new KeptKeys();
    for (const name of applied.names()) kept.add(name);
    for (const name of pending) kept.add(name);
    return kept.names();
}

/// Whether the waves show (the program's values, as the readout was made of them).
const wavesShown = () => tidepool.shown?.waves ?? false;

/// The pace the readout shows, in frames a second (0: unpaced); null before the waves.
function paceShown() {
    return wavesShown() ? tidepool.shown.fps : null;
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
    if (tidepool.state === 'running' || (tidepool.state === 'ended' && wavesShown())) {
        link.set('type', [TITLE_KEY, ...commands()].join(' '));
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
