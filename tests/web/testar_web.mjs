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
import { casosDoSite } from './casos_site.mjs';
import { casosDaTela } from './casos_tela.mjs';
import { casosDosDesenhos } from './casos_desenhos.mjs';
import { casosDaAula } from './casos_aula.mjs';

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
const FLOR = path.join(path.dirname(README), 'resources', 'about', 'flor.txt');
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
      return { ocioso: window.pintaluz?.idle() ?? false };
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
  page.on('request', (r) => {
    const url = r.url();
    if (!url.startsWith(base) && !url.startsWith('blob:') && !url.startsWith('data:')) erros.push(`pedido fora do site: ${url}`);
  });
  await page.goto(`${base}index.html${consulta}`);
  return page;
}

async function abrirPronta(contexto, consulta) {
  const page = await abrir(contexto, consulta);
  await esperar(page, () => window.pintaluz?.idle() ?? false);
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

// The two builds of the program: with WebAssembly's vectors where the browser
// has them (Debian's Chromium does), without them on ?vetores=0, as a browser
// without them gets; each fetches only its own module and draws the same.
caso('o programa com e sem os vetores do WebAssembly: os mesmos pixels', async (ctx) => {
  const linhas = [...linhasDe(path.join(GOLDEN, 'arvores_copia.txt')), ...linhasDe(path.join(GOLDEN, 'espirais_inverte.txt'))];
  const esperado = desenhoDoLote(linhas);
  for (const [consulta, modulo] of [['', 'pintaluz.wasm'], ['&vetores=0', 'pintaluz-basico.wasm']]) {
    const pedidos = [];
    const page = await ctx.newPage();
    page.on('request', (r) => pedidos.push(new URL(r.url()).pathname.split('/').pop()));
    page.on('pageerror', (e) => erros.push(`erro na página: ${e.message}`));
    await page.goto(`${base}index.html?nome=Ana&saudacao=0${consulta}`);
    await esperar(page, () => window.pintaluz?.idle() ?? false);
    igual(pedidos.filter((p) => p.endsWith('.wasm')).join(' '), modulo, `o módulo carregado com "${consulta}"`);
    for (const l of linhas) await digitarLinha(page, l);
    compararPixels(await pixelsDaTela(page), esperado, `árvores e espirais com "${consulta}"`);
    await page.close();
  }
});

const textoDaCaixa = (page) => page.$eval('#comando', (c) => c.value);
const caixaAberta = (page) => page.evaluate(() => {
  const d = document.querySelector('dialog[open]');
  return d ? { id: d.id, legenda: d.querySelector('.legenda').textContent, texto: d.querySelector('.texto')?.textContent ?? '',
               botoes: [...d.querySelectorAll('button')].map((b) => b.textContent) } : null;
});

async function esperarCaixa(page) {
  for (let i = 0; i < 1000; i++) {
    const c = await caixaAberta(page);
    if (c) return c;
    await page.waitForTimeout(10);
  }
  falhar('nenhuma caixa abriu');
}

caso('o começo: o nome perguntado, a saudação, as caixas com a legenda Logo', async (ctx) => {
  const page = await abrir(ctx, '');
  const pergunta = await esperarCaixa(page);
  igual(pergunta.id, 'entrada', 'a primeira caixa');
  igual(pergunta.legenda, 'Logo', 'a legenda da pergunta');
  igual(pergunta.texto, 'Qual o seu nome?', 'a pergunta');
  igual(pergunta.botoes.join('|'), 'OK|Cancelar', 'os botões da pergunta');
  await page.keyboard.type('Zé Çá');
  await page.keyboard.press('Enter');
  await esperar(page, () => document.querySelector('dialog[open]')?.id === 'mensagem', undefined, 'a saudação');
  const saudacao = await caixaAberta(page);
  igual(saudacao.legenda, 'Logo', 'a legenda da saudação');
  igual(saudacao.botoes.join('|'), 'OK', 'o botão da saudação');
  if (!saudacao.texto.startsWith('Olá Zé Çá. Este é o Logo, a linguagem da tartaruguinha'))
    falhar(`saudação: ${saudacao.texto}`);
  await page.keyboard.press('Enter');
  await esperar(page, () => window.pintaluz.idle(), undefined, 'o fim da saudação');
  igual(await page.evaluate(() => document.activeElement.id), 'comando', 'o foco depois da saudação');
  // «F» alone: its message names the user.
  await page.keyboard.type('F');
  await page.keyboard.press('Enter');
  const falta = await esperarCaixa(page);
  igual(falta.texto, 'Zé Çá, veja abaixo que falta digitar o parâmetro!', 'a mensagem de «F» sozinho');
  await page.keyboard.press('Enter');
  await esperarOcioso(page);
  igual(await textoDaCaixa(page), '', 'a caixa depois da linha');
  await page.close();
});

caso('nome e saudação pela URL: ?nome=Ana&saudacao=0 não pergunta nem saúda', async (ctx) => {
  const page = await abrirPronta(ctx);
  igual(await caixaAberta(page), null, 'caixa aberta');
  await page.keyboard.type('F');
  await page.keyboard.press('Enter');
  igual((await esperarCaixa(page)).texto, 'Ana, veja abaixo que falta digitar o parâmetro!', 'a mensagem');
  await page.close();
});

caso('maiúsculas tecla a tecla, acentos, caracteres fora do conjunto, e o histórico com ↑ e ↓', async (ctx) => {
  const page = await abrirPronta(ctx);
  const tabela = [
    ['f', 'F'],
    ['frente 5', 'FRENTE 5'],
    ['ação ñ ÿ œ ß µ', 'AÇÃO Ñ Ÿ Œ ß µ'],
    ['a€bжc', 'A€BC'],  // ж is not in the set: the key does nothing
  ];
  // A click on the drawing leaves the keys with the box.
  await page.click('#tela', { position: { x: 300, y: 200 } });
  for (const [digitado, esperado] of tabela) {
    await page.$eval('#comando', (c) => { c.value = ''; });
    for (const ch of digitado) await page.keyboard.type(ch);
    igual(await textoDaCaixa(page), esperado, `«${digitado}» digitado`);
  }
  // Typed in the middle of the line, the key goes where the caret is.
  await page.$eval('#comando', (c) => { c.value = 'FE 1'; c.setSelectionRange(1, 1); });
  await page.keyboard.type('r');
  igual(await textoDaCaixa(page), 'FRE 1', 'uma letra no meio da linha');
  await page.$eval('#comando', (c) => { c.value = ''; });
  for (const l of ['f 10', 'd 90', 'cor 4']) await digitarLinha(page, l);
  await page.keyboard.type('pu');
  const passos = [['ArrowUp', 'COR 4'], ['ArrowUp', 'D 90'], ['ArrowUp', 'F 10'], ['ArrowUp', 'F 10'],
                  ['ArrowDown', 'D 90'], ['ArrowDown', 'COR 4'], ['ArrowDown', 'PU'], ['ArrowDown', 'PU']];
  for (const [tecla, esperado] of passos) {
    await page.keyboard.press(tecla);
    igual(await textoDaCaixa(page), esperado, `depois de ${tecla}`);
  }
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Enter');
  await esperarOcioso(page);
  await page.keyboard.press('ArrowUp');
  igual(await textoDaCaixa(page), 'D 90', 'a linha repetida volta ao fim do histórico');
  await page.close();
});

caso('texto colado: cada quebra de linha um Enter, a linha seguinte depois da figura', async (ctx) => {
  const page = await abrirPronta(ctx);
  await colar(page, 'cor 4\r\nf 30\narvore 7\nd 90\nf 40\nf 5');
  await esperarOcioso(page);
  igual(await textoDaCaixa(page), 'F 5', 'o que vem depois da última quebra');
  compararPixels(await pixelsDaTela(page), desenhoDoLote(['COR 4', 'F 30', 'ARVORE 7', 'D 90', 'F 40']), 'o texto colado');
  await page.keyboard.press('ArrowUp');
  igual(await textoDaCaixa(page), 'F 40', 'as linhas coladas no histórico');
  await page.close();
});

caso('Ctrl+Z desfaz a última linha, Ctrl+Y a refaz; Sair volta à pergunta do nome com a tela limpa', async (ctx) => {
  const page = await abrirPronta(ctx);
  await digitarLinha(page, 'F 50');
  const antes = await pixelsDaTela(page);
  await digitarLinha(page, 'CIRCULOE 30');
  const depois = await pixelsDaTela(page);
  await page.keyboard.press('Control+z');
  compararPixels(await pixelsDaTela(page), antes, 'depois de Ctrl+Z');
  await page.keyboard.press('Control+y');
  compararPixels(await pixelsDaTela(page), depois, 'depois de Ctrl+Y');
  await page.click('#mnuSair');
  // The drawing changed since the start: Sair asks first.
  igual((await esperarCaixa(page)).texto, 'Salvar o desenho antes de sair?', 'a pergunta de Sair');
  await page.click('#pergunta button[value="sair"]');
  const pergunta = await esperarCaixa(page);
  igual(pergunta.texto, 'Qual o seu nome?', 'depois de Sair');
  await page.keyboard.type('Bia');
  await page.keyboard.press('Enter');
  await esperarCaixa(page);
  await page.keyboard.press('Enter');
  await esperarOcioso(page);
  compararPixels(await pixelsDaTela(page), desenhoDoLote([]), 'a tela da nova sessão');
  await page.keyboard.press('ArrowUp');
  igual(await textoDaCaixa(page), '', 'o histórico da nova sessão');
  await page.close();
});

caso('Ajuda: a referência dos comandos, escrita da tabela de comandos', async (ctx) => {
  const page = await abrirPronta(ctx);
  await page.click('#mnuAjuda');
  await page.click('#mnuSintaxe');
  const caixa = await esperarCaixa(page);
  igual(caixa.id, 'ajuda', 'a caixa');
  for (const forma of ['FRENTE n', 'ARVORE', 'SALVAR']) {
    if (!caixa.texto.includes(forma)) falhar(`a referência não tem ${forma}`);
  }
  await page.keyboard.press('Escape');
  await esperarOcioso(page);
  igual(await page.evaluate(() => document.activeElement.id), 'comando', 'o foco depois da ajuda');
  await page.close();
});

caso('F1 abre a ajuda; a procura acha sem maiúsculas nem acentos, vai e volta, e Esc fecha', async (ctx) => {
  const page = await abrirPronta(ctx);
  await page.keyboard.type('f 1');
  await page.keyboard.press('F1');
  igual((await esperarCaixa(page)).id, 'ajuda', 'a caixa de F1');
  igual(await page.evaluate(() => document.activeElement.id), 'ajuda-procurar', 'o foco na ajuda');
  const marca = () => page.evaluate(() => {
    const m = document.querySelector('#ajuda pre mark');
    const r = document.querySelector('#ajuda .resultado').textContent;
    return m ? { em: m.previousSibling?.textContent.length ?? 0, texto: m.textContent, r } : { r };
  });
  const referencia = await page.$eval('#ajuda pre', (p) => p.textContent);
  const todas = [...referencia.matchAll(/c[ií]rculo/gi)].map((m) => m.index);
  if (todas.length < 3) falhar(`a referência tem ${todas.length} «círculo»`);
  await page.keyboard.type('CÍRCulo');
  igual(JSON.stringify(await marca()), JSON.stringify({ em: todas[0], texto: referencia.substr(todas[0], 7), r: '' }), 'a primeira');
  const passos = [['Enter', 1], ['ArrowDown', 2], ['Shift+Enter', 1], ['ArrowUp', 0], ['ArrowUp', todas.length - 1], ['Enter', 0]];
  for (const [tecla, i] of passos) {
    await page.keyboard.press(tecla);
    igual((await marca()).em, todas[i], `depois de ${tecla}`);
  }
  await page.click('#ajuda .proximo');
  igual((await marca()).em, todas[1], 'depois de Próximo');
  await page.click('#ajuda .anterior');
  igual((await marca()).em, todas[0], 'depois de Anterior');
  await page.keyboard.type('zzz');
  igual((await marca()).r, 'Não encontrado', 'o que não há');
  igual(await page.$eval('#ajuda-procurar', (c) => c.classList.contains('nao-achou')), true, 'a procura sem resultado');
  await page.keyboard.press('F1');  // F1 in the help goes to its search
  igual((await caixaAberta(page))?.id, 'ajuda', 'F1 com a ajuda aberta');
  await page.keyboard.press('Escape');
  await esperarOcioso(page, { responder: false });
  await page.keyboard.type('0');
  igual(await textoDaCaixa(page), 'F 10', 'a caixa depois da ajuda');
  await page.close();
});

caso('a caixa sobre o projeto: a flor desenhada pelo próprio programa, como a da janela', async (ctx) => {
  const page = await abrirPronta(ctx);
  // From the keyboard, as in the window: Alt+A, the second entry, Enter.
  await page.keyboard.press('Alt+a');
  igual(await page.evaluate(() => document.activeElement.id), 'mnuSintaxe', 'a primeira entrada de Ajuda');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  const caixa = await esperarCaixa(page);
  igual(caixa.id, 'sobre', 'a caixa');
  igual(caixa.legenda, 'Informações sobre o projeto', 'a legenda');
  const linhas = await page.$$eval('#sobre p', (ps) => ps.map((p) => p.textContent));
  if (!linhas.some((l) => /^Versão \d+\.\d+/.test(l))) falhar(`a versão na caixa sobre o projeto: ${linhas}`);
  if (!linhas.includes('Software livre, licença GPL-3.0-or-later')) falhar(`a licença na caixa sobre o projeto: ${linhas}`);
  const flor = await page.$eval('#sobre-flor', (c) => Array.from(c.getContext('2d').getImageData(0, 0, 41, 57).data));
  const lote = desenhoDoLote(linhasDe(FLOR));
  const recorte = new Uint8Array(41 * 57 * 4);
  for (let y = 0; y < 57; y++) recorte.set(lote.rgba.subarray(((174 + y) * lote.w + 287) * 4, ((174 + y) * lote.w + 287 + 41) * 4), y * 41 * 4);
  compararPixels({ w: 41, h: 57, rgba: Uint8Array.from(flor) }, { w: 41, h: 57, rgba: recorte }, 'a flor');
  await page.keyboard.press('Enter');
  await esperarOcioso(page);
  igual(await page.evaluate(() => document.activeElement.id), 'comando', 'o foco depois da caixa');
  await page.close();
});

// Every way of closing every box, and of leaving a menu, hands the keys back
// to the command box: a click or a tap inside a closing box once left the
// page's selection there, and no typed key arrived.
const fechamentos = [
  // [what, how to get there, how to leave: a key, or a selector to click or tap]
  ['Ajuda, Fechar', ['#mnuAjuda', '#mnuSintaxe'], '#ajuda .fechar'],
  ['Ajuda, Esc', ['#mnuAjuda', '#mnuSintaxe'], 'Escape'],
  ['a caixa sobre o projeto, OK', ['#mnuAjuda', '#mnuAbout'], '#sobre .ok'],
  ['a caixa sobre o projeto, Enter', ['#mnuAjuda', '#mnuAbout'], 'Enter'],
  ['a caixa sobre o projeto, Esc', ['#mnuAjuda', '#mnuAbout'], 'Escape'],
  ['uma mensagem, OK', ['F\n'], '#mensagem .ok'],
  ['uma mensagem, Enter', ['F\n'], 'Enter'],
  ['uma mensagem, Esc', ['F\n'], 'Escape'],
  ['a entrada de um menu que só mostra o comando', ['#mnuComandos'], '#mnuFrente'],
  ['um menu aberto e fechado na legenda', ['#mnuAjuda'], '#mnuAjuda'],
  ['um menu fechado por um clique fora dele', ['#mnuComandos'], { fim: '#menus' }],
  ['um menu fechado com Esc', ['#mnuComandos'], 'Escape'],
  ['uma entrada da Aula que só muda a velocidade', ['#mnuAula'], '#mnuVelocidadeNormal'],
];

async function tocar(page, modo, alvo) {
  if (typeof alvo === 'object') {  // the far end of an element, where nothing else is
    const caixa = await page.locator(alvo.fim).boundingBox();
    const position = { x: caixa.width - 3, y: caixa.height / 2 };
    if (modo === 'toque') await page.tap(alvo.fim, { position });
    else await page.click(alvo.fim, { position });
    return;
  }
  if (alvo.startsWith('#') && !(await page.isVisible(alvo))) falhar(`${alvo} não está à vista`);
  if (alvo.endsWith('\n')) {
    await page.keyboard.type(alvo.slice(0, -1));
    await page.keyboard.press('Enter');
  } else if (!alvo.startsWith('#')) {
    await page.keyboard.press(alvo);
  } else {
    // A grey entry takes a click all the same; playwright would wait for it.
    const force = (await page.getAttribute(alvo, 'aria-disabled')) === 'true';
    if (modo === 'toque') await page.tap(alvo, { force });
    else await page.click(alvo, { force });
  }
}

for (const modo of ['clique', 'toque']) {
  caso(`fechar cada caixa e sair de cada menu por ${modo} devolve as teclas à caixa de comando`, async () => {
    const ctx = await navegador.newContext({ viewport: { width: 800, height: 600 }, hasTouch: modo === 'toque' });
    try {
      const page = await abrirPronta(ctx);
      igual((await page.$$eval('#mnuAula + ul li', (lis) => lis.filter((li) => li.className !== 'acao').map((li) => li.id))).join(' '),
            '', 'as entradas da Aula que não agem');
      for (const [oque, caminho, saida] of fechamentos) {
        if (modo === 'toque' && typeof saida === 'string' && !saida.startsWith('#')) continue;  // a key is a key
        for (const passo of caminho) await tocar(page, modo, passo);
        await esperar(page, () => document.querySelector('dialog[open], .menu ul.aberto') !== null, undefined, oque);
        await tocar(page, modo, saida);
        igual((await esperarOcioso(page, { responder: false })).caixa, undefined, `uma caixa aberta depois de ${oque}`);
        await page.keyboard.type('f 1');
        igual(await textoDaCaixa(page), 'F 1', `as teclas depois de ${oque}`);
        await page.$eval('#comando', (c) => { c.value = ''; });
      }
      // The name prompt and the greeting, at start and after Sair.
      const nova = await abrir(ctx, '');
      await esperarCaixa(nova);
      await nova.keyboard.type('Bia');
      await tocar(nova, modo, '#entrada .ok');
      await esperar(nova, () => document.querySelector('dialog[open]')?.id === 'mensagem', undefined, 'a saudação');
      await tocar(nova, modo, '#mensagem .ok');
      igual((await esperarOcioso(nova, { responder: false })).caixa, undefined, 'uma caixa aberta depois da saudação');
      await nova.keyboard.type('f 2');
      igual(await textoDaCaixa(nova), 'F 2', 'as teclas depois da saudação');
    } finally {
      await ctx.close();
    }
  });
}

caso('baixar o desenho: o BMP tem os pixels da tela, o PNG é um PNG, com o nome do último SALVAR ou ABRIR ou o da criança e a hora', async () => {
  const ctx = await navegador.newContext({ acceptDownloads: true });
  try {
    const page = await abrirPronta(ctx);
    for (const l of ['COR 4', 'FUNDO 11', 'G 3', 'CIRCULOD 70']) await digitarLinha(page, l);
    const tela = await pixelsDaTela(page);
    const baixar = async (item) => {
      await page.click('#mnuDesenho');
      const [d] = await Promise.all([page.waitForEvent('download'), page.click(item)]);
      return { nome: d.suggestedFilename(), bytes: readFileSync(await d.path()) };
    };
    const bmp = await baixar('#mnuBaixarBmp');
    if (!/^pintaluz-Ana-\d{4}-\d\d-\d\d-\d\dh\d\d\.bmp$/.test(bmp.nome)) falhar(`o nome do BMP sem SALVAR: ${bmp.nome}`);
    compararPixels(lerBmp24(bmp.bytes), tela, 'o BMP baixado');
    const png = await baixar('#mnuBaixarPng');
    if (!/^pintaluz-Ana-.*\.png$/.test(png.nome)) falhar(`o nome do PNG sem SALVAR: ${png.nome}`);
    igual(png.bytes.subarray(1, 4).toString('latin1'), 'PNG', 'a assinatura do PNG');
    // A SALVAR refused (no name) names nothing; one that saved, and an ABRIR, do.
    for (const [linha, nome] of [['SALVAR\\CASA', 'CASA'], ['SALVAR', 'CASA'], ['ABRIR\\CASA', 'CASA'], ['SALVAR\\FLOR AZUL', 'FLOR-AZUL']]) {
      await digitarLinha(page, linha);
      igual((await baixar('#mnuBaixarPng')).nome, `${nome}.png`, `o nome depois de «${linha}»`);
    }
    igual(await page.evaluate(() => document.activeElement.id), 'comando', 'o foco depois do menu');
  } finally {
    await ctx.close();
  }
});

caso('tela densa: o desenho continua com 614×408 pixels, cada um em pixels inteiros da tela', async () => {
  // Wide enough for the canvas at 2 device pixels a pixel: a narrower page
  // shows it smaller.
  const ctx = await navegador.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1.5 });
  try {
    const page = await abrirPronta(ctx);
    const medidas = await page.$eval('#tela', (c) => {
      const r = c.getBoundingClientRect();
      return [c.width, c.height, r.width * devicePixelRatio, r.height * devicePixelRatio,
              getComputedStyle(c).imageRendering];
    });
    igual(medidas.slice(0, 2).join('x'), '614x408', 'os pixels do desenho');
    igual(medidas.slice(2, 4).map((v) => Math.round(v)).join('x'), '1228x816', 'os pixels da tela');
    igual(medidas[4], 'pixelated', 'image-rendering');
  } finally {
    await ctx.close();
  }
});

