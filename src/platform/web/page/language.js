// The page in the learner's language: the catalogue chosen from ?lang= or the browser's
// languages, the page's fixed words put in from it (each element names its message in
// data-msg, data-msg-label, data-msg-title), the page's language and direction (a
// right-to-left language mirrors the page's layout; the picture and the pad's arrows keep
// their sides), and the choice of another language, which stays in the link.
import { params } from './address.js';
import { chooseLanguage, sayer } from './messages.js';

export const say = sayer(chooseLanguage(params.get('lang'), navigator.languages ?? [navigator.language]));

/// Puts the catalogue's words into the elements under `root` that name a message.
export function translate(root = document) {
    for (const element of root.querySelectorAll('[data-msg]')) element.textContent = say(element.dataset.msg);
    for (const element of root.querySelectorAll('[data-msg-label]')) {
        element.setAttribute('aria-label', say(element.dataset.msgLabel));
    }
    for (const element of root.querySelectorAll('[data-msg-title]')) {
        element.setAttribute('title', say(element.dataset.msgTitle));
    }
}

/// The page in the chosen language, and the other languages offered.
export function showLanguage() {
    document.documentElement.lang = say.locale;
    document.documentElement.dir = say.dir;
    document.title = say('page.title');
    translate();
    // index.html offers every catalogue, as links (so that nothing moves as the page
    // starts): each reopens the page as it stands, in its language.
    for (const link of document.querySelectorAll('#language-line a[data-lang]')) {
        const inLanguage = () => {
            const url = new URL(window.tidepool.link);
            url.searchParams.set('lang', link.dataset.lang);
            return url.href;
        };
        if (link.dataset.lang === say.language) link.setAttribute('aria-current', 'true');
        link.href = inLanguage();
        link.addEventListener('focus', () => { link.href = inLanguage(); });
        link.addEventListener('pointerenter', () => { link.href = inLanguage(); });
        link.addEventListener('click', (event) => {
            if (event.button !== 0 || event.ctrlKey || event.shiftKey || event.metaKey || event.altKey) return;
            event.preventDefault();
            location.assign(inLanguage());
        });
    }
}
