// The web edition in a real browser: Debian's Chromium, driven by
// playwright-core, the site served from a local server of our own so that
// the network can be cut.
//
//   node testar_web.mjs --site DIR --lote PINTALUZ-LOTE --golden DIR --readme README.md [--chromium PATH] [-R FILTRO]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { iniciarServidor } from './servidor.mjs';

const args = process.argv.slice(2);
const opcao = (nome, padrao) => {
  const i = args.indexOf(nome);
  return i >= 0 ? args[i + 1] : padrao;
};
const SITE = opcao('--site');
const LOTE = opcao('--lote');
const GOLDEN = opcao('--golden');
const README = opcao('--readme');
const CHROMIUM = opcao('--chromium', '/usr/bin/chromium');
const FILTRO = opcao('-R', '');
if (!SITE || !LOTE || !GOLDEN || !README) {
  console.error('uso: node testar_web.mjs --site DIR --lote PINTALUZ-LOTE --golden DIR --readme README.md');
  process.exit(2);
}

const LARGURA = 614;
const ALTURA = 408;
const temp = mkdtempSync(path.join(tmpdir(), 'pintaluz-web-'));

// --- Helpers ---------------------------------------------------------------------

function falhar(msg) {
  throw new Error(msg);
}

function igual(obtido, esperado, oque) {
  if (obtido !== esperado) falhar(`${oque}: esperado ${JSON.stringify(esperado)}, obtido ${JSON.stringify(obtido)}`);
}

// A 24-bit bottom-up BMP (what our encoder writes) as RGBA bytes.
function lerBmp24(bytes) {
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const inicio = dv.getUint32(10, true);
  const w = dv.getInt32(18, true);
  const h = dv.getInt32(22, true);
  igual(dv.getUint16(28, true), 24, 'bits por pixel do BMP');
  const passo = (w * 3 + 3) & ~3;
  const rgba = new Uint8Array(w * Math.abs(h) * 4);
  for (let y = 0; y < Math.abs(h); y++) {
    const linha = inicio + (h > 0 ? Math.abs(h) - 1 - y : y) * passo;
    for (let x = 0; x < w; x++) {
      const o = (y * w + x) * 4;
      rgba[o] = bytes[linha + x * 3 + 2];
      rgba[o + 1] = bytes[linha + x * 3 + 1];
      rgba[o + 2] = bytes[linha + x * 3];
      rgba[o + 3] = 255;
    }
  }
  return { w, h: Math.abs(h), rgba };
}

// The picture pintaluz-lote draws for these lines.
function desenhoDoLote(linhas) {
  const entrada = path.join(temp, 'entrada.txt');
  const saida = path.join(temp, 'saida.bmp');
  writeFileSync(entrada, linhas.join('\n') + '\n');
  const r = spawnSync(LOTE, ['--pasta', temp, '--saida', saida, entrada], { encoding: 'utf8' });
  if (r.status !== 0) falhar(`pintaluz-lote falhou (${r.status}): ${r.stderr}`);
  return lerBmp24(readFileSync(saida));
}

async function pixelsDaTela(page) {
  const dados = await page.evaluate(() => {
    const c = document.getElementById('tela');
    const bytes = new Uint8Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer);
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { w: c.width, h: c.height, b64: btoa(s) };
  });
  return { w: dados.w, h: dados.h, rgba: new Uint8Array(Buffer.from(dados.b64, 'base64')) };
}

function compararPixels(obtido, esperado, oque) {
  igual(`${obtido.w}x${obtido.h}`, `${esperado.w}x${esperado.h}`, `${oque}: tamanho`);
  let diferentes = 0;
  let primeiro = null;
  for (let i = 0; i < esperado.rgba.length; i += 4) {
    if (obtido.rgba[i] !== esperado.rgba[i] || obtido.rgba[i + 1] !== esperado.rgba[i + 1] ||
        obtido.rgba[i + 2] !== esperado.rgba[i + 2]) {
      diferentes++;
      if (!primeiro) {
        const p = i / 4;
        primeiro = `(${p % esperado.w}, ${Math.floor(p / esperado.w)}) ` +
          `esperado ${esperado.rgba.slice(i, i + 3).join(',')} obtido ${obtido.rgba.slice(i, i + 3).join(',')}`;
      }
    }
  }
  if (diferentes) falhar(`${oque}: ${diferentes} pixels diferentes; o primeiro em ${primeiro}`);
}

