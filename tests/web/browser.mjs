// Debian's chromium driven by playwright-core (which never downloads a browser of its own).
import { chromium } from 'playwright-core';
import { existsSync } from 'node:fs';

/// The browser to use: $CHROMIUM, else the first chromium found.
export function chromiumPath() {
    const candidates = [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser',
                        '/usr/bin/google-chrome'];
    const found = candidates.find((path) => path && existsSync(path));
    if (!found) throw new Error('no chromium found: scripts/install-deps.sh web installs it');
    return found;
}

export async function launch() {
    const args = [
        '--headless=new', '--disable-gpu', '--autoplay-policy=no-user-gesture-required',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--disable-quic', '--no-first-run', '--disable-default-apps', '--mute-audio',
    ];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return chromium.launch({ executablePath: chromiumPath(), args, headless: true });
}
