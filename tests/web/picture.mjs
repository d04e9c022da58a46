// The README's picture of the web page (scripts/web.sh picture): tidepool2 with its
// zero-based beams in Debian's chromium, the readout and the keys beside the picture.
import { startSession, waitForState } from './support.mjs';

const out = process.argv[2] || 'web-page.png';
const session = await startSession();
const context = await session.browser.newContext({ viewport: { width: 1180, height: 700 } });
const page = await session.open('?program=tidepool2', context);
await waitForState(page, 'title');
await page.keyboard.press('x');
await waitForState(page, 'running');
for (const key of ['3', 'ArrowUp', 'ArrowUp', '+']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(100);
}
await page.waitForTimeout(1500);
await page.screenshot({ path: out });
await session.close();
console.log(out);
