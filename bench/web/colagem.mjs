// Long pastes in the web edition: how long the page takes to type them, how
// long it ever goes without answering meanwhile (the longest gap between two
// evaluations, each of which waits for the page's event loop), and how soon
// Esc drops what is left. The figures are in docs/confiabilidade.md.
//
//   node bench/web/colagem.mjs --site build-web/site [--chromium PATH]
//
// playwright-core comes from tests/web (npm ci there first).
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const aqui = path.dirname(fileURLToPath(import.meta.url));
const raiz = path.resolve(aqui, '..', '..');
const exigir = createRequire(path.join(raiz, 'tests', 'web', 'package.json'));
const { chromium } = exigir('playwright-core');
const { iniciarServidor } = await import(path.join(raiz, 'tests', 'web', 'servidor.mjs'));

const args = process.argv.slice(2);
const opcao = (nome, padrao) => {
  const i = args.indexOf(nome);
  return i >= 0 ? args[i + 1] : padrao;
};
const SITE = path.resolve(opcao('--site', path.join(raiz, 'build-web', 'site')));
const CHROMIUM = opcao('--chromium', '/usr/bin/chromium');

const servidor = await iniciarServidor(SITE);
const navegador = await chromium.launch({
  executablePath: CHROMIUM,
  headless: true,
  args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu'],
});
const page = await navegador.newPage({ viewport: { width: 1024, height: 768 } });
await page.goto(`http://127.0.0.1:${servidor.porta}/index.html?nome=Ana&saudacao=0`);
const ociosa = () => page.evaluate(() => window.pintaluz?.idle() ?? false);
while (!(await ociosa())) await page.waitForTimeout(10);

async function colar(texto, { esc = false } = {}) {
  await page.$eval('#comando', (c) => { c.value = ''; });
  const t0 = Date.now();
  await page.$eval('#comando', (c, t) => {
    const dt = new DataTransfer();
    dt.setData('text/plain', t);
    c.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, texto);
  let ultima = Date.now();
  let lacuna = ultima - t0;
  if (esc) {
    await page.waitForTimeout(500);
    const t1 = Date.now();
    await page.keyboard.press('Escape');
    while (!(await ociosa())) await page.waitForTimeout(1);
    return { escMs: Date.now() - t1 };
  }
  while (!(await ociosa())) {
    const agora = Date.now();
    lacuna = Math.max(lacuna, agora - ultima);
    ultima = agora;
  }
  return { totalMs: Date.now() - t0, maiorLacunaMs: Math.max(lacuna, Date.now() - ultima) };
}

const casos = [
  ['uma linha de 30 001 caracteres', 'X'.repeat(30001)],
  ['uma linha de 100 001 caracteres (cortada em 32 767)', 'X'.repeat(100001) + '\n'],
  ['10 000 linhas «D 1»', 'D 1\n'.repeat(10000)],
  ['100 000 linhas «D 1»', 'D 1\n'.repeat(100000)],
];
for (const [nome, texto] of casos) console.log(nome, JSON.stringify(await colar(texto)));
console.log('Esc meio segundo depois de colar 100 000 linhas', JSON.stringify(await colar('D 1\n'.repeat(100000), { esc: true })));
await navegador.close();
await servidor.fechar();
