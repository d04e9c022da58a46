// The page's words without a browser: every catalogue complete against English, the
// choice of language, and the picture described from the program's values.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { beatLengthPx, describePicture, readoutParts } from '../../src/platform/web/page/describe.js';
import { CATALOGUES, chooseLanguage, noticeText, placeholders, sayer } from '../../src/platform/web/page/messages.js';
import { SET_UPS } from '../../src/platform/web/page/setups.js';

const english = CATALOGUES.en.messages;

describe('the catalogues', () => {
    for (const [language, catalogue] of Object.entries(CATALOGUES)) {
        test(`${language} has every message English has, with the same {names}, and no other`, () => {
            const missing = Object.keys(english).filter((key) => !(key in catalogue.messages));
            const extra = Object.keys(catalogue.messages).filter((key) => !(key in english));
            assert.deepEqual(missing, [], 'missing');
            assert.deepEqual(extra, [], 'not in English');
            for (const [key, text] of Object.entries(catalogue.messages)) {
                assert.ok(text.trim() !== '', `${key} is empty`);
                assert.deepEqual(placeholders(text), placeholders(english[key]), `${key}'s {names}`);
            }
            assert.ok(['ltr', 'rtl'].includes(catalogue.dir) && catalogue.name && catalogue.locale);
        });
    }

    test('every set-up has its name and what to look for', () => {
        for (const { id } of SET_UPS) {
            assert.ok(english[`setup.${id}.name`] && english[`setup.${id}.look`], id);
        }
    });

    test('the program\'s notices come in the page\'s language', () => {
        const say = sayer('de');
        const cases = [
            ['Saved tidepool-20261230-120000.png', 'Gespeichert: tidepool-20261230-120000.png'],
            ['Not saved: no room', 'Nicht gespeichert: no room'],
            ['Recording\u2026 Ctrl+Shift+F5 stops', 'Aufnahme läuft … Strg+Umschalt+F5 beendet sie'],
            ['45 fps', '45 Bilder/s'],
            ['Paused \u2014 any key goes on', 'Angehalten — eine beliebige Taste setzt fort'],
            ['Crisp: whole factors', 'Pixelgenau: nur ganze Faktoren'],
            ['Sharp: as large as fits', 'Scharf: so groß wie möglich'],
            ['something new', 'something new'],
        ];
        for (const [text, shown] of cases) assert.equal(noticeText(text, say), shown);
        // English shows them as the program made them.
        for (const [text] of cases) assert.equal(noticeText(text, sayer('en')), text);
    });
});

describe('the choice of language', () => {
    const cases = [
        [null, ['de-AT', 'en'], 'de'],
        [null, ['pt-BR'], 'pt'],
        [null, ['nl', 'fr-CA', 'de'], 'fr'],
        [null, ['nl', 'ja'], 'en'],
        [null, [], 'en'],
        ['ar', ['de'], 'ar'],
        ['ES', ['de'], 'es'],
        ['xx', ['fr'], 'fr'],
    ];
    for (const [asked, preferred, chosen] of cases) {
        test(`?lang=${asked} with ${preferred.join(',') || 'no languages'} gives ${chosen}`, () => {
            assert.equal(chooseLanguage(asked, preferred), chosen);
        });
    }
    test('Arabic is written right to left, the others left to right', () => {
        assert.deepEqual(Object.keys(CATALOGUES).filter((l) => CATALOGUES[l].dir === 'rtl'), ['ar']);
    });
});

describe('the picture in words', () => {
    const say = sayer('en');
    const waves = (l1, l2, more = {}) => ({ program: 'tidepool', waves: true, waveLength1: l1, waveLength2: l2,
                                           beamWidth: 10, drawing: 'dots', fps: 60, ...more });

    test('the beat length is l1 l2 / |l1 - l2|, the same either way round', () => {
        assert.equal(beatLengthPx(20, 22), 220);
        assert.equal(beatLengthPx(22, 20), 220);
        assert.equal(beatLengthPx(150.91351, 185), 150.91351 * 185 / (185 - 150.91351));
        assert.equal(beatLengthPx(40, 40), Infinity);
    });

    const cases = [
        // The start values: 819 px, 0.78 beats across.
        [waves(150.91351, 185), 'Drawn as dots, in colour bands 10 pixels wide. Wave 1 is 150.9 pixels long, wave 2 185.0 pixels. ' +
            'They are in step again every 819 pixels; beats across the 640 pixels: 0.8. ' +
            'The pattern moves to the right one pixel a frame: 60 pixels a second.'],
        [waves(20, 22, { drawing: 'lines', fps: 30 }), 'Drawn as lines, in colour bands 10 pixels wide. Wave 1 is 20.0 pixels long, wave 2 22.0 pixels. ' +
            'They are in step again every 220 pixels; beats across the 640 pixels: 2.9. ' +
            'The pattern moves to the right one pixel a frame: 30 pixels a second.'],
        // Equal: no beat at all; unpaced.
        [waves(40, 40, { drawing: 'zero-based beams', beamWidth: 55, fps: 0 }), 'Drawn as zero-based beams, in colour bands 55 pixels wide. ' +
            'Wave 1 is 40.0 pixels long, wave 2 40.0 pixels. The waves stay in step. ' +
            'The pattern moves to the right one pixel a frame, as fast as the page can draw.'],
        // Nearly equal long waves: a beat far wider than the screen still counts, not "0.0".
        [waves(573.2, 580.7, { fps: 120 }), 'Drawn as dots, in colour bands 10 pixels wide. Wave 1 is 573.2 pixels long, wave 2 580.7 pixels. ' +
            'They are in step again every 44,381 pixels; beats across the 640 pixels: 0.01. ' +
            'The pattern moves to the right one pixel a frame: 120 pixels a second.'],
        [{ program: 'tidepool2', waves: false }, 'The title screen of tidepool2: any key starts the waves.'],
    ];
    for (const [values, words] of cases) {
        test(`${values.waves ? `${values.waveLength1} and ${values.waveLength2}` : 'the title'}`, () => {
            assert.equal(describePicture(values, say), words);
        });
    }

    test('the readout gives the numbers with their units, in the language\'s own way', () => {
        assert.deepEqual(readoutParts(waves(150.91351, 185), say),
                         ['wave 1: 150.9 px', 'wave 2: 185.0 px', 'beam 10 px', 'dots', '60 fps']);
        assert.deepEqual(readoutParts(waves(150.91351, 185, { fps: 0, drawing: 'chained beams' }), sayer('de')),
                         ['Welle 1: 150,9 px', 'Welle 2: 185,0 px', 'Balken 10 px', 'verkettete Balken', 'ohne Takt']);
    });
});
