// «Aula», the teacher's menu, in the page: the turtle walking at the slower
// speeds and step by step, the examples, the lesson saved and opened, the
// panel of its lines, printing to PDF, full screen and the next child.
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

// A binary PPM (what pdftoppm writes) as RGBA bytes.
function lerPpm(bytes) {
  let i = 0;
  const campos = [];
  while (campos.length < 4) {
    while (/\s/.test(String.fromCharCode(bytes[i]))) i++;
    if (bytes[i] === 0x23) {  // a comment
      while (bytes[i] !== 0x0a) i++;
      continue;
    }
    let s = '';
    while (!/\s/.test(String.fromCharCode(bytes[i]))) s += String.fromCharCode(bytes[i++]);
    campos.push(s);
  }
  i++;
  const [, w, h] = campos.map((c, j) => (j ? Number(c) : c));
  const rgba = new Uint8Array(w * h * 4);
  for (let p = 0; p < w * h; p++) {
    rgba[p * 4] = bytes[i + p * 3];
    rgba[p * 4 + 1] = bytes[i + p * 3 + 1];
    rgba[p * 4 + 2] = bytes[i + p * 3 + 2];
    rgba[p * 4 + 3] = 255;
  }
  return { w, h, rgba };
}

export function casosDaAula(h) {
  const {
    caso, navegador, abrir, abrirPronta, digitarLinha, esperar, esperarCaixa, esperarOcioso, pixelsDaTela,
    compararPixels, desenhoDoLote, igual, falhar, temp, LOTE, RAIZ, GOLDEN,
  } = h;

  const linhasDe = (arquivo) => readFileSync(arquivo, 'utf8').split(/\r?\n/).filter((l) => l !== '');
  const textoDaCaixa = (page) => page.$eval('#comando', (c) => c.value);
  const escolher = async (page, entrada) => {
    await page.click('#mnuAula');
    await page.click(`#${entrada}`);
  };
  const marcada = (page) => page.$$eval('.menu li[role="menuitemradio"]', (lis) =>
    lis.filter((li) => li.getAttribute('aria-checked') === 'true').map((li) => li.id).join(' '));
  const esperandoPasso = (page) => page.$eval('#proximo-passo', (b) => !b.hidden);

  // Frame after frame until the page is idle: how many pixels of the canvas
  // differ from the picture before the line, once per frame shown.
  const acompanhar = (page) => page.evaluate(() => new Promise((resolve) => {
    const c = document.getElementById('tela');
    const ctx = c.getContext('2d');
    const antes = ctx.getImageData(0, 0, c.width, c.height).data;
    const contagens = [];
    const olhar = () => {
      const agora = ctx.getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < agora.length; i += 4) if (agora[i] !== antes[i] || agora[i + 1] !== antes[i + 1] || agora[i + 2] !== antes[i + 2]) n++;
      contagens.push(n);
      if (window.pintaluz.idle()) resolve(contagens);
      else requestAnimationFrame(olhar);
    };
    requestAnimationFrame(olhar);
  }));

  caso('Aula > Velocidade: Normal e Devagar mostram cada linha andando, e o fim é o da Rápida', async (ctx) => {
    const page = await abrirPronta(ctx);
    igual(await marcada(page), 'mnuVelocidadeRapida', 'a velocidade no começo');
    const tabela = [
      // [entry, lines walked and watched, the golden script after it]
      ['mnuVelocidadeDevagar', ['COR 4', 'GROSSURA 3', 'FRENTE 100'], null],
      ['mnuVelocidadeNormal', ['D 90', 'F 150', 'CIRCULOE 30'], 'quadrado_copia.txt'],
    ];
    const todas = [];
    for (const [entrada, linhas, roteiro] of tabela) {
      await escolher(page, entrada);
      igual(await marcada(page), entrada, `a velocidade marcada depois de ${entrada}`);
      for (const l of linhas) {
        await page.keyboard.type(l);
        await page.keyboard.press('Enter');
        const contagens = await acompanhar(page);
        todas.push(l);
        // A move is revealed as the turtle walks: frames with part of it.
        if (/^(F|FRENTE) /.test(l)) {
          const fim = contagens[contagens.length - 1];
          const partes = new Set(contagens.filter((n) => n > 0 && n < fim));
          if (partes.size < 3) falhar(`${l} em ${entrada}: ${partes.size} quadros com parte da linha (${contagens.join(',')})`);
        }
      }
      if (roteiro) for (const l of linhasDe(path.join(GOLDEN, roteiro))) {
        await digitarLinha(page, l);
        todas.push(l);
      }
      compararPixels(await pixelsDaTela(page), desenhoDoLote(todas), `o desenho em ${entrada}`);
    }
    // Esc in the middle of a slow move: the move ran whole, and is shown so.
    await escolher(page, 'mnuVelocidadeDevagar');
    await page.keyboard.type('F 200');
    await page.keyboard.press('Enter');
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    igual(await page.evaluate(() => window.pintaluz.idle()), false, 'F 200 ainda andando');
    await page.keyboard.press('Escape');
    await esperar(page, () => window.pintaluz.idle(), undefined, 'F 200 parada');
    todas.push('F 200');
    compararPixels(await pixelsDaTela(page), desenhoDoLote(todas), 'Esc no meio de F 200');
    // Back to «Rápida» in the middle of a slow line: it ends as at full speed.
    await page.keyboard.type('ARVORE 5');
    await page.keyboard.press('Enter');
    await escolher(page, 'mnuVelocidadeRapida');
    await esperarOcioso(page);
    compararPixels(await pixelsDaTela(page), desenhoDoLote([...todas, 'ARVORE 5']), 'de Devagar a Rápida no meio da árvore');
    await page.close();
  });

  caso('Passo a passo: Espaço e «Próximo passo» andam um passo, a caixa fica com a linha, Esc para', async (ctx) => {
    const page = await abrirPronta(ctx);
    await escolher(page, 'mnuVelocidadePasso');
    igual(await marcada(page), 'mnuVelocidadePasso', 'a velocidade marcada');
    await digitarLinha(page, 'COR 4');
    await page.keyboard.type('QUADRADOD 80');
    await page.keyboard.press('Enter');
    await esperar(page, () => !document.getElementById('proximo-passo').hidden, undefined, 'o primeiro passo');
    igual(await page.$eval('#passo', (p) => p.textContent), 'Aperte Espaço (ou «Próximo passo») para o próximo passo', 'a nota');
    igual(await page.$eval('#proximo-passo', (b) => b.textContent), 'Próximo passo', 'o botão');
    igual(await page.evaluate(() => window.pintaluz.idle()), false, 'a página ociosa esperando o passo');
    const seta = () => page.$eval('#seta', (c) => Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data).join());
    let telaAntes = await pixelsDaTela(page);
    let setaAntes = await seta();
    let passos = 0;
    let desenhos = 0;
    // Space, then the button, then Space...: each one the next primitive.
    while (await esperandoPasso(page)) {
      if (passos % 2 === 0) await page.keyboard.press('Space');
      else await page.click('#proximo-passo');
      passos++;
      await esperar(page, () => !document.getElementById('proximo-passo').hidden || window.pintaluz.idle(), undefined, `o passo ${passos}`);
      if (await esperandoPasso(page)) igual(await textoDaCaixa(page), 'QUADRADOD 80', `a caixa depois do passo ${passos}`);
      // Each step a move or a turn of the arrow; the moves draw.
      const setaDepois = await seta();
      if (setaDepois === setaAntes) falhar(`o passo ${passos} não mexeu a seta`);
      const telaDepois = await pixelsDaTela(page);
      if (telaDepois.rgba.some((v, i) => v !== telaAntes.rgba[i])) desenhos++;
      [telaAntes, setaAntes] = [telaDepois, setaDepois];
      if (passos > 40) falhar('passos demais');
    }
    await esperarOcioso(page);
    if (passos < 3 || desenhos < 2) falhar(`QUADRADOD 80 em ${passos} passos, ${desenhos} deles desenhando`);
    igual(await page.evaluate(() => document.activeElement.id), 'comando', 'o foco depois do botão');
    compararPixels(await pixelsDaTela(page), desenhoDoLote(['COR 4', 'QUADRADOD 80']), 'o quadrado passo a passo');
    // «Rápida» chosen while a step waits: the line goes on to its end alone.
    await page.keyboard.type('CIRCULOE 30');
    await page.keyboard.press('Enter');
    await esperar(page, () => !document.getElementById('proximo-passo').hidden, undefined, 'o passo do círculo');
    await escolher(page, 'mnuVelocidadeRapida');
    await esperarOcioso(page);
    compararPixels(await pixelsDaTela(page), desenhoDoLote(['COR 4', 'QUADRADOD 80', 'CIRCULOE 30']), 'o círculo terminado em Rápida');
    // Esc while a step waits: the figure stops, the next line runs.
    await escolher(page, 'mnuVelocidadePasso');
    await page.keyboard.type('ARVORE 6');
    await page.keyboard.press('Enter');
    await esperar(page, () => !document.getElementById('proximo-passo').hidden, undefined, 'o passo da árvore');
    await page.keyboard.press('Escape');
    await esperar(page, () => window.pintaluz.idle(), undefined, 'a árvore parada');
    igual(await esperandoPasso(page), false, 'o botão depois de Esc');
    igual(await textoDaCaixa(page), '', 'a caixa depois de Esc');
    await page.close();
  });

  caso('Aula > Exemplos: cada lição na lista, digitada linha a linha, o desenho do pintaluz-lote; os arquivos no site', async (ctx) => {
    const page = await abrirPronta(ctx);
    await escolher(page, 'mnuExemplos');
    const caixa = await esperarCaixa(page);
    igual(caixa.id, 'exemplos', 'a caixa');
    igual(caixa.legenda, 'Exemplos', 'a legenda');
    const nomes = await page.$$eval('#exemplos .lista button', (bs) => bs.map((b) => b.dataset.nome));
    const arquivos = readdirSync(path.join(RAIZ, 'resources', 'exemplos')).filter((n) => n.endsWith('.txt')).map((n) => n.slice(0, -4));
    igual([...nomes].sort().join(' '), arquivos.sort().join(' '), 'as lições da lista');
    await page.click('#exemplos button[data-nome="casa"]');
    await esperarOcioso(page);
    const casa = linhasDe(path.join(RAIZ, 'resources', 'exemplos', 'casa.txt'));
    compararPixels(await pixelsDaTela(page), desenhoDoLote(casa), 'a casa');
    await page.keyboard.press('ArrowUp');
    igual(await textoDaCaixa(page), casa[casa.length - 1].toUpperCase(), 'a última linha da casa no histórico');
    // Esc closes the list and nothing is typed.
    await page.$eval('#comando', (c) => { c.value = ''; });
    await escolher(page, 'mnuExemplos');
    await esperarCaixa(page);
    await page.keyboard.press('Escape');
    await esperarOcioso(page);
    igual(await textoDaCaixa(page), '', 'a caixa depois de Esc na lista');
    for (const nome of ['casa', 'espiral']) {
      const servido = await page.evaluate((n) => fetch(`exemplos/${n}.txt`).then((r) => r.text()), nome);
      igual(servido, readFileSync(path.join(RAIZ, 'resources', 'exemplos', `${nome}.txt`), 'utf8'), `exemplos/${nome}.txt no site`);
    }
    await page.close();
  });

  caso('Linhas desta aula (Ctrl+L): as linhas numeradas com as dicas; um clique põe a linha na caixa', async (ctx) => {
    const page = await abrirPronta(ctx);
    for (const l of ['COR 4', 'FRNTE 100', 'D 90']) await digitarLinha(page, l);
    await page.keyboard.press('Control+l');
    const painel = () => page.$$eval('#linhas-aula li', (lis) => lis.map((li) => [
      li.querySelector('.linha').textContent, li.querySelector('.dica')?.textContent ?? '']));
    igual(await page.$eval('#linhas-aula-legenda', (e) => e.textContent), 'Linhas desta aula', 'a legenda');
    igual(JSON.stringify(await painel()), JSON.stringify([
      ['COR 4', ''], ['FRNTE 100', 'FRNTE 100 foi lido como F 0. O comando é FRENTE: FRENTE 100'], ['D 90', '']]), 'o painel');
    igual(await page.$eval('#linhas-aula .lista', (ol) => ol.tagName), 'OL', 'as linhas numeradas');
    // A line typed with the panel open joins it.
    await digitarLinha(page, 'F 20');
    igual((await painel()).length, 4, 'as linhas depois de mais uma');
    await page.click('#linhas-aula li:nth-child(2)');
    igual(await textoDaCaixa(page), 'FRNTE 100', 'a linha clicada na caixa');
    igual(await page.evaluate(() => document.activeElement.id), 'comando', 'o foco depois do clique');
    // A long paste with the panel open: every line in it, in order, and the
    // hint of the last one, which comes only once it has run.
    await page.$eval('#comando', (c) => { c.value = ''; });
    await page.$eval('#comando', (c, t) => {
      const dt = new DataTransfer();
      dt.setData('text/plain', t);
      c.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
    }, 'D 1\n'.repeat(1500) + 'FRNTE 5\n');
    await esperarOcioso(page);
    const longo = await painel();
    igual(longo.length, 4 + 1501, 'as linhas depois do texto colado');
    igual(JSON.stringify(longo.slice(3, 5)), JSON.stringify([['F 20', ''], ['D 1', '']]), 'a emenda do texto colado');
    igual(JSON.stringify(longo[longo.length - 1]), JSON.stringify(['FRNTE 5', 'FRNTE 5 foi lido como F 0. O comando é FRENTE: FRENTE 5']),
          'a última linha colada e a sua dica');
    await page.keyboard.press('Control+l');
    igual(await page.$eval('#linhas-aula', (a) => a.hidden), true, 'o painel fechado');
    await escolher(page, 'mnuLinhasAula');
    igual(await page.$eval('#linhas-aula', (a) => a.hidden), false, 'o painel pelo menu');
    await page.close();
  });

  caso('Salvar aula: o arquivo com o nome e a data, guardado no navegador, e o pintaluz-lote desenha o mesmo', async (ctx) => {
    const page = await abrirPronta(ctx);
    const linhas = ['COR 4', 'GROSSURA 2', 'CIRCULOE 40', 'FRNTE 30', 'REPITA 4 [F 30 D 90]', 'FUNDO 14', 'ARVORE 6'];
    for (const l of linhas) await digitarLinha(page, l);
    const baixado = page.waitForEvent('download');
    await escolher(page, 'mnuSalvarAula');
    const d = await baixado;
    const hoje = new Date();
    const dia = `${hoje.getFullYear()}-${String(hoje.getMonth() + 1).padStart(2, '0')}-${String(hoje.getDate()).padStart(2, '0')}`;
    igual(d.suggestedFilename(), `aula-Ana-${dia}.txt`, 'o nome do arquivo');
    const arquivo = path.join(temp, 'aula.txt');
    await d.saveAs(arquivo);
    const saida = path.join(temp, 'aula.bmp');
    const r = spawnSync(LOTE, ['--pasta', temp, '--saida', saida, arquivo], { encoding: 'utf8' });
    igual(r.status, 0, `pintaluz-lote com a aula salva (${r.stderr})`);
    const lote = desenhoDoLote(linhas);
    compararPixels(await pixelsDaTela(page), lote, 'a tela e as linhas');
    compararPixels(h.lerBmp24(readFileSync(saida)), lote, 'a aula salva no pintaluz-lote');
    const guardada = await page.evaluate((chave) => new Promise((resolve, reject) => {
      const req = indexedDB.open('pintaluz');
      req.onsuccess = () => {
        const get = req.result.transaction('desenhos').objectStore('desenhos').get(chave);
        get.onsuccess = () => (get.result ? get.result.text().then(resolve) : resolve(null));
        get.onerror = () => reject(get.error);
      };
    }), `/pintaluz/aulas/aula-Ana-${dia}.txt`);
    igual(guardada, readFileSync(arquivo, 'utf8'), 'a aula guardada no navegador');
    await page.close();
  });

  caso('Abrir aula: o arquivo digitado linha a linha, lido como o pintaluz-lote o lê, a caixa limpa antes', async (ctx) => {
    // The file is read apart from the keys: typed in once the input says so.
    const abrirAula = async (page, nome, bytes) => {
      await page.setInputFiles('#arquivo-aula', { name: nome, mimeType: 'text/plain', buffer: bytes });
      await esperar(page, () => document.getElementById('arquivo-aula').dataset.lidas === '1', undefined, `${nome} lido`);
      await esperarOcioso(page);
    };
    const doLote = (bytes) => {
      const arquivo = path.join(temp, 'aberta.txt');
      writeFileSync(arquivo, bytes);
      const saida = path.join(temp, 'aberta.bmp');
      const r = spawnSync(LOTE, ['--pasta', temp, '--saida', saida, arquivo], { encoding: 'utf8' });
      igual(r.status, 0, `pintaluz-lote (${r.stderr})`);
      return h.lerBmp24(readFileSync(saida));
    };
    const linhas = ['COR 4', 'CIRCULOE 30', 'PULAR 40,40', 'ARVORE 5', 'FUNDO 2'];
    const tabela = [
      ['aula.txt', Buffer.from(linhas.join('\n') + '\n', 'utf8')],
      ['sem-fim.txt', Buffer.from(linhas.join('\r\n'), 'utf8')],
      ['minúsculas-cr.txt', Buffer.from(linhas.join('\r').toLowerCase() + '\r', 'utf8')],
      // Bytes that are not UTF-8 are dropped as pintaluz-lote drops them.
      ['windows-1252.txt', Buffer.from('COR 4\r\nFRENTE 5\xC70\r\nD 90\xE7\r\nF 40\r\n', 'latin1')],
      ['acentos.txt', Buffer.from('\uFEFFCOR 4\nFRENTE 50\nÇ\nD 90\nF 20\n', 'utf8')],
    ];
    for (const [nome, bytes] of tabela) {
      const page = await abrirPronta(ctx);
      // Something half typed goes: the lesson starts on a clean line.
      await page.keyboard.type('FR');
      await abrirAula(page, nome, bytes);
      compararPixels(await pixelsDaTela(page), doLote(bytes), nome);
      igual(await textoDaCaixa(page), '', `a caixa depois de ${nome}`);
      await page.close();
    }
  });

  caso('Imprimir (Ctrl+P): o desenho sozinho, do tamanho da página, e o nome e a data embaixo; no PDF, os pixels do pintaluz-lote', async (ctx) => {
    const page = await abrirPronta(ctx);
    const linhas = ['FUNDO 14', 'COR 4', 'GROSSURA 3', 'CIRCULOE 60', 'COR 1', 'ARVORE 7', 'PULAR -200,-150', 'COR 12', 'QUADRADOD 40'];
    for (const l of linhas) await digitarLinha(page, l);
    await page.evaluate(() => { window.print = () => { window.impresso = true; }; });
    await page.keyboard.press('Control+p');
    igual(await page.evaluate(() => window.impresso === true), true, 'Ctrl+P imprime');
    const hoje = new Date();
    const data = `${String(hoje.getDate()).padStart(2, '0')}/${String(hoje.getMonth() + 1).padStart(2, '0')}/${hoje.getFullYear()}`;
    igual(await page.$eval('#impressao .rodape', (p) => p.textContent), `Ana, ${data}`, 'a linha embaixo do desenho');
    const lote = desenhoDoLote(linhas);
    const DPI = 96;
    const margem = Math.round((12 / 25.4) * DPI);  // lesson.css's @page margin
    for (const [papel, landscape, cheia] of [['A4 em pé', false, false], ['A4 deitado', true, false], ['A4 em pé, da tela cheia', false, true]]) {
      if (cheia) {
        await page.keyboard.press('F11');
        await esperar(page, () => document.body.classList.contains('tela-cheia'), undefined, 'a tela cheia');
      }
      const pdf = path.join(temp, 'impresso.pdf');
      writeFileSync(pdf, await page.pdf({ format: 'A4', landscape }));
      const texto = spawnSync('pdftotext', [pdf, '-'], { encoding: 'utf8' });
      igual(texto.status, 0, 'pdftotext');
      igual(texto.stdout.trim().replace(/\f/g, ''), `Ana, ${data}`, `${papel}: o texto do PDF`);
      const paginas = spawnSync('pdfinfo', [pdf], { encoding: 'utf8' }).stdout.match(/Pages:\s+(\d+)/)?.[1];
      igual(paginas, '1', `${papel}: páginas`);
      const base = path.join(temp, 'impresso');
      igual(spawnSync('pdftoppm', ['-r', String(DPI), '-singlefile', pdf, base]).status, 0, 'pdftoppm');
      const img = lerPpm(readFileSync(`${base}.ppm`));
      // The drawing: the rows and columns not white, down to the first white
      // row under it (the footer comes after).
      const branco = (x, y) => { const o = (y * img.w + x) * 4; return img.rgba[o] > 250 && img.rgba[o + 1] > 250 && img.rgba[o + 2] > 250; };
      let y0 = 0;
      while (y0 < img.h && [...Array(img.w).keys()].every((x) => branco(x, y0))) y0++;
      let y1 = y0;
      while (y1 < img.h && ![...Array(img.w).keys()].every((x) => branco(x, y1))) y1++;
      let x0 = 0;
      while (x0 < img.w && !(() => { for (let y = y0; y < y1; y++) if (!branco(x0, y)) return true; return false; })()) x0++;
      let x1 = img.w;
      while (x1 > x0 && !(() => { for (let y = y0; y < y1; y++) if (!branco(x1 - 1, y)) return true; return false; })()) x1--;
      const w = x1 - x0;
      const altura = y1 - y0;
      // Its proportions, within a pixel of rounding at each edge.
      if (Math.abs(w / altura - 614 / 408) > 2 / altura) falhar(`${papel}: ${w}×${altura}, não a proporção de 614×408`);
      // As large as the page allows: the whole width between the margins,
      // or the whole height but the footer's line.
      const larguraUtil = img.w - 2 * margem;
      const alturaUtil = img.h - 2 * margem;
      const pelaLargura = Math.abs(w - larguraUtil) <= 2;
      const pelaAltura = altura <= alturaUtil && altura >= alturaUtil - 0.7 * DPI;
      if (w > larguraUtil + 2 || !(pelaLargura || pelaAltura)) {
        falhar(`${papel}: o desenho ${w}×${altura} numa página útil de ${larguraUtil}×${alturaUtil}`);
      }
      if (Math.abs((x0 + x1) / 2 - img.w / 2) > 2) falhar(`${papel}: o desenho fora do centro (${x0}..${x1} em ${img.w})`);
      // The footer under it, close.
      let rodape = y1;
      while (rodape < img.h && [...Array(img.w).keys()].every((x) => branco(x, rodape))) rodape++;
      if (rodape >= img.h || rodape - y1 > DPI / 2) falhar(`${papel}: a linha embaixo do desenho começa ${rodape - y1} px depois dele`);
      // Each printed pixel is a mix of the drawing's pixels under it (and of
      // the paper at its edge): where they are all alike, that colour (within
      // 2 of each 255, the PDF's rounding); elsewhere, between the darkest and
      // the lightest of them.
      let iguais = 0;
      for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
          const sx = ((x - x0 + 0.5) * 614) / w;
          const sy = ((y - y0 + 0.5) * 408) / altura;
          const lo = [255, 255, 255];
          const hi = [0, 0, 0];
          for (let yy = Math.floor(sy - 1); yy <= Math.floor(sy + 1); yy++) {
            for (let xx = Math.floor(sx - 1); xx <= Math.floor(sx + 1); xx++) {
              // Past the drawing's edge, the paper.
              const fora = xx < 0 || yy < 0 || xx > 613 || yy > 407;
              for (let c = 0; c < 3; c++) {
                const v = fora ? 255 : lote.rgba[(yy * 614 + xx) * 4 + c];
                lo[c] = Math.min(lo[c], v);
                hi[c] = Math.max(hi[c], v);
              }
            }
          }
          const o = (y * img.w + x) * 4;
          for (let c = 0; c < 3; c++) {
            const v = img.rgba[o + c];
            if (v < lo[c] - 2 || v > hi[c] + 2) {
              falhar(`${papel}: o pixel impresso (${x}, ${y}) ${[...img.rgba.slice(o, o + 3)]} fora de ${lo}..${hi}, ` +
                     `os do desenho em (${Math.floor(sx)}, ${Math.floor(sy)})`);
            }
          }
          if (lo.every((v, c) => v === hi[c])) iguais++;
        }
      }
      // Most of a drawing is not edges: a print of something else would fail above.
      if (iguais < 0.5 * w * altura) falhar(`${papel}: só ${iguais} de ${w * altura} pixels longe das bordas`);
    }
    await page.close();
  });

  for (const [tela, w, hAltura, fator] of [['1920×1080', 1920, 1080, 2], ['1280×720', 1280, 720, 1]]) {
    caso(`Tela cheia (F11) em ${tela}: o desenho inteiro à vista, ${fator}× e a caixa embaixo; F11 e Esc voltam`, async () => {
      const ctx = await navegador().newContext({ viewport: { width: w, height: hAltura }, screen: { width: w, height: hAltura } });
      try {
        const page = await abrirPronta(ctx);
        await digitarLinha(page, 'ARVORE 6');
        const normal = await page.$eval('#tela', (c) => c.getBoundingClientRect().width);
        const medir = () => page.evaluate(() => {
          const r = (id) => { const b = document.getElementById(id).getBoundingClientRect(); return { x0: b.left, y0: b.top, x1: b.right, y1: b.bottom }; };
          return { tela: r('tela'), caixa: r('comando'), vw: innerWidth, vh: innerHeight, cheia: document.fullscreenElement === document.documentElement };
        });
        for (const [entrar, sair] of [['F11', 'F11'], ['menu', 'Escape']]) {
          if (entrar === 'F11') await page.keyboard.press('F11');
          else await escolher(page, 'mnuTelaCheia');
          await esperar(page, () => document.fullscreenElement !== null, undefined, 'a tela cheia');
          const m = await medir();
          igual(m.cheia, true, `tela cheia por ${entrar}`);
          const { tela: t, caixa: c } = m;
          igual(`${Math.round(t.x1 - t.x0)}x${Math.round(t.y1 - t.y0)}`, `${614 * fator}x${408 * fator}`, `o desenho em ${tela} por ${entrar}`);
          for (const [nome, r] of [['o desenho', t], ['a caixa', c]]) {
            if (r.x0 < 0 || r.y0 < 0 || r.x1 > m.vw || r.y1 > m.vh) falhar(`${nome} fora da tela: ${JSON.stringify(r)} em ${m.vw}×${m.vh}`);
          }
          if (c.y0 < t.y1 - 0.5) falhar(`a caixa sobre o desenho: ${c.y0} < ${t.y1}`);
          // Bigger by one more would not fit.
          if (614 * (fator + 1) <= m.vw && 434 * (fator + 1) <= m.vh) falhar(`${fator}× não é o maior que cabe em ${m.vw}×${m.vh}`);
          // The keys still go to the box, and the canvas keeps its pixels.
          await digitarLinha(page, 'F 20');
          igual(await page.evaluate(() => document.activeElement.id), 'comando', 'o foco na tela cheia');
          await page.keyboard.press(sair);
          await esperar(page, () => document.fullscreenElement === null && !document.body.classList.contains('tela-cheia'), undefined, `a volta por ${sair}`);
          igual(await page.$eval('#tela', (c) => c.getBoundingClientRect().width), normal, `a largura depois de ${sair}`);
        }
        compararPixels(await pixelsDaTela(page), desenhoDoLote(['ARVORE 6', 'F 20', 'F 20']), 'o desenho depois da tela cheia');
        // Esc during a figure stops it and stays in full screen.
        await page.keyboard.press('F11');
        await esperar(page, () => document.fullscreenElement !== null, undefined, 'a tela cheia de novo');
        await page.keyboard.type('ARVORE 22');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Escape');
        await esperar(page, () => window.pintaluz.idle(), undefined, 'a árvore parada');
        igual(await page.evaluate(() => document.body.classList.contains('tela-cheia')), true, 'na tela cheia depois de Esc na árvore');
      } finally {
        await ctx.close();
      }
    });
  }

  caso('Próximo aluno: a pergunta do desenho, a tela, as linhas e o desfazer limpos, e o nome de novo', async (ctx) => {
    const page = await abrir(ctx, '?saudacao=0');
    igual((await esperarCaixa(page)).id, 'entrada', 'a pergunta do nome');
    igual(await page.$eval('#comando', (c) => c.placeholder), 'Digite um comando, como FRENTE 100, e aperte Enter', 'a caixa vazia diz o que fazer');
    await page.keyboard.type('Ana');
    await page.keyboard.press('Enter');
    await esperar(page, () => window.pintaluz.idle(), undefined, 'a página pronta');
    await page.keyboard.type('f');
    igual(await page.$eval('#comando', (c) => c.placeholder), '', 'a dica da caixa depois da primeira tecla');
    await page.keyboard.press('Backspace');
    for (const l of ['COR 4', 'CIRCULOE 50']) await digitarLinha(page, l);
    await page.keyboard.press('Control+l');
    await escolher(page, 'mnuProximoAluno');
    igual((await esperarCaixa(page)).texto, 'Salvar o desenho antes de sair?', 'a pergunta do desenho');
    await page.click('#pergunta button[value="cancelar"]');
    await esperarOcioso(page);
    compararPixels(await pixelsDaTela(page), desenhoDoLote(['COR 4', 'CIRCULOE 50']), 'o desenho depois de Cancelar');
    await escolher(page, 'mnuProximoAluno');
    await esperarCaixa(page);
    await page.click('#pergunta button[value="sair"]');
    igual((await esperarCaixa(page)).texto, 'Qual o seu nome?', 'o nome do próximo aluno');
    await page.keyboard.type('Bia');
    await page.keyboard.press('Enter');
    await esperarOcioso(page);
    compararPixels(await pixelsDaTela(page), desenhoDoLote([]), 'a tela do próximo aluno');
    igual(await page.$eval('#comando', (c) => c.placeholder), 'Digite um comando, como FRENTE 100, e aperte Enter', 'a dica da caixa de novo');
    igual(await page.$$eval('#linhas-aula li', (lis) => lis.length), 0, 'as linhas da aula do próximo aluno');
    await page.keyboard.press('ArrowUp');
    igual(await textoDaCaixa(page), '', 'o histórico do próximo aluno');
    await page.keyboard.press('Control+z');
    compararPixels(await pixelsDaTela(page), desenhoDoLote([]), 'nada a desfazer do aluno anterior');
    await page.keyboard.press('F');
    await page.keyboard.press('Enter');
    igual((await esperarCaixa(page)).texto, 'Bia, veja abaixo que falta digitar o parâmetro!', 'o nome novo nas mensagens');
    await page.close();
  });
}
