// What the page's benchmarks start with: playwright-core and the static
// server from tests/web (npm ci there first), the command line's options,
// and Debian's Chromium, headless.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const { chromium } = createRequire(path.join(root, 'tests', 'web', 'package.json'))('playwright-core');
export const { iniciarServidor } = await import(path.join(root, 'tests', 'web', 'servidor.mjs'));

const args = process.argv.slice(2);

// The value after `name` on the command line, or `fallback`.
export function option(name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
}

export const defaultSite = path.join(root, 'build-web', 'site');

export const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Whether the page's program has started and no line is running.
export const isIdle = (page) => page.evaluate(() => window.pintaluz?.idle() ?? false);

// Until the page is idle, looking every `everyMs`.
export async function waitIdle(page, everyMs = 5) {
  while (!(await isIdle(page))) await page.waitForTimeout(everyMs);
}

// --chromium, or Debian's. As root (CI) its sandbox cannot start. `quiet`
// keeps the browser's own first run, network and updates out of the figures.
export function launchChromium({ quiet = false, extraArgs = [] } = {}) {
  return chromium.launch({
    executablePath: option('--chromium', '/usr/bin/chromium'),
    headless: true,
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
      ...(quiet ? ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'] : []),
      ...extraArgs],
  });
}
