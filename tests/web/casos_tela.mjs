// The page on a phone and on a tablet: everything on the screen, every
// target big enough for a finger, the drawing scaled for display only, and
// a «Parar» to tap where there is no Esc.

// What is wrong on the screen now: elements past the viewport's edges, and
// targets smaller than a finger. Inside a scrolled box only the box counts.
function defeitosNaTela(toque) {
  const vw = document.documentElement.clientWidth;
  const vh = document.documentElement.clientHeight;
  const defeitos = [];
  const nome = (e) => e.id ? `#${e.id}` : `${e.tagName.toLowerCase()}${e.className ? '.' + e.className : ''} «${e.textContent.trim().slice(0, 20)}»`;
  const rolado = (e) => {
    for (let a = e.parentElement; a; a = a.parentElement) {
      const s = getComputedStyle(a);
      if (/(auto|scroll)/.test(s.overflowY + s.overflowX) && a !== document.documentElement && a !== document.body) return true;
    }
    return false;
  };
  if (document.documentElement.scrollWidth > vw) defeitos.push(`a página tem ${document.documentElement.scrollWidth} px de largura em ${vw}`);
  for (const e of document.body.querySelectorAll('*')) {
    const r = e.getBoundingClientRect();
    if (r.width === 0 || r.height === 0 || getComputedStyle(e).visibility === 'hidden') continue;
    if (e.closest('dialog:not([open])') || rolado(e)) continue;
    if (r.left < -0.5 || r.top < -0.5 || r.right > vw + 0.5 || r.bottom > vh + 0.5) {
      defeitos.push(`${nome(e)} fora da tela: ${Math.round(r.left)},${Math.round(r.top)} a ${Math.round(r.right)},${Math.round(r.bottom)}`);
    }
    const alvo = e.matches('button, input, [role="menuitem"]');
    if (toque && alvo && (r.width < 44 - 0.5 || r.height < 44 - 0.5)) {
      defeitos.push(`${nome(e)}: ${Math.round(r.width)}×${Math.round(r.height)} px, pequeno para um dedo`);
    }
  }
  return defeitos;
}

