// The page for learning: the Try menu's set-ups opened in the running page, the picture's
// description as a screen reader hears it, the page in each language (mirrored for
// Arabic, the picture not), and the teacher's guide served with the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { CATALOGUES } from '../../src/platform/web/page/messages.js';
import { startSession, waitForState } from './support.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let session;
before(async () => { session = await startSession(); });
after(async () => {
    assert.deepEqual(session.foreign, [], 'no request leaves the page\'s origin');
    assert.deepEqual(session.violations, [], 'nothing breaches the page\'s Content-Security-Policy');
    await session.close();
});

const laptop = { viewport: { width: 1366, height: 768 } };
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function open(query, options = laptop) {
    const context = await session.browser.newContext(options);
    return session.open(query, context);
}

const readout = (page) => page.evaluate(() => window.tidepool.readout);
const readoutHas = (page, text, timeout = 15000) =>
    page.waitForFunction((t) => window.tidepool.readout.includes(t), text, { timeout });

/// What each set-up's keys bring the readout to, worked out from the key rules (10 % a
/// press, the start values 150.9 and 185.0, beams 5 to 55).
const SET_UPS = {
    'slow-beats': ['tidepool', 'wave 1: 48.1  wave 2: 44.3  beam 10  lines'],
    'fast-beats': ['tidepool', 'wave 1: 22.4  wave 2: 30.2  beam 10  lines'],
    'in-step': ['tidepool', 'wave 1: 39.7  wave 2: 40.3  beam 10  lines'],
    packets: ['tidepool', 'wave 1: 18.5  wave 2: 17.1  beam 10  lines'],
    'narrow-beams': ['tidepool', 'wave 1: 150.9  wave 2: 185.0  beam 5  zero-based beams'],
    'wide-beams': ['tidepool', 'wave 1: 150.9  wave 2: 185.0  beam 55  zero-based beams'],
    'colours-1': ['tidepool', 'wave 1: 15.3  wave 2: 18.8  beam 55  lines'],
    'colours-2': ['tidepool2', 'wave 1: 15.3  wave 2: 18.8  beam 55  lines'],
};

describe('the Try menu', () => {
    test('opens each set-up in the running page, which reaches its readout and says what to look for', async () => {
        const page = await open('?program=tidepool2&lang=de');
        await waitForState(page, 'title');
        await page.evaluate(() => { window.notReloaded = true; });
        const offered = await page.$$eval('#setups a', (links) => links.map((link) => link.dataset.setup));
        assert.deepEqual(offered, Object.keys(SET_UPS));
        for (const [id, [program, shown]] of Object.entries(SET_UPS)) {
            await page.click(`#setups a[data-setup="${id}"]`);
            await page.waitForFunction((p) => window.tidepool.program === p && window.tidepool.state === 'running',
                                       program);
            await readoutHas(page, `${program} \u2014 ${shown}`).catch(async (error) => {
                throw new Error(`${id}: ${await readout(page)} (${error.message})`);
            });
            const at = await page.evaluate(() => ({
                notReloaded: window.notReloaded, look: document.getElementById('look').textContent,
                address: new URL(location.href).searchParams, checked: document.querySelector('input[name=program]:checked').value,
            }));
            assert.ok(at.notReloaded, `${id}: the same page`);
            assert.equal(at.checked, program);
            assert.equal(at.look, `${CATALOGUES.de.messages[`setup.${id}.name`]}: ${CATALOGUES.de.messages[`setup.${id}.look`]}`);
            // The address is the set-up's, in the page's language, so that it can be shared.
            const link = new URL(await page.evaluate(() => window.tidepool.link));
            assert.equal(link.searchParams.get('lang'), 'de', id);
            assert.equal(link.searchParams.get('program'), program, id);
        }
        // A link of the menu, opened on its own, shows the same and says the same.
        const href = await page.getAttribute('#setups a[data-setup="packets"]', 'href');
        const again = await session.open(new URL(href).search, page.context());
        await readoutHas(again, SET_UPS.packets[1]);
        assert.match(await again.locator('#look').textContent(), /^Wellenpakete: /);
        assert.deepEqual([...page.errors, ...again.errors], []);
        await page.context().close();
    });
});