// Waits until no figure runs and no box is open; boxes are answered with OK
// and their texts returned.
async function esperarOcioso(page, { responder = true } = {}) {
  const textos = [];
  for (let i = 0; i < 6000; i++) {
    const estado = await page.evaluate(() => {
      const d = document.querySelector('dialog[open]');
      if (d) return { caixa: d.id, texto: d.querySelector('.texto')?.textContent ?? '' };
      return { ocioso: window.pintaluz?.ocioso() ?? false };
    });
    if (estado.caixa) {
      if (!responder) return { caixa: estado.caixa, texto: estado.texto, textos };
      textos.push(estado.texto);
      await page.click(`#${estado.caixa} button.ok, #${estado.caixa} button.fechar`);
      continue;
    }
    if (estado.ocioso) return { textos };
    await page.waitForTimeout(10);
  }
  falhar('a página não ficou ociosa');
}

// Polls from outside: the page's own policy forbids the evaluation of strings
// that waitForFunction relies on.
async function esperar(page, f, arg, oque = 'a condição') {
  for (let i = 0; i < 3000; i++) {
    if (await page.evaluate(f, arg)) return;
    await page.waitForTimeout(10);
  }
  falhar(`esperou demais por ${oque}`);
}

async function digitarLinha(page, linha) {
  await page.keyboard.type(linha);
  await page.keyboard.press('Enter');
  return esperarOcioso(page);
}

async function abrir(contexto, consulta = '?nome=Ana&saudacao=0') {
  const page = await contexto.newPage();
  page.on('pageerror', (e) => erros.push(`erro na página: ${e.message}`));
  await page.goto(`${base}index.html${consulta}`);
  return page;
}

async function abrirPronta(contexto, consulta) {
  const page = await abrir(contexto, consulta);
  await esperar(page, () => window.pintaluz?.ocioso() ?? false);
  return page;
}

// --- Cases -----------------------------------------------------------------------

const casos = [];
const caso = (nome, f) => casos.push({ nome, f });

function linhasDe(arquivo) {
  return readFileSync(arquivo, 'utf8').split(/\r?\n/).filter((l, i, todas) => i < todas.length - 1 || l !== '');
}

for (const nome of readdirSync(GOLDEN).filter((n) => n.endsWith('.txt')).sort()) {
  caso(`pixels iguais aos do pintaluz-lote: ${nome}`, async (ctx) => {
    const linhas = linhasDe(path.join(GOLDEN, nome));
    const page = await abrirPronta(ctx);
    for (const l of linhas) await digitarLinha(page, l);
    compararPixels(await pixelsDaTela(page), desenhoDoLote(linhas), nome);
    await page.close();
  });
}

caso('pixels iguais aos do pintaluz-lote: a primeira aula do README', async (ctx) => {
  const readme = readFileSync(README, 'utf8');
  const inicio = readme.indexOf('## Uma primeira aula');
  const bloco = readme.slice(inicio).match(/```\n([\s\S]*?)```/)[1];
  // SALVAR writes a file in each; it is left out of the comparison of pixels only.
  const linhas = bloco.split('\n').filter((l) => l !== '');
  const page = await abrirPronta(ctx);
  for (const l of linhas) await digitarLinha(page, l);
  compararPixels(await pixelsDaTela(page), desenhoDoLote(linhas), 'a primeira aula');
  await page.close();
});

// --- Running the cases ---------------------------------------------------------

const erros = [];
const servidor = await iniciarServidor(SITE);
const base = `http://127.0.0.1:${servidor.porta}/`;
const navegador = await chromium.launch({
  executablePath: CHROMIUM,
  headless: true,
  args: [
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
    '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync',
  ],
});

let falhas = 0;
const escolhidos = casos.filter((c) => c.nome.includes(FILTRO));
for (const c of escolhidos) {
  const ctx = await navegador.newContext({ viewport: { width: 800, height: 600 } });
  const t0 = Date.now();
  erros.length = 0;
  try {
    await c.f(ctx);
    if (erros.length) falhar(erros.join('; '));
    console.log(`ok    ${c.nome} (${Date.now() - t0} ms)`);
  } catch (e) {
    falhas++;
    console.log(`FALHA ${c.nome}\n      ${e.message.split('\n').join('\n      ')}`);
  } finally {
    await ctx.close();
  }
}
await navegador.close();
await servidor.fechar();
rmSync(temp, { recursive: true, force: true });
console.log(`\n${escolhidos.length - falhas} de ${escolhidos.length} casos passaram`);
process.exit(falhas ? 1 : 0);
