// The Try menu: the ready-made set-ups as links, each opened in the running page (the run
// ends and the set-up's begins, without a reload) with one sentence on what to look for.
import { followLink, params } from './address.js';
import { say } from './language.js';
import { switchTo } from './run.js';
import { SET_UPS, setUpQuery } from './setups.js';
import { $, tidepool } from './status.js';

function tellWhatToLookFor(setUp) {
    tidepool.setUp = setUp ? setUp.id : null;
    $('look').textContent = setUp ? say('try.opened', { name: say(`setup.${setUp.id}.name`),
                                                        look: say(`setup.${setUp.id}.look`) })
                                  : '';
}

/// Opens `setUp` (one of SET_UPS) in the page.
export function openSetUp(setUp) {
    followLink(setUpQuery(setUp));
    tellWhatToLookFor(setUp);
    switchTo(setUp.program);
}

/// The link of a set-up as the page would reopen it (in the same language, frame, sound).
function setUpHref(setUp) {
    const url = new URL(location.href);
    const query = new URLSearchParams(setUpQuery(setUp));
    if (params.has('lang')) query.set('lang', params.get('lang'));
    url.search = query.toString();
    return url.href;
}

export function offerSetUps() {
    // index.html holds a link for each (so that nothing moves as the page starts): its
    // address and its opening in the page come from here.
    for (const setUp of SET_UPS) {
        const link = document.querySelector(`#setups a[data-setup="${setUp.id}"]`);
        link.href = setUpHref(setUp);
        link.addEventListener('click', (event) => {
            if (event.button !== 0 || event.ctrlKey || event.shiftKey || event.metaKey || event.altKey) return;
            event.preventDefault(); // a new tab or window opens it the usual way
            openSetUp(setUp);
        });
    }
    // A page opened from a set-up's link says what to look for too.
    const opened = SET_UPS.find((setUp) => setUp.program === (params.get('program') ?? 'tidepool') &&
                                           setUp.type === params.get('type') && !params.has('headless'));
    if (opened) tellWhatToLookFor(opened);
}