describe('the picture in words', () => {
    /// Every text the description takes, as a screen reader is told it.
    const listen = (page) => page.evaluate(() => {
        window.listener?.disconnect();
        window.heard = [];
        window.listener = new MutationObserver(() => window.heard.push(document.getElementById('readout-said').textContent));
        window.listener.observe(document.getElementById('readout-said'), { childList: true, characterData: true, subtree: true });
    });
    const heard = (page) => page.evaluate(() => window.heard);
    const described = (page, text) => page.waitForFunction(
        (t) => document.getElementById('readout-said').textContent.includes(t), text, { timeout: 10000 });

    test('is beside the picture\'s name and is announced once after a key, and once after a held key', async () => {
        const page = await open('?program=tidepool');
        await waitForState(page, 'title');
        const view = await page.evaluate(() => {
            const canvas = document.getElementById('view');
            const description = document.getElementById(canvas.getAttribute('aria-describedby'));
            return { live: description.getAttribute('aria-live'), readoutLive: document.getElementById('readout').getAttribute('aria-live') };
        });
        assert.deepEqual(view, { live: 'polite', readoutLive: null }, 'one live region says it');
        await page.keyboard.press('x');
        await waitForState(page, 'running');
        await described(page, 'Wave 1 is 150.9 pixels long, wave 2 185.0 pixels.');
        assert.match(await page.locator('#readout-said').textContent(),
                     /They are in step again every 819 pixels; beats across the 640 pixels: 0\.8\. .*: 60 pixels a second\.$/);

        // One key: one announcement, of the values it set.
        await listen(page);
        await page.keyboard.press('1');
        await described(page, 'Drawn as lines');
        assert.equal((await heard(page)).length, 1);

        // A held key repeats (here 12 times after its first press, as a keyboard's repeat
        // does): the values change at each, the description once, with the last.
        await listen(page);
        await page.keyboard.down('ArrowDown');
        for (let i = 0; i < 12; ++i) {
            await page.keyboard.down('ArrowDown');
            await page.waitForTimeout(40);
        }
        await page.keyboard.up('ArrowDown');
        await readoutHas(page, 'wave 1: 43.7');
        await described(page, 'Wave 1 is 43.7 pixels long');
        assert.deepEqual(await heard(page), [await page.locator('#readout-said').textContent()]);
        await page.context().close();
    });

    test('a pad key held on a touch screen is announced once, for the value it reached', async () => {
        const page = await open('?program=tidepool&type=x', phone);
        await waitForState(page, 'running');
        await described(page, 'Wave 1 is 150.9 pixels long');
        await listen(page);
        const box = await page.locator('#pad [data-key="up"]').boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await page.mouse.down();
        // Held past four repeats (wave 1 then 243.0 px and more).
        await page.waitForFunction(() => Number(/wave 1: ([\d.]+)/.exec(window.tidepool.readout)[1]) > 240);
        await page.mouse.up();
        const last = /wave 1: ([\d.]+)/.exec(await readout(page))[1];
        await described(page, `Wave 1 is ${last} pixels long`);
        assert.equal((await heard(page)).length, 1);
        await page.context().close();
    });
});

