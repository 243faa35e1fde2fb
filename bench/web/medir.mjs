// The web edition's figures, as in docs/desempenho.md: ARVORE 18 in the page
// against pintaluz-lote on the same machine in the same run (the first
// figure of a first visit, a second one in the same page, and the first after
// the page is opened again), the page's
// weight compressed, and the first paint from a local server.
//
//   node bench/web/medir.mjs --site build-web/site --lote build/bin/pintaluz-lote [--vezes 5] [--chromium PATH]
//
// playwright-core comes from tests/web (npm ci there first). Times are
// medians; the ratio is taken run by run, lote and page one after the other.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync, brotliCompressSync } from 'node:zlib';
import { root, iniciarServidor, option, defaultSite, median, launchChromium, waitIdle } from './comum.mjs';

const SITE = path.resolve(option('--site', defaultSite));
const LOTE = path.resolve(option('--lote', path.join(root, 'build', 'bin', 'pintaluz-lote')));
const VEZES = Number(option('--vezes', '5'));

// --- Weight ---------------------------------------------------------------------
function arquivos(pasta) {
  return readdirSync(pasta).flatMap((n) => {
    const p = path.join(pasta, n);
    return statSync(p).isDirectory() ? arquivos(p) : [p];
  });
}
let cru = 0, gz = 0, br = 0;
const porArquivo = [];
for (const f of arquivos(SITE)) {
  const b = readFileSync(f);
  const g = gzipSync(b, { level: 9 }).length;
  cru += b.length;
  gz += g;
  br += brotliCompressSync(b).length;
  porArquivo.push([path.relative(SITE, f), b.length, g]);
}
console.log('peso do site: %d KB, %d KB em gzip -9, %d KB em brotli', Math.round(cru / 1024), Math.round(gz / 1024), Math.round(br / 1024));
for (const [n, c, g] of porArquivo.sort((a, b) => b[2] - a[2]).slice(0, 4)) console.log('  %s: %d KB, %d KB em gzip', n, Math.round(c / 1024), Math.round(g / 1024));

// --- ARVORE 18 and the first paint -------------------------------------------
const temp = mkdtempSync(path.join(tmpdir(), 'pintaluz-medir-'));
writeFileSync(path.join(temp, 'arvore.txt'), 'ARVORE 18\n');
function lote() {
  const t0 = process.hrtime.bigint();
  const r = spawnSync(LOTE, ['--pasta', temp, path.join(temp, 'arvore.txt')]);
  if (r.status !== 0) throw new Error(`pintaluz-lote: ${r.stderr}`);
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

const servidor = await iniciarServidor(SITE);
const base = `http://127.0.0.1:${servidor.porta}/`;
const navegador = await launchChromium({ quiet: true });

// Timed inside the page: from the Enter key to the figure's last frame.
async function arvoreNaPagina(page) {
  await page.keyboard.type('ARVORE 18');
  return page.evaluate(() => new Promise((resolver) => {
    const c = document.getElementById('comando');
    const t = performance.now();
    c.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    const olhar = () => {
      if (window.pintaluz.idle()) requestAnimationFrame(() => resolver(performance.now() - t));
      else setTimeout(olhar, 1);
    };
    olhar();
  }));
}

async function pagina() {
  // A fresh context each time: no service worker, no cache, as a first visit.
  const ctx = await navegador.newContext();
  const page = await ctx.newPage();
  const t0 = Date.now();
  await page.goto(`${base}index.html?nome=Ana&saudacao=0`);
  await waitIdle(page);
  const pronta = Date.now() - t0;
  const pintura = await page.evaluate(() => {
    const p = performance.getEntriesByName('first-contentful-paint')[0];
    return p ? p.startTime : NaN;
  });
  const arvore = await arvoreNaPagina(page);
  // The same page again: the code the browser has optimized by now, as a
  // child's second figure.
  await page.keyboard.type('L');
  await page.keyboard.press('Enter');
  await waitIdle(page);
  const segunda = await arvoreNaPagina(page);
  // Another day: the page opened again in the same browser, from the service
  // worker, with the browser's cached code.
  await page.reload();
  await waitIdle(page);
  const outroDia = await arvoreNaPagina(page);
  await ctx.close();
  return { pronta, pintura, arvore, segunda, outroDia };
}

const l = [], p = [], razoes = [], pinturas = [], prontas = [], segundas = [], outrosDias = [];
lote();
await pagina();  // warm-up: the files in the system's cache, the browser started
for (let i = 0; i < VEZES; i++) {
  const tl = lote();
  const r = await pagina();
  l.push(tl);
  p.push(r.arvore);
  razoes.push(r.arvore / tl);
  segundas.push(r.segunda / tl);
  outrosDias.push(r.outroDia / tl);
  pinturas.push(r.pintura);
  prontas.push(r.pronta);
}
await navegador.close();
await servidor.fechar();
rmSync(temp, { recursive: true, force: true });

console.log('ARVORE 18: pintaluz-lote %d ms (o processo inteiro), página %d ms (Enter até o último quadro); razão %s (mediana de %d)',
  Math.round(median(l)), Math.round(median(p)), median(razoes).toFixed(2), VEZES);
console.log('primeira pintura: %d ms; pronta para digitar (módulo, pasta e tela): %d ms, servidor local, primeira visita',
  Math.round(median(pinturas)), Math.round(median(prontas)));
console.log('a segunda árvore na mesma página: razão %s; a página aberta de novo outro dia (service worker, código guardado): razão %s',
  median(segundas).toFixed(2), median(outrosDias).toFixed(2));