export function casosDaTela(h) {
  const { caso, navegador, abrir, esperar, esperarCaixa, esperarOcioso, igual, falhar, digitarLinha } = h;

  const aparelhos = [
    ['celular 390×844', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
    ['tablet 1024×768', { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true }],
    ['celular pequeno 360×640', { viewport: { width: 360, height: 640 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true }],
  ];

  for (const [aparelho, opcoes] of aparelhos) {
    caso(`${aparelho}: tudo dentro da tela e cada alvo do tamanho de um dedo, a página, os menus e cada caixa`, async () => {
      const ctx = await navegador().newContext(opcoes);
      try {
        const page = await abrir(ctx, '?saudacao=0');
        const olhar = async (quando) => {
          const d = await page.evaluate(defeitosNaTela, true);
          if (d.length) falhar(`${quando}: ${d.join('; ')}`);
        };
        igual((await esperarCaixa(page)).id, 'entrada', 'a pergunta do nome');
        await olhar('a pergunta do nome');
        await page.tap('#entrada button.ok');
        await esperar(page, () => window.pintaluz.idle(), undefined, 'a página pronta');
        await olhar('a página pronta');

        // The drawing keeps its pixels; only its display is scaled.
        const tela = await page.$eval('#tela', (c) => [c.width, c.height, c.getBoundingClientRect().width]);
        igual(`${tela[0]}x${tela[1]}`, '614x408', 'os pixels do desenho');
        if (tela[2] > opcoes.viewport.width) falhar(`a tela tem ${tela[2]} px de largura`);

        const menus = await page.$$eval('.menu > button[aria-haspopup]', (bs) => bs.map((b) => `#${b.id}`));
        if (menus.length < 4) falhar(`só ${menus.length} menus com entradas`);
        for (const menu of menus) {
          await page.tap(menu);
          await olhar(`o menu ${menu} aberto`);
          // Each entry, scrolled to, is a finger's size and on the screen.
          const entradas = await page.$$eval(`${menu} + ul li`, (lis) => lis.map((li) => {
            li.scrollIntoView({ block: 'nearest' });
            const r = li.getBoundingClientRect();
            return [li.id, r.height, r.left >= 0 && r.right <= document.documentElement.clientWidth && r.bottom <= document.documentElement.clientHeight];
          }));
          for (const [id, altura, dentro] of entradas) {
            if (altura < 43.5 || !dentro) falhar(`${id} no menu ${menu}: ${altura} px de altura${dentro ? '' : ', fora da tela'}`);
          }
          await page.tap(menu);
        }

        const caixas = [
          ['a mensagem de «F» sozinho', async () => digitarLinhaSemEsperar(page, 'F')],
          ['a ajuda', async () => { await page.tap('#mnuAjuda'); await page.tap('#mnuSintaxe'); }],
          ['a caixa sobre o projeto', async () => { await page.tap('#mnuAjuda'); await page.tap('#mnuAbout'); }],
        ];
        for (const [oque, abrirCaixa] of caixas) {
          await abrirCaixa();
          const caixa = await esperarCaixa(page);
          await olhar(oque);
          await page.tap(`#${caixa.id} .botoes button`);
          await esperarOcioso(page);
        }
      } finally {
        await ctx.close();
      }
    });
  }

  async function digitarLinhaSemEsperar(page, linha) {
    await page.keyboard.type(linha);
    await page.keyboard.press('Enter');
  }

  caso('celular: «Parar» aparece enquanto a figura roda, no tamanho de um dedo, e tocado para a figura como Esc', async () => {
    const ctx = await navegador().newContext(aparelhos[0][1]);
    try {
      const page = await abrir(ctx);
      await esperar(page, () => window.pintaluz.idle(), undefined, 'a página pronta');
      igual(await page.$eval('#parar', (b) => b.getBoundingClientRect().height), 0, '«Parar» sem figura');
      await page.keyboard.type('ARVORE 24');
      await page.keyboard.press('Enter');
      await esperar(page, () => !document.getElementById('desenhando').hidden, undefined, 'a nota da figura');
      igual(await page.$eval('#parar', (b) => b.textContent), 'Parar', 'o botão');
      const d = await page.evaluate(defeitosNaTela, true);
      if (d.length) falhar(`durante a figura: ${d.join('; ')}`);
      await page.tap('#parar');
      await esperar(page, () => window.pintaluz.idle(), undefined, 'o fim da figura depois de «Parar»');
      igual(await page.$eval('#desenhando', (n) => n.hidden), true, 'a nota depois de «Parar»');
      igual(await page.evaluate(() => document.activeElement.id), 'comando', 'o foco depois de «Parar»');
      await digitarLinha(page, 'F 10');
      igual(await page.$eval('#comando', (c) => c.value), '', 'a linha seguinte roda');
    } finally {
      await ctx.close();
    }
  });

  caso('computador de mesa largo: as caixas abrem junto da janela, não no meio do navegador', async () => {
    const ctx = await navegador().newContext({ viewport: { width: 2560, height: 1400 } });
    try {
      const page = await abrir(ctx);
      await esperar(page, () => window.pintaluz.idle(), undefined, 'a página pronta');
      await page.click('#mnuAjuda');
      await page.click('#mnuAbout');
      await esperarCaixa(page);
      const [janela, caixa] = await page.evaluate(() => ['janela', 'sobre'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { left: r.left, right: r.right, top: r.top };
      }));
      if (caixa.left > janela.right || caixa.left < janela.left || caixa.top > 200) {
        falhar(`a caixa em ${Math.round(caixa.left)},${Math.round(caixa.top)}, a janela de ${Math.round(janela.left)} a ${Math.round(janela.right)}`);
      }
      const d = await page.evaluate(defeitosNaTela, false);
      if (d.length) falhar(d.join('; '));
    } finally {
      await ctx.close();
    }
  });
}