describe('the page in each language', () => {
    const audit = async (page) => {
        await page.addScriptTag({ path: axePath });
        const result = await page.evaluate(() => window.axe.run(document));
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    };
    /// The English messages still on a page in another language (its own words missed).
    const englishLeft = (page, language) => page.evaluate(([english, own]) => {
        const texts = [];
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        while (walker.nextNode()) {
            const element = walker.currentNode.parentElement;
            if (element.closest('#messages, script, option') || !walker.currentNode.textContent.trim()) continue;
            texts.push(walker.currentNode.textContent.trim());
        }
        for (const element of document.querySelectorAll('[aria-label], [title]')) {
            texts.push(element.getAttribute('aria-label') ?? '', element.getAttribute('title') ?? '');
        }
        const ownWords = new Set(Object.values(own));
        return texts.filter((text) => Object.values(english).includes(text) && !ownWords.has(text) && /[a-z]{3}/.test(text));
    }, [CATALOGUES.en.messages, CATALOGUES[language].messages]);

    for (const language of Object.keys(CATALOGUES)) {
        test(`${language}: its words everywhere, its direction, and axe-core finds nothing`, async () => {
            const page = await open(`?program=tidepool&lang=${language}`, { ...laptop, bypassCSP: true });
            await waitForState(page, 'title');
            const root = await page.evaluate(() => ({ lang: document.documentElement.lang, dir: document.documentElement.dir,
                                                      title: document.title }));
            assert.equal(root.lang, CATALOGUES[language].locale);
            assert.equal(root.dir, CATALOGUES[language].dir);
            assert.equal(root.title, CATALOGUES[language].messages['page.title']);
            if (language !== 'en') assert.deepEqual(await englishLeft(page, language), [], 'no English left');
            assert.deepEqual(await audit(page), [], 'at the title');
            await page.keyboard.press('x');
            await waitForState(page, 'running');
            await page.waitForFunction(() => document.getElementById('readout-said').textContent !== '' &&
                                             !document.getElementById('readout-said').textContent.includes('title'));
            if (language !== 'en') assert.deepEqual(await englishLeft(page, language), [], 'no English left in the waves');
            assert.deepEqual(await audit(page), [], 'with the waves');
            await page.keyboard.press('Space');
            await waitForState(page, 'ended');
            assert.equal(await page.locator('#ended-text').textContent(),
                         CATALOGUES[language].messages['ended.text'].replace('{program}', 'tidepool'));
            assert.deepEqual(await audit(page), [], 'with the end\'s notice');
            await page.context().close();
        });
    }

    test('the readout keeps every part in its room on small phones, in every language', async () => {
        const phones = { 'phone 320 x 480': { ...phone, viewport: { width: 320, height: 480 } },
                         'phone 844 x 390 (landscape)': { ...phone, viewport: { width: 844, height: 390 } } };
        for (const [device, options] of Object.entries(phones)) {
            const context = await session.browser.newContext(options);
            for (const language of Object.keys(CATALOGUES)) {
                // The longest numbers (630.4 and 638.7 px, beams 55) and the longest drawing.
                const keys = `x 3 ${Array(15).fill('up').join(' ')} ${Array(13).fill('right').join(' ')} ${Array(18).fill('+').join(' ')}`;
                const page = await session.open(`?program=tidepool&lang=${language}&type=${encodeURIComponent(keys)}`, context);
                await readoutHas(page, 'wave 1: 630.4  wave 2: 638.7  beam 55  zero-based beams');
                const cut = await page.evaluate(() => {
                    const room = document.getElementById('readout').getBoundingClientRect();
                    return [...document.querySelectorAll('#readout span')]
                        .filter((span) => span.getBoundingClientRect().width > 0)
                        .filter((span) => { const r = span.getBoundingClientRect(); return r.bottom > room.bottom + 0.5 || r.right > room.right + 0.5 || r.left < room.left - 0.5; })
                        .map((span) => span.textContent);
                });
                assert.deepEqual(cut, [], `${device}, ${language}: every part shows`);
                await page.close();
            }
            await context.close();
        }
    });

    test('Arabic on a phone: the layout mirrored, the picture and the pad\'s arrows not, axe-core finds nothing', async () => {
        const page = await open('?program=tidepool&lang=ar', { ...phone, bypassCSP: true });
        await waitForState(page, 'title');
        const at = await page.evaluate(() => {
            const x = (selector) => document.querySelector(selector).getBoundingClientRect().left;
            return {
                headingRightOfPrograms: x('h1') > x('#programs'),
                leftArrowLeftOfRight: x('#pad [data-key="left"]') < x('#pad [data-key="right"]'),
                // No element of the picture turned round (a mirror is a negative x scale).
                pictureMirrored: ['view', 'screen', 'scaled'].some((id) => {
                    const transform = getComputedStyle(document.getElementById(id)).transform;
                    return transform !== 'none' && new DOMMatrix(transform).a < 0;
                }),
                padDir: getComputedStyle(document.getElementById('pad')).direction,
            };
        });
        assert.deepEqual(at, { headingRightOfPrograms: true, leftArrowLeftOfRight: true, pictureMirrored: false, padDir: 'ltr' });
        assert.deepEqual(await audit(page), []);
        await page.context().close();
    });

    test('the browser\'s languages choose it, ?lang= overrides, and the choice on the page keeps the run', async () => {
        const context = await session.browser.newContext({ ...laptop, locale: 'fr-CA' });
        const page = await session.open('?program=tidepool&type=x 1', context);
        await readoutHas(page, 'lines');
        assert.equal(await page.evaluate(() => document.documentElement.lang), 'fr');
        const parts = (page) => page.$$eval('#readout span', (spans) => spans.map((span) => span.textContent));
        assert.deepEqual(await parts(page), ['tidepool \u2014', 'onde 1\u00a0: 150,9 px', 'onde 2\u00a0: 185,0 px', 'barre 10 px',
                                             'lignes', '60 img/s']);
        assert.deepEqual(await page.$$eval('#language-line a', (links) => links.map((link) => link.dataset.lang)),
                         Object.keys(CATALOGUES), 'every language offered');
        await Promise.all([page.waitForNavigation(), page.click('#language-line a[data-lang="es"]')]);
        await readoutHas(page, 'lines');
        const url = new URL(page.url());
        assert.equal(url.searchParams.get('lang'), 'es');
        assert.equal(url.searchParams.get('type'), 'x 1', 'the run as it stood');
        assert.deepEqual(await parts(page), ['tidepool \u2014', 'onda 1: 150,9 px', 'onda 2: 185,0 px', 'barra 10 px',
                                             'líneas', '60 img/s']);
        const pinned = await session.open('?program=tidepool&lang=de', context);
        await waitForState(pinned, 'title');
        assert.equal(await pinned.evaluate(() => document.documentElement.lang), 'de');
        assert.deepEqual(await pinned.evaluate(() => new URL(window.tidepool.link).searchParams.get('lang')), 'de');
        await context.close();
    });
});