caso('Esc para ARVORE 24 depois da primitiva, e a linha seguinte roda', async (ctx) => {
  const page = await abrirPronta(ctx);
  await page.keyboard.type('ARVORE 24');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(300);
  igual(await page.evaluate(() => window.pintaluz.idle()), false, 'a árvore ainda roda');
  await page.keyboard.press('Escape');
  await esperar(page, () => window.pintaluz.idle(), undefined, 'o fim da árvore');
  igual(await textoDaCaixa(page), '', 'a caixa depois de Esc');
  const antes = await pixelsDaTela(page);
  await digitarLinha(page, 'FUNDO 4');
  const depois = await pixelsDaTela(page);
  igual(depois.rgba[0] !== antes.rgba[0] || depois.rgba[1] !== antes.rgba[1], true, 'FUNDO 4 mudou a tela');
  await page.close();
});

caso('a página responde durante a árvore, e as teclas digitadas ficam para depois', async (ctx) => {
  const page = await abrirPronta(ctx);
  // ARVORE 20 can end within half a second on a quiet machine: 22 is four
  // times as long, so the figure is surely still running while we look.
  await page.keyboard.type('ARVORE 22');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(500);
  igual(await page.evaluate(() => window.pintaluz.idle()), false, 'a árvore ainda roda');
  igual(await page.$eval('#desenhando', (n) => (n.hidden ? '' : n.textContent)), 'Desenhando… (Esc para parar)',
        'a nota durante a figura');
  // Every evaluation waits for the page's event loop: a page stuck in the
  // figure would not answer these at all. The bound is generous.
  for (let i = 0; i < 5; i++) {
    const t0 = Date.now();
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    const ms = Date.now() - t0;
    if (ms > 1000) falhar(`a página levou ${ms} ms para mostrar um quadro durante a árvore`);
  }
  await page.keyboard.type('f 10');
  // As in the window, the line stays in the box until its figure ends.
  igual(await textoDaCaixa(page), 'ARVORE 22', 'a caixa durante a figura');
  // Esc drops the figure and what was typed ahead with it.
  await page.keyboard.press('Escape');
  await esperar(page, () => window.pintaluz.idle(), undefined, 'o fim da árvore');
  igual(await textoDaCaixa(page), '', 'o que foi digitado durante a figura, depois de Esc');
  igual(await page.$eval('#desenhando', (n) => n.hidden), true, 'a nota depois da figura');
  await page.close();
});

