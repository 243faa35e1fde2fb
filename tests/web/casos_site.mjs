// The site's files across a deploy: a visit while files are being copied
// must neither keep nor start a program whose parts are of two versions.
import { spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { iniciarServidor } from './servidor.mjs';

export function casosDoSite(h) {
  const { caso, SITE, RAIZ, temp, esperar, igual, falhar, compararPixels, pixelsDaTela, desenhoDoLote, digitarLinha } = h;

  // Another build of the site: a copy with `mudar` applied to it, and its
  // worker stamped again as the build stamps it.
  function versao(nome, mudar) {
    const pasta = path.join(temp, nome);
    cpSync(SITE, pasta, { recursive: true });
    mudar(pasta);
    const r = spawnSync('cmake', [`-DSITE=${pasta}`, `-DMODELO=${path.join(RAIZ, 'web', 'site', 'sw.js')}`,
      '-P', path.join(RAIZ, 'web', 'carimbar_sw.cmake')], { encoding: 'utf8' });
    if (r.status !== 0) falhar(`carimbar o sw.js: ${r.stderr}`);
    return pasta;
  }
  const marcarCss = (marca) => (pasta) => appendFileSync(path.join(pasta, 'estilo.css'), `\n/* ${marca} */\n`);

  // Asks the worker to look for a new version; the new worker's last state:
  // 'activated', or 'redundant' when its install failed.
  const atualizar = (page) => page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update();
    const w = reg.installing || reg.waiting;
    if (!w) return 'nenhum';
    return new Promise((r) => {
      const ver = () => { if (w.state === 'activated' || w.state === 'redundant') r(w.state); };
      w.addEventListener('statechange', ver);
      ver();
    });
  });
  const cssServido = (page) => page.evaluate(() => fetch('estilo.css').then((r) => r.text()));

  async function abrirEm(ctx, srv, erros) {
    const page = await ctx.newPage();
    page.on('pageerror', (e) => erros.push(e.message));
    await page.goto(`http://127.0.0.1:${srv.porta}/index.html?nome=Ana&saudacao=0`);
    return page;
  }

  // Through the page's own reloads: a look while it navigates is retried.
  async function esperarPronta(page, oque) {
    for (let i = 0; i < 1500; i++) {
      try {
        if (await page.evaluate(() => window.pintaluz?.idle() ?? false)) return;
      } catch {
        // the page was navigating
      }
      await page.waitForTimeout(20);
    }
    falhar(`esperou demais por ${oque}`);
  }

  async function desenharUmCirculo(page, oque) {
    await digitarLinha(page, 'CIRCULOE 40');
    compararPixels(await pixelsDaTela(page), desenhoDoLote(['CIRCULOE 40']), oque);
  }

  caso('uma atualização do site pela metade: o worker não guarda a mistura, e a página segue com a versão anterior inteira', async () => {
    const v2 = versao('v2', marcarCss('v2'));
    // The new worker and JavaScript are there, the module is not yet: what
    // is served under pintaluz.wasm is another build's.
    const mistura = path.join(temp, 'mistura');
    cpSync(v2, mistura, { recursive: true });
    writeFileSync(path.join(mistura, 'pintaluz.wasm'), readFileSync(path.join(v2, 'pintaluz-basico.wasm')));
    const srv = await iniciarServidor(SITE);
    const ctx = await h.navegador().newContext();
    const erros = [];
    try {
      const page = await abrirEm(ctx, srv, erros);
      await esperar(page, () => window.pintaluz?.idle() ?? false, undefined, 'a primeira visita');
      await esperar(page, () => navigator.serviceWorker.controller !== null, undefined, 'o service worker');
      const css1 = await cssServido(page);

      srv.servir(mistura);
      igual(await atualizar(page), 'redundant', 'o worker novo, com um arquivo que não é o da lista');
      await page.reload();
      await esperar(page, () => window.pintaluz?.idle() ?? false, undefined, 'a página durante a atualização');
      igual(await cssServido(page), css1, 'o estilo servido durante a atualização');
      await desenharUmCirculo(page, 'o desenho durante a atualização');

      srv.servir(v2);
      igual(await atualizar(page), 'activated', 'o worker novo, com a atualização completa');
      await page.reload();
      await esperar(page, () => window.pintaluz?.idle() ?? false, undefined, 'a página atualizada');
      if (!(await cssServido(page)).includes('/* v2 */')) falhar('a página atualizada não tem o estilo novo');
      await desenharUmCirculo(page, 'o desenho depois da atualização');
      if (erros.length) falhar(erros.join('; '));
    } finally {
      await ctx.close();
      await srv.fechar();
    }
  });

  caso('sem service worker, a mistura de versões não roda: a página diz que não abriu, sem erro', async () => {
    const mistura = path.join(temp, 'mistura-js');
    cpSync(SITE, mistura, { recursive: true });
    // Each half of the pair from the other build: the module's bytes, then
    // the JavaScript's stamp.
    const casos = [
      ['o módulo de outra versão', (p) => writeFileSync(path.join(p, 'pintaluz.wasm'), readFileSync(path.join(SITE, 'pintaluz-basico.wasm')))],
      ['o JavaScript de outra versão', (p) => {
        writeFileSync(path.join(p, 'pintaluz.wasm'), readFileSync(path.join(SITE, 'pintaluz.wasm')));
        writeFileSync(path.join(p, 'pintaluz.js'), readFileSync(path.join(SITE, 'pintaluz-basico.js')));
      }],
    ];
    const srv = await iniciarServidor(mistura);
    const ctx = await h.navegador().newContext({ serviceWorkers: 'block' });
    try {
      for (const [oque, mudar] of casos) {
        mudar(mistura);
        const erros = [];
        const page = await abrirEm(ctx, srv, erros);
        await esperar(page, () => !/Carregando/.test(document.getElementById('carregando').textContent),
          undefined, `a página com ${oque}`);
        igual(await page.evaluate(() => window.pintaluz.idle()), false, `a página pronta com ${oque}`);
        igual(await page.$eval('#comando', (c) => c.disabled), true, `a caixa com ${oque}`);
        if (erros.length) falhar(`${oque}: ${erros.join('; ')}`);
        await page.close();
      }
    } finally {
      await ctx.close();
      await srv.fechar();
    }
  });

  caso('uma versão instalada cujo programa não começa: a página volta à versão anterior guardada', async () => {
    const v2 = versao('v2-boa', marcarCss('v2'));
    // Its files are the ones listed, but its page and its program do not
    // agree: what a faulty build would give.
    const v3 = versao('v3-quebrada', (p) => {
      marcarCss('v3')(p);
      const f = path.join(p, 'loader.js');
      writeFileSync(f, readFileSync(f, 'utf8').replace(/pintaluz: '[0-9a-f]{64}'/, `pintaluz: '${'0'.repeat(64)}'`));
    });
    const srv = await iniciarServidor(v2);
    const ctx = await h.navegador().newContext();
    const erros = [];
    try {
      const page = await abrirEm(ctx, srv, erros);
      await esperar(page, () => window.pintaluz?.idle() ?? false, undefined, 'a primeira visita');
      await esperar(page, () => navigator.serviceWorker.controller !== null, undefined, 'o service worker');
      srv.servir(v3);
      igual(await atualizar(page), 'activated', 'o worker da versão quebrada');
      await page.reload();
      await esperarPronta(page, 'a página de volta à versão anterior');
      if (!(await cssServido(page)).includes('/* v2 */')) falhar('a página não voltou ao estilo da versão anterior');
      await desenharUmCirculo(page, 'o desenho na versão anterior');
      if (erros.length) falhar(erros.join('; '));
    } finally {
      await ctx.close();
      await srv.fechar();
    }
  });
}
