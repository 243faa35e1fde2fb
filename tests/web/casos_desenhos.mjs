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

  caso('sem espaço no navegador: SALVAR diz que não guardou, e o desenho de antes fica', async (ctx) => {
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
    await digitarLinha(page, 'ABRIR\\CASA');
    compararPixels(await pixelsDaTela(page), antes, 'CASA depois do SALVAR recusado');
    await page.reload();
    await esperarOcioso(page);
    await digitarLinha(page, 'ABRIR\\CASA');
    compararPixels(await pixelsDaTela(page), antes, 'CASA depois de recarregar');
    await page.close();
  });

  caso('duas páginas: o mesmo SALVAR, vale o último, e nenhuma abre o que não está guardado', async (ctx) => {
    const a = await abrirPronta(ctx);
    const b = await abrirPronta(ctx);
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
}
