// Many large drawings kept in the browser: how long the page takes to open
// with them, how much memory it holds then, and what one ABRIR of them costs.
// The figures are in docs/desempenho.md.
//
//   node bench/web/desenhos.mjs --site build-web/site [--chromium PATH] [--quantos 0,12,50]
//
// playwright-core comes from tests/web (npm ci there first).
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { iniciarServidor, option, defaultSite, launchChromium } from './comum.mjs';

const SITE = path.resolve(option('--site', defaultSite));
const QUANTOS = option('--quantos', '0,12,50').split(',').map(Number);

// The largest picture the program opens: 4096 × 4000 pixels (64 MB decoded),
// a 24-bit BMP of 47 MB, in stripes so that it is not all one colour.
function bmpGrande() {
  const w = Number(option('--largura', 4096)), h = 4000, passo = w * 3;
  const b = Buffer.alloc(54 + passo * h);
  b.write('BM', 0, 'latin1');
  b.writeUInt32LE(b.length, 2);
  b.writeUInt32LE(54, 10);
  b.writeUInt32LE(40, 14);
  b.writeInt32LE(w, 18);
  b.writeInt32LE(h, 22);
  b.writeUInt16LE(1, 26);
  b.writeUInt16LE(24, 28);
  b.writeUInt32LE(passo * h, 34);
  for (let y = 0; y < h; y++) b.fill((y >> 4) & 1 ? 0x40 : 0xc0, 54 + y * passo, 54 + (y + 1) * passo);
  return b;
}

const pasta = mkdtempSync(path.join(tmpdir(), 'pintaluz-desenhos-'));
cpSync(SITE, pasta, { recursive: true });
writeFileSync(path.join(pasta, 'grande.bmp'), bmpGrande());
const servidor = await iniciarServidor(pasta);
const base = `http://127.0.0.1:${servidor.porta}/`;
const navegador = await launchChromium();

function memoriaDoNavegador() {
  const filhos = new Map();
  let rss = 0;
  for (const d of readdirSync('/proc').filter((x) => /^\d+$/.test(x))) {
    try {
      const st = readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(st.slice(st.lastIndexOf(')') + 2).split(' ')[1]);
      if (!filhos.has(ppid)) filhos.set(ppid, []);
      filhos.get(ppid).push(Number(d));
    } catch {
      // gone
    }
  }
  let renderer = 0;
  const fila = [...(filhos.get(process.pid) ?? [])];  // the browser this script started, and its processes
  while (fila.length) {
    const pid = fila.pop();
    try {
      const pss = Number(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/Pss:\s+(\d+)/)?.[1] ?? 0);
      rss += pss;
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) renderer += pss;
    } catch {
      // gone
    }
    fila.push(...(filhos.get(pid) ?? []));
  }
  return { todos: rss, paginas: renderer };  // KB
}

for (const n of QUANTOS) {
  const ctx = await navegador.newContext({ serviceWorkers: 'block' });
  const page = await ctx.newPage();
  await page.goto(`${base}icones/pintaluz-32.png`);
  // Kept as the page keeps them: one Blob a record, one transaction each (50
  // of them in one transaction lose the page).
  await page.evaluate((quantos) => fetch('/grande.bmp').then((r) => r.blob()).then((blob) => new Promise((resolve, reject) => {
    const r = indexedDB.open('pintaluz', 2);
    r.onupgradeneeded = () => r.result.createObjectStore('desenhos');
    r.onsuccess = () => {
      const guardar = (i) => {
        if (i > quantos) {
          r.result.close();
          resolve();
          return;
        }
        const t = r.result.transaction('desenhos', 'readwrite');
        t.objectStore('desenhos').put(blob, `/pintaluz/desenhos/FOTO${i}.bmp`);
        t.oncomplete = () => guardar(i + 1);
        t.onerror = () => reject(t.error);
      };
      guardar(1);
    };
  })), n);
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable');
  // The memory of the browser's processes, shared pages split among them
  // (Pss; the page's renderer holds the program's folder and its heap),
  // after a garbage collection.
  const memoria = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const m = memoriaDoNavegador();
    return `${Math.round(m.todos / 1024)} MB (${Math.round(m.paginas / 1024)} MB nas páginas)`;
  };
  page.on('pageerror', (e) => console.error('erro na página:', e.message));
  const ociosa = async () => {
    const caixa = await page.evaluate(() => document.querySelector('dialog[open] .texto')?.textContent ?? null);
    if (caixa !== null) throw new Error(`uma caixa abriu: ${caixa}`);
    return page.evaluate(() => window.pintaluz?.idle() ?? false);
  };
  const t0 = Date.now();
  await page.goto(`${base}index.html?nome=Ana&saudacao=0`);
  while (!(await ociosa())) await page.waitForTimeout(5);
  const abrir = Date.now() - t0;
  const depoisDeAbrir = await memoria();
  let depois = '';
  if (n > 0) {
    const t1 = Date.now();
    await page.keyboard.type('ABRIR\\FOTO1');
    await page.keyboard.press('Enter');
    while (!(await ociosa())) await page.waitForTimeout(5);
    depois = `; ABRIR\\FOTO1 em ${Date.now() - t1} ms, ${await memoria()} depois`;
  }
  console.log(`${n} desenhos: a página pronta em ${abrir} ms, ${depoisDeAbrir} no navegador${depois}`);
  await ctx.close();
}
await navegador.close();
await servidor.fechar();
rmSync(pasta, { recursive: true, force: true });