describe('the teacher\'s guide', () => {
    test('is served with the page, and its links open what they say', async () => {
        const page = await open('?program=tidepool');
        await waitForState(page, 'title');
        const [guide] = await Promise.all([page.context().waitForEvent('page'), page.click('#guide-link')]);
        await guide.waitForLoadState();
        assert.match(new URL(guide.url()).pathname, /\/guide\.html$/);
        assert.equal(await guide.locator(new URL(guide.url()).hash).textContent(), 'What the numbers mean');
        // Each set-up of the table opens the page at the numbers the table gives.
        const rows = await guide.$$eval('#set-ups-for-a-class + p + table tbody tr', (trs) => trs.map((tr) => {
            const cells = [...tr.querySelectorAll('td')].map((td) => td.textContent);
            return { href: tr.querySelector('a').href, program: cells[1], wave1: cells[2], wave2: cells[3], beam: cells[4] };
        }));
        assert.equal(rows.length, Object.keys(SET_UPS).length);
        for (const row of rows) {
            const shown = await session.open(new URL(row.href).search, page.context());
            const number = (text) => text.replace(' px', '');
            await readoutHas(shown, `${row.program} \u2014 wave 1: ${number(row.wave1)}  wave 2: ${number(row.wave2)}  beam ${number(row.beam)}  `);
            await shown.close();
        }
        // Every other link stays within the guide or the page, and is there.
        const others = await guide.$$eval('a', (links) => links.map((link) => link.href));
        for (const href of others) {
            const url = new URL(href);
            if (url.hash && url.pathname.endsWith('guide.html')) {
                assert.ok(await guide.locator(url.hash).count(), href);
            } else {
                const response = await page.request.get(href);
                assert.equal(response.status(), 200, href);
            }
        }
        await page.context().close();
    });
});
