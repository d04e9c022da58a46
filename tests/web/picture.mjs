// The README's pictures of the web page (scripts/web.sh picture DIR): tidepool2 with its
// zero-based beams in Debian's chromium, on a laptop (web-page.png: the readout and the
// keys beside the picture) and on a phone (web-phone.png: the pad below the picture).
import { join } from 'node:path';
import { startSession, waitForState } from './support.mjs';

const dir = process.argv[2] || '.';
const shots = [
    ['web-page.png', { viewport: { width: 1366, height: 768 } }, []],
    ['web-phone.png', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
     []],
];
const session = await startSession();
for (const [name, device] of shots) {
    const context = await session.browser.newContext(device);
    const page = await session.open('?program=tidepool2', context);
    await waitForState(page, 'title');
    await page.keyboard.press('x');
    await waitForState(page, 'running');
    for (const key of ['3', 'ArrowUp', 'ArrowUp', '+']) {
        await page.keyboard.press(key);
        await page.waitForTimeout(100);
    }
    await page.waitForTimeout(1500);
    await page.screenshot({ path: join(dir, name) });
    await context.close();
    console.log(join(dir, name));
}
await session.close();
