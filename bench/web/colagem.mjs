// Long pastes in the web edition: how long the page takes to type them, how
// long it ever goes without answering meanwhile (the longest gap between two
// evaluations, each of which waits for the page's event loop), and how soon
// Esc drops what is left. The figures are in docs/confiabilidade.md.
//
//   node bench/web/colagem.mjs --site build-web/site [--chromium PATH]
//
// playwright-core comes from tests/web (npm ci there first).
import path from 'node:path';
import { iniciarServidor, option, defaultSite, launchChromium, isIdle, waitIdle } from './comum.mjs';

const SITE = path.resolve(option('--site', defaultSite));

const server = await iniciarServidor(SITE);
const browser = await launchChromium();
const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
await page.goto(`http://127.0.0.1:${server.porta}/index.html?nome=Ana&saudacao=0`);
const idle = () => isIdle(page);
await waitIdle(page, 10);

async function paste(text, { withEsc = false } = {}) {
  await page.$eval('#comando', (c) => { c.value = ''; });
  const t0 = Date.now();
  await page.$eval('#comando', (c, t) => {
    const dt = new DataTransfer();
    dt.setData('text/plain', t);
    c.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, text);
  let last = Date.now();
  let gap = last - t0;
  if (withEsc) {
    await page.waitForTimeout(500);
    const t1 = Date.now();
    await page.keyboard.press('Escape');
    while (!(await idle())) await page.waitForTimeout(1);
    return { escMs: Date.now() - t1 };
  }
  while (!(await idle())) {
    const now = Date.now();
    gap = Math.max(gap, now - last);
    last = now;
  }
  return { totalMs: Date.now() - t0, longestGapMs: Math.max(gap, Date.now() - last) };
}

const cases = [
  ['uma linha de 30 001 caracteres', 'X'.repeat(30001)],
  ['uma linha de 100 001 caracteres (cortada em 32 767)', 'X'.repeat(100001) + '\n'],
  ['10 000 linhas «D 1»', 'D 1\n'.repeat(10000)],
  ['100 000 linhas «D 1»', 'D 1\n'.repeat(100000)],
  // Lines that draw, each a step of undo over a busy canvas.
  ['uma «ARVORE 12» e 10 000 linhas «F 3», «D 7»', 'ARVORE 12\n' + 'F 3\nD 7\n'.repeat(5000)],
];
for (const [name, text] of cases) console.log(name, JSON.stringify(await paste(text)));
// Long enough to be still typing half a second on: 100 000 turns now take
// a quarter of a second.
console.log('Esc meio segundo depois de colar 1 000 000 linhas', JSON.stringify(await paste('D 1\n'.repeat(1000000), { withEsc: true })));
await browser.close();
await server.fechar();