async function colar(page, texto) {
  await page.$eval('#comando', (c, t) => {
    const dt = new DataTransfer();
    dt.setData('text/plain', t);
    c.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, texto);
}

const ocupada = (page) => page.evaluate(() => !window.pintaluz.idle());

// What the page adds to the line session's own cases: real keys, real
// pastes and real frames while a figure runs.
caso('teclas durante a figura, Enter incluído: as linhas rodam em ordem depois dela', async (ctx) => {
  const page = await abrirPronta(ctx);
  await page.keyboard.type('ARVORE 22');
  await page.keyboard.press('Enter');
  for (const l of ['f 50', 'd 90', 'arvore 5']) {
    await page.keyboard.type(l);
    await page.keyboard.press('Enter');
  }
  await page.keyboard.type('cor 4');
  igual(await ocupada(page), true, 'a árvore ainda roda depois das teclas');
  igual(await textoDaCaixa(page), 'ARVORE 22', 'a caixa durante a figura');
  await esperarOcioso(page);
  igual(await textoDaCaixa(page), 'COR 4', 'o que vem depois do último Enter');
  compararPixels(await pixelsDaTela(page), desenhoDoLote(['ARVORE 22', 'F 50', 'D 90', 'ARVORE 5']), 'as linhas digitadas antes');
  for (const esperado of ['ARVORE 5', 'D 90', 'F 50', 'ARVORE 22']) {
    await page.keyboard.press('ArrowUp');
    igual(await textoDaCaixa(page), esperado, 'o histórico das linhas digitadas antes');
  }
  await page.close();
});

// The table of a typed line's life that the session's own tests and the
// window's read (tests/data/session/cases.txt), driven here by real keys
// and pastes, with the page's slices running as they do for a child.
function casosDaSessao(arquivo) {
  const casos = [];
  let atual = null;
  for (const linha of readFileSync(arquivo, 'utf8').split('\n')) {
    if (linha.startsWith('#') || linha.trim() === '') continue;
    const [, chave, valor] = linha.match(/^(\w+):\s?(.*)$/) ?? falhar(`linha da tabela: ${linha}`);
    if (chave === 'case') casos.push((atual = { nome: valor }));
    else atual[chave] = valor;
  }
  return casos;
}

const barras = (s) => (s ? s.split(' | ') : []);

async function tocarEventos(page, teclas) {
  for (const [, texto, evento] of teclas.matchAll(/([^{]+)|\{([^}]*)\}/g)) {
    if (texto) await page.keyboard.type(texto);
    else if (evento.startsWith('paste:')) await colar(page, evento.slice(6).replace(/\\n/g, '\n').replace(/\\r/g, '\r'));
    // A slice: the page runs them on its own; a frame of it lets some run.
    else if (evento === 'slice') await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    else {
      const tecla = { enter: 'Enter', esc: 'Escape', undo: 'Control+z', redo: 'Control+y' }[evento];
      await page.keyboard.press(tecla ?? falhar(`evento da tabela: ${evento}`));
    }
  }
}

for (const c of casosDaSessao(path.join(path.dirname(README), 'tests', 'data', 'session', 'cases.txt'))) {
  caso(`a tabela da sessão: ${c.nome}`, async (ctx) => {
    const page = await abrirPronta(ctx);
    await tocarEventos(page, c.keys);
    await esperarOcioso(page);
    igual(await textoDaCaixa(page), c.box, 'a caixa');
    if ('hint' in c) igual(await page.$eval('#dica', (d) => d.textContent), c.hint, 'a dica');
    compararPixels(await pixelsDaTela(page), desenhoDoLote(barras(c.lines)), 'o desenho');
    const lembradas = [];
    for (let i = 0; i < barras(c.history).length; i++) {
      await page.keyboard.press('ArrowUp');
      lembradas.unshift(await textoDaCaixa(page));
    }
    igual(lembradas.join(' | '), c.history, 'o histórico');
    await page.close();
  });
}

caso('um REPITA com [ aberto: a nota «continuando… feche com ]» até o ], e Esc o descarta', async (ctx) => {
  const page = await abrirPronta(ctx);
  const nota = () => page.$eval('#desenhando', (n) => (n.hidden ? '' : n.textContent));
  await digitarLinha(page, 'REPITA 4 [');
  igual(await nota(), 'continuando… feche com ]', 'a nota com o [ aberto');
  await digitarLinha(page, 'F 30 D 90');
  igual(await nota(), 'continuando… feche com ]', 'a nota com o [ ainda aberto');
  await digitarLinha(page, ']');
  igual(await nota(), '', 'a nota depois do ]');
  compararPixels(await pixelsDaTela(page), desenhoDoLote(['REPITA 4 [F 30 D 90]']), 'o REPITA');
  await digitarLinha(page, 'REPITA 2 [');
  await page.keyboard.press('Escape');
  igual(await nota(), '', 'a nota depois de Esc');
  await digitarLinha(page, ']');  // nothing open: a line of its own, which draws nothing
  compararPixels(await pixelsDaTela(page), desenhoDoLote(['REPITA 4 [F 30 D 90]']), 'nada do REPITA descartado');
  await page.close();
});

caso('Ctrl+Z durante a figura a para e a desfaz, e as teclas digitadas antes vão junto', async (ctx) => {
  const page = await abrirPronta(ctx);
  await digitarLinha(page, 'CIRCULOE 40');
  const antes = await pixelsDaTela(page);
  await page.keyboard.type('ARVORE 22');
  await page.keyboard.press('Enter');
  await page.keyboard.type('f 50');
  await page.keyboard.press('Enter');
  igual(await ocupada(page), true, 'a árvore ainda roda');
  await page.keyboard.press('Control+z');
  await esperarOcioso(page);
  igual(await textoDaCaixa(page), '', 'a caixa depois de Ctrl+Z');
  compararPixels(await pixelsDaTela(page), antes, 'o desenho depois de Ctrl+Z durante a árvore');
  await page.keyboard.press('Control+z');  // and the line before it, as always
  compararPixels(await pixelsDaTela(page), desenhoDoLote([]), 'depois do segundo Ctrl+Z');
  await page.close();
});

caso('texto colado longo: a página responde, Esc descarta o resto; a linha longa demais é cortada com aviso', async (ctx) => {
  const page = await abrirPronta(ctx);
  // Ten thousand lines, the last of which would paint the whole canvas.
  await colar(page, 'D 1\n'.repeat(10000) + 'FUNDO 4\n');
  // Each evaluation waits for the page's event loop: a page stuck in the
  // paste would answer only once it had typed it all.
  igual(await ocupada(page), true, 'a página responde enquanto digita o texto colado');
  await page.keyboard.type('f');  // typed after the pasted lines, like them
  await page.keyboard.press('Escape');
  await esperarOcioso(page);
  igual(await textoDaCaixa(page), '', 'a caixa depois de Esc');
  compararPixels(await pixelsDaTela(page), desenhoDoLote([]), 'a tela: FUNDO 4 foi descartado com o resto');

  await colar(page, 'X'.repeat(30001));
  await esperarOcioso(page);
  igual((await textoDaCaixa(page)).length, 30001, 'uma linha de 30 001 caracteres, inteira na caixa');
  await page.$eval('#comando', (c) => { c.value = ''; });
  await colar(page, 'FUNDO 4' + ' '.repeat(40000) + '\n');
  await esperarOcioso(page);
  igual(await page.$eval('#dica', (d) => d.textContent), 'A linha passa de 32767 caracteres; o resto dela foi ignorado',
        'o aviso da linha cortada');
  compararPixels(await pixelsDaTela(page), desenhoDoLote(['FUNDO 4']), 'a linha cortada rodou');
  await page.close();
});

caso('SALVAR, recarregar a página, ABRIR: o mesmo desenho', async (ctx) => {
  const page = await abrirPronta(ctx);
  for (const l of ['COR 4', 'GROSSURA 3', 'CIRCULOE 60', 'FUNDO 14', 'ARVORE 6', 'SALVAR\\TESTE']) await digitarLinha(page, l);
  await page.evaluate(() => window.pintaluz.stored());
  const salvo = await pixelsDaTela(page);
  await page.reload();
  await esperar(page, () => window.pintaluz?.idle() ?? false, undefined, 'a página recarregada');
  await digitarLinha(page, 'ABRIR\\TESTE');
  compararPixels(await pixelsDaTela(page), salvo, 'o desenho aberto');
  const { textos } = await digitarLinha(page, 'ABRIR\\NAOHA');
  if (textos.length !== 1 || !textos[0].includes('NAOHA')) falhar(`ABRIR de um nome que não há: ${textos}`);
  await page.close();
});

caso('duas páginas abertas ao mesmo tempo: cada uma salva o seu, e os dois desenhos ficam', async (ctx) => {
  const a = await abrirPronta(ctx);
  const b = await abrirPronta(ctx);
  await digitarLinha(a, 'CIRCULOE 50');
  await digitarLinha(a, 'SALVAR\\UM');
  await a.evaluate(() => window.pintaluz.stored());
  const um = await pixelsDaTela(a);
  await digitarLinha(b, 'ARVORE 5');
  await digitarLinha(b, 'SALVAR\\DOIS');
  await b.evaluate(() => window.pintaluz.stored());
  const dois = await pixelsDaTela(b);
  await a.close();
  await b.close();
  const c = await abrirPronta(ctx);
  await digitarLinha(c, 'ABRIR\\UM');
  compararPixels(await pixelsDaTela(c), um, 'o desenho da primeira página');
  await digitarLinha(c, 'ABRIR\\DOIS');
  compararPixels(await pixelsDaTela(c), dois, 'o desenho da segunda página');
  await c.close();
});

caso('uma imagem BMP do computador: a ruim avisa e nada muda; a boa vai para a tela e para a pasta', async (ctx) => {
  const page = await abrirPronta(ctx);
  await digitarLinha(page, 'CIRCULOE 50');
  const antes = await pixelsDaTela(page);
  await page.setInputFiles('#arquivo-bmp', { name: 'ruim.bmp', mimeType: 'image/bmp', buffer: Buffer.from('BM não é imagem') });
  const ruim = await esperarCaixa(page);
  igual(ruim.texto, 'Não foi possível abrir a imagem "ruim.bmp": o arquivo está danificado ou incompleto.', 'a mensagem');
  await page.keyboard.press('Enter');
  await esperarOcioso(page);
  compararPixels(await pixelsDaTela(page), antes, 'a tela depois da imagem ruim');
  const { textos } = await digitarLinha(page, 'ABRIR\\RUIM');
  if (textos.length !== 1 || !textos[0].includes('RUIM')) falhar(`a imagem ruim ficou na pasta? ${textos}`);

  const lote = desenhoDoLote(['COR 2', 'ARVORE 7']);
  await page.setInputFiles('#arquivo-bmp', { name: 'Árvore de pé.bmp', mimeType: 'image/bmp', buffer: readFileSync(path.join(temp, 'saida.bmp')) });
  const boa = await esperarCaixa(page);
  if (!boa.texto.endsWith('ABRIR\\ÁRVORE DE PÉ')) falhar(`a mensagem da imagem boa: ${boa.texto}`);
  await page.keyboard.press('Enter');
  await esperarOcioso(page);
  compararPixels(await pixelsDaTela(page), lote, 'a imagem boa na tela');
  await digitarLinha(page, 'LIMPAR');
  await digitarLinha(page, 'ABRIR\\árvore de pé');
  compararPixels(await pixelsDaTela(page), lote, 'a imagem boa aberta da pasta');
  await page.close();
});

// Before the case that closes the server.
casosDaTela({
  caso, navegador: () => navegador, abrir, esperar, esperarCaixa, esperarOcioso, igual, falhar, digitarLinha,
});
casosDosDesenhos({
  caso, temp, base: () => base, abrirPronta, digitarLinha, esperar, esperarCaixa, esperarOcioso, pixelsDaTela,
  compararPixels, desenhoDoLote, igual, falhar,
});
casosDaAula({
  caso, navegador: () => navegador, abrir, abrirPronta, digitarLinha, esperar, esperarCaixa, esperarOcioso, pixelsDaTela,
  compararPixels, desenhoDoLote, lerBmp24, igual, falhar, temp, LOTE, RAIZ: path.dirname(README), GOLDEN,
});
casosDoSite({
  caso, SITE, RAIZ: path.dirname(README), temp, navegador: () => navegador,
  esperar, igual, falhar, compararPixels, pixelsDaTela, desenhoDoLote, digitarLinha,
});

caso('sem rede depois da primeira visita (service worker), e nada pedido fora do site', async (ctx) => {
  const page = await abrirPronta(ctx);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await esperar(page, () => navigator.serviceWorker.controller !== null, undefined, 'o service worker', );
  await servidor.fechar();
  await page.goto(`${base}index.html?nome=Bia&saudacao=0`);
  await esperar(page, () => window.pintaluz?.idle() ?? false, undefined, 'a página sem rede');
  await digitarLinha(page, 'CIRCULOE 40');
  const lote = desenhoDoLote(['CIRCULOE 40']);
  compararPixels(await pixelsDaTela(page), lote, 'o desenho sem rede');
  await page.close();
});

// --- Running the cases ---------------------------------------------------------

const erros = [];
const servidor = await iniciarServidor(SITE);
const base = `http://127.0.0.1:${servidor.porta}/`;
const navegador = await chromium.launch({
  executablePath: CHROMIUM,
  // --com-janela: a headed browser (under Xvfb in the tests), where focus and
  // pointer events go through a real window.
  headless: !args.includes('--com-janela'),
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
