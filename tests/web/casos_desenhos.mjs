// The drawings kept in the browser: read when ABRIR asks for them, refused
// writes said and undone, several pages at once, the list and deleting.
import { readFileSync } from 'node:fs';
import path from 'node:path';

export function casosDosDesenhos(h) {
  const { caso, temp, abrirPronta, digitarLinha, esperar, esperarCaixa, esperarOcioso, pixelsDaTela, compararPixels,
    desenhoDoLote, igual, falhar } = h;

  const guardado = (page) => page.evaluate(() => window.pintaluz.stored());
  const naMemoria = (page) => page.evaluate(() => window.pintaluz.drawingsInMemory());

  // The browser gives no more room: its writes fail as IndexedDB's fail on
  // a full origin, with a QuotaExceededError. (Chromium's own quota, cut
  // through the DevTools protocol, is not applied to a database already
  // written to, and the first write is what the test needs.)
  const aCotaPodeAcabar = (ctx) => ctx.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (globalThis.semEspacoNoNavegador) throw new DOMException('A cota do site acabou', 'QuotaExceededError');
      return put.apply(this, args);
    };
  });
  const semEspaco = (page) => page.evaluate(() => { globalThis.semEspacoNoNavegador = true; });

  // A picture from the computer, as the menu's file field takes it; the
  // message it gets, answered.
  async function trazerImagem(page, nome, linhas) {
    desenhoDoLote(linhas);
    const bytes = readFileSync(path.join(temp, 'saida.bmp'));
    await page.setInputFiles('#arquivo-bmp', { name: nome, mimeType: 'image/bmp', buffer: bytes });
    const caixa = await esperarCaixa(page);
    await page.keyboard.press('Enter');
    await esperarOcioso(page);
    return caixa.texto;
  }

  caso('os desenhos salvos só são lidos quando ABRIR pede, e largados depois', async (ctx) => {
    const page = await abrirPronta(ctx);
    const desenhos = { A: ['CIRCULOE 50'], B: ['COR 4', 'ARVORE 6'], C: ['FUNDO 2', 'QUADRADOD 80'] };
    for (const [nome, linhas] of Object.entries(desenhos)) {
      await digitarLinha(page, 'LIMPAR');
      for (const l of linhas) await digitarLinha(page, l);
      await digitarLinha(page, `SALVAR\\${nome}`);
    }
    await guardado(page);
    igual((await naMemoria(page)).join(' '), '', 'na memória depois de guardar');
    await page.reload();
    await esperarOcioso(page);
    igual((await naMemoria(page)).join(' '), '', 'na memória ao abrir a página');
    await digitarLinha(page, 'ABRIR\\B');
    compararPixels(await pixelsDaTela(page), desenhoDoLote(desenhos.B), 'o desenho B aberto');
    igual((await naMemoria(page)).join(' '), '', 'na memória depois de ABRIR');
    await page.close();
  });

  caso('sem espaço no navegador: SALVAR e a imagem do computador dizem que não guardaram, e o desenho de antes fica', async (ctx) => {
    await aCotaPodeAcabar(ctx);
    const page = await abrirPronta(ctx);
    await digitarLinha(page, 'CIRCULOE 40');
    await digitarLinha(page, 'SALVAR\\CASA');
    await guardado(page);
    const antes = desenhoDoLote(['CIRCULOE 40']);
    await digitarLinha(page, 'ARVORE 6');
    await semEspaco(page);
    await page.keyboard.type('SALVAR\\CASA');
    await page.keyboard.press('Enter');
    const caixa = await esperarCaixa(page);
    igual(caixa.texto, 'Não foi possível salvar o desenho em "CASA": o disco está cheio.', 'a mensagem de SALVAR');
    await page.keyboard.press('Enter');
    await esperarOcioso(page);
    igual(await page.evaluate(() => window.pintaluz.unsaved()), true, 'o desenho que não coube conta como não salvo');
    await digitarLinha(page, 'ABRIR\\CASA');
    compararPixels(await pixelsDaTela(page), antes, 'CASA depois do SALVAR recusado');

    const texto = await trazerImagem(page, 'foto.bmp', ['COR 2', 'ARVORE 5']);
    igual(texto, 'Não foi possível salvar o desenho em "FOTO": o disco está cheio.', 'a mensagem da imagem');
    await page.reload();
    await esperarOcioso(page);
    await digitarLinha(page, 'ABRIR\\CASA');
    compararPixels(await pixelsDaTela(page), antes, 'CASA depois de recarregar');
    const { textos } = await digitarLinha(page, 'ABRIR\\FOTO');
    if (textos.length !== 1 || !textos[0].includes('FOTO')) falhar(`a imagem que não coube ficou guardada? ${textos}`);
    await page.close();
  });

  caso('duas páginas: imagens de mesmo nome ficam as duas; o mesmo SALVAR, vale o último, e nenhuma abre o que não está guardado', async (ctx) => {
    const a = await abrirPronta(ctx);
    const b = await abrirPronta(ctx);
    const [ta, tb] = await Promise.all([
      trazerImagem(a, 'foto.bmp', ['COR 4', 'CIRCULOE 50']),
      trazerImagem(b, 'Foto.BMP', ['COR 2', 'ARVORE 6']),
    ]);
    const nomes = [ta, tb].map((t) => t.match(/ABRIR\\(\S+)$/)?.[1]).sort();
    igual(nomes.join(' '), 'FOTO FOTO2', 'os nomes dados às duas imagens');
    const fotoDeA = ta.endsWith('ABRIR\\FOTO') ? 'FOTO' : 'FOTO2';

    await digitarLinha(a, 'LIMPAR');
    await digitarLinha(a, 'CIRCULOD 30');
    await digitarLinha(a, 'SALVAR\\MESMO');
    await guardado(a);
    await digitarLinha(b, 'LIMPAR');
    await digitarLinha(b, 'QUADRADOD 60');
    await digitarLinha(b, 'SALVAR\\MESMO');
    await guardado(b);
    await a.waitForTimeout(200);  // the other page's word arrives as a message between pages
    await digitarLinha(a, 'ABRIR\\MESMO');
    compararPixels(await pixelsDaTela(a), desenhoDoLote(['QUADRADOD 60']), 'MESMO na primeira página');

    const c = await abrirPronta(ctx);
    await digitarLinha(c, `ABRIR\\${fotoDeA}`);
    compararPixels(await pixelsDaTela(c), desenhoDoLote(['COR 4', 'CIRCULOE 50']), 'a imagem da primeira página');
    await digitarLinha(c, 'ABRIR\\MESMO');
    compararPixels(await pixelsDaTela(c), desenhoDoLote(['QUADRADOD 60']), 'MESMO numa página nova');
    for (const p of [a, b, c]) await p.close();
  });

  caso('Desenhos salvos: os nomes e tamanhos, e apagar só depois de confirmar, nesta página e nas outras', async (ctx) => {
    const page = await abrirPronta(ctx);
    const outra = await abrirPronta(ctx);
    for (const l of ['SALVAR\\UM', 'SALVAR\\DOIS']) await digitarLinha(page, l);
    await guardado(page);
    const abrirLista = async () => {
      await page.click('#mnuDesenho');
      await page.click('#mnuDesenhosSalvos');
      await esperarCaixa(page);
      return page.$$eval('#desenhos li', (lis) => lis.map((li) => [li.querySelector('.nome').textContent, li.querySelector('.tamanho').textContent]));
    };
    // A 614×408 picture in 24 bits: 752 406 bytes.
    igual(JSON.stringify(await abrirLista()), JSON.stringify([['DOIS', '735 KB'], ['UM', '735 KB']]), 'a lista');
    const apagar = async (resposta) => {
      await page.click('#desenhos li:has-text("UM") .apagar');
      // Over the list, which stays open under it.
      await esperar(page, () => document.getElementById('pergunta').open, undefined, 'a pergunta');
      igual(await page.$eval('#pergunta .texto', (p) => p.textContent), 'Apagar o desenho UM? Depois ABRIR não o encontra mais.',
        'a pergunta de apagar');
      await page.click(`#pergunta button[value="${resposta}"]`);
    };
    await apagar('cancelar');
    igual(await page.$$eval('#desenhos li .nome', (n) => n.map((e) => e.textContent).join(' ')), 'DOIS UM', 'a lista depois de Cancelar');
    await apagar('apagar');
    await esperar(page, () => document.querySelectorAll('#desenhos li').length === 1, undefined, 'a lista depois de apagar');
    igual(await page.$eval('#desenhos li .nome', (n) => n.textContent), 'DOIS', 'o que ficou na lista');
    await page.click('#desenhos .fechar');
    await esperarOcioso(page);
    for (const p of [page, outra]) {
      const { textos } = await digitarLinha(p, 'ABRIR\\UM');
      if (textos.length !== 1 || !textos[0].includes('UM')) falhar(`o desenho apagado ainda abre: ${textos}`);
    }
    await page.close();
    await outra.close();
  });

  caso('os desenhos guardados pela versão anterior da página continuam abrindo', async (ctx) => {
    const page = await ctx.newPage();
    await page.goto(`${h.base()}icones/pintaluz-32.png`);
    const lote = desenhoDoLote(['COR 4', 'ARVORE 6']);
    const bytes = [...readFileSync(path.join(temp, 'saida.bmp'))];
    // As it kept them: the bytes themselves, in version 1 of the database.
    await page.evaluate((b) => new Promise((resolve, reject) => {
      const r = indexedDB.open('pintaluz', 1);
      r.onupgradeneeded = () => r.result.createObjectStore('desenhos');
      r.onsuccess = () => {
        const t = r.result.transaction('desenhos', 'readwrite');
        t.objectStore('desenhos').put(new Uint8Array(b), '/pintaluz/desenhos/VELHO.bmp');
        t.oncomplete = () => { r.result.close(); resolve(); };
        t.onerror = () => reject(t.error);
      };
    }), bytes);
    await page.goto(`${h.base()}index.html?nome=Ana&saudacao=0`);
    await esperarOcioso(page);
    await digitarLinha(page, 'ABRIR\\VELHO');
    compararPixels(await pixelsDaTela(page), lote, 'o desenho da versão anterior');
    await page.close();
  });

  // «Sair» with a drawing not saved, each answer; with nothing unsaved it
  // asks the name at once, as before.
  caso('Sair com o desenho não salvo pergunta: Cancelar fica, Salvar oferece o primeiro DESENHO livre e salva, Sair sem salvar sai', async (ctx) => {
    const page = await abrirPronta(ctx);
    const sair = async () => {
      await page.click('#mnuSair');
      return esperarCaixa(page);
    };
    const nomeDepoisDeSair = async () => {
      const c = await esperarCaixa(page);
      igual(c.texto, 'Qual o seu nome?', 'a pergunta do nome depois de Sair');
      await page.keyboard.press('Enter');
      await esperarCaixa(page);
      await page.keyboard.press('Enter');
      await esperarOcioso(page);
    };
    igual((await sair()).id, 'entrada', 'Sair sem nada desenhado');
    await nomeDepoisDeSair();

    await digitarLinha(page, 'CIRCULOE 40');
    const pergunta = await sair();
    igual(pergunta.texto, 'Salvar o desenho antes de sair?', 'a pergunta');
    igual(pergunta.botoes.join('|'), 'Salvar|Sair sem salvar|Cancelar', 'os botões');
    await page.click('#pergunta button[value="cancelar"]');
    await esperarOcioso(page);
    compararPixels(await pixelsDaTela(page), desenhoDoLote(['CIRCULOE 40']), 'o desenho depois de Cancelar');
    await page.keyboard.type('F 10');
    igual(await page.$eval('#comando', (c) => c.value), 'F 10', 'as teclas depois de Cancelar');
    for (let i = 0; i < 4; i++) await page.keyboard.press('Backspace');

    // DESENHO1 is taken: the next one is offered.
    await digitarLinha(page, 'SALVAR\\DESENHO1');
    await digitarLinha(page, 'ARVORE 5');
    await sair();
    await page.click('#pergunta button[value="salvar"]');
    await esperar(page, () => document.getElementById('nome-desenho').open, undefined, 'o nome do desenho');
    igual(await page.$eval('#nome-desenho-campo', (c) => c.value), 'DESENHO2', 'o nome oferecido');
    await page.click('#nome-desenho button.ok');
    await nomeDepoisDeSair();
    await digitarLinha(page, 'ABRIR\\DESENHO2');
    compararPixels(await pixelsDaTela(page), desenhoDoLote(['CIRCULOE 40', 'ARVORE 5']), 'o desenho salvo ao sair');

    await digitarLinha(page, 'QUADRADOD 50');
    await sair();
    await page.click('#pergunta button[value="sair"]');
    await nomeDepoisDeSair();
    compararPixels(await pixelsDaTela(page), desenhoDoLote([]), 'a tela depois de Sair sem salvar');
    await page.close();
  });

  caso('recarregar com o desenho não salvo: o navegador pergunta antes; salvo, recarrega sem perguntar', async (ctx) => {
    const page = await abrirPronta(ctx);
    const perguntas = [];
    page.on('dialog', (d) => {
      perguntas.push(d.type());
      d.dismiss().catch(() => {});
    });
    await digitarLinha(page, 'CIRCULOE 40');
    await page.evaluate(() => { setTimeout(() => location.reload(), 0); });
    await esperar(page, () => true, undefined, 'a página');
    for (let i = 0; i < 100 && perguntas.length === 0; i++) await page.waitForTimeout(20);
    igual(perguntas.join(' '), 'beforeunload', 'a pergunta do navegador');
    compararPixels(await pixelsDaTela(page), desenhoDoLote(['CIRCULOE 40']), 'o desenho depois de ficar');
    await digitarLinha(page, 'SALVAR\\CASA');
    await page.evaluate(() => window.pintaluz.stored());
    await page.reload();
    await esperarOcioso(page);
    igual(perguntas.join(' '), 'beforeunload', 'as perguntas depois de salvar');
    await page.close();
  });
}
