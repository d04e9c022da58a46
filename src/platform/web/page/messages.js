// The page's words in the learner's language: one catalogue per language
// (messages/*.js), the language chosen from ?lang= or else the browser's list, and the
// lookup every part of the page says its text through. Nothing here touches the page, so
// that the catalogues' tests run under Node; language.js puts the words on the page.
import ar from './messages/ar.js';
import de from './messages/de.js';
import en from './messages/en.js';
import es from './messages/es.js';
import fr from './messages/fr.js';
import pt from './messages/pt.js';

/// Every catalogue by its language tag; English is the one the others are checked against
/// and the words of any message a catalogue lacks.
export const CATALOGUES = { en, de, fr, es, pt, ar };

/// The language of the catalogue for `asked` (?lang=, which wins when a catalogue has it)
/// or else for the first of the browser's `preferred` languages that one has: by the whole
/// tag, then by its language alone ("de-AT" gets "de"); English when none matches.
export function chooseLanguage(asked, preferred = []) {
    for (const tag of [asked, ...preferred]) {
        if (!tag) continue;
        const lower = String(tag).toLowerCase();
        if (lower in CATALOGUES) return lower;
        const primary = lower.split('-')[0];
        if (primary in CATALOGUES) return primary;
    }
    return 'en';
}

/// The lookup for `language`: say(key, { name: value }) gives the message with each
/// {name} replaced; say.number(n, options) formats a number as the language writes it;
/// say.language and say.dir name the catalogue and its writing direction.
export function sayer(language) {
    const catalogue = CATALOGUES[language] ?? en;
    const numbers = new Map();
    const say = (key, values = {}) => {
        const text = catalogue.messages[key] ?? en.messages[key];
        if (text === undefined) throw new Error(`no message "${key}"`);
        return text.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
    };
    say.number = (value, options = {}) => {
        const key = JSON.stringify(options);
        if (!numbers.has(key)) numbers.set(key, new Intl.NumberFormat(catalogue.locale, options));
        return numbers.get(key).format(value);
    };
    say.language = language in CATALOGUES ? language : 'en';
    say.dir = catalogue.dir;
    say.locale = catalogue.locale;
    return say;
}

/// The {name}s a message takes.
export function placeholders(text) {
    return new Set([...text.matchAll(/\{(\w+)\}/g)].map((match) => match[1]));
}

/// The notices the program's module makes (in English, as the window shows them) in the
/// page's language; a notice of another form stays as it is.
const NOTICES = [
    [/^Saved (.+)$/s, 'notice.saved', ['file']],
    [/^Not saved: (.+)$/s, 'notice.notSaved', ['why']],
    [/^Recording\u2026 Ctrl\+Shift\+F5 stops$/, 'notice.recording', []],
    [/^(\d+) fps$/, 'notice.paced', ['fps']],
    [/^Paused \u2014 any key goes on$/, 'notice.paused', []],
    [/^Crisp: whole factors$/, 'notice.crisp', []],
    [/^Sharp: as large as fits$/, 'notice.sharp', []],
];

export function noticeText(text, say) {
    for (const [pattern, key, names] of NOTICES) {
        const match = pattern.exec(text);
        if (!match) continue;
        const values = Object.fromEntries(names.map((name, i) => [name, match[i + 1]]));
        if ('fps' in values) values.fps = say.number(Number(values.fps));
        return say(key, values);
    }
    return text;
}
