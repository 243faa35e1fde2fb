// Where the time of the page's first «ARVORE 18» goes, from Enter to the
// last frame: the engine inside the slices (pz_run_for), the frames
// (pz_frame and putImageData), and what is left, the browser's time between
// slices. The program's exports are wrapped as the module is instantiated,
// so the page itself is not changed.
//
//   node bench/web/perfil.mjs --site build-web/site [--vezes 7] [--figura 'ARVORE 18'] [--js-flags '...']
//
// --site A,B: two builds (before and after), page after page in turn in the
// same browser, with the ratio B ÷ A taken pair by pair.
// --js-flags only to tell causes apart (for instance --no-liftoff: the
// optimised code from the start); the page cannot set them.
import path from 'node:path';
import { iniciarServidor, option, defaultSite, median, launchChromium, waitIdle } from './comum.mjs';

const SITES = option('--site', defaultSite).split(',').map((s) => path.resolve(s));
const VEZES = Number(option('--vezes', '7'));
const FIGURA = option('--figura', 'ARVORE 18');
const JS_FLAGS = option('--js-flags', '');

// Runs in the page before its own scripts.
function instrumentar() {
  const marcas = [];
  window.__marcas = marcas;
  const agora = () => performance.now();
  // The glue names each export it gives the page after a short one.
  const nomes = {};
  for (const arquivo of ['pintaluz.js', 'pintaluz-basico.js']) {
    const x = new XMLHttpRequest();
    x.open('GET', arquivo, false);
    x.send();
    for (const m of x.responseText.matchAll(/Module\["_(pz_run_for|pz_frame|pz_warm_up)"\]=Module\["asm"\]\["(\w+)"\]/g)) nomes[m[2]] = m[1];
  }
  const embrulhar = (exports) => {
    const o = {};
    for (const [curto, v] of Object.entries(exports)) {
      const k = nomes[curto] ?? curto;
      if (typeof v === 'function' && (k === 'pz_run_for' || k === 'pz_frame' || k === 'pz_warm_up')) {
        o[curto] = (...a) => {
          const t = agora();
          const r = v(...a);
          if (k === 'pz_warm_up') window.__aquecer = agora() - t;
          else marcas.push([k, t, agora()]);
          return r;
        };
      } else {
        o[curto] = v;
      }
    }
    return o;
  };
  const instanciar = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...a) => {
    const r = await instanciar.apply(WebAssembly, a);
    if (r.instance) return { module: r.module, instance: { exports: embrulhar(r.instance.exports) } };
    return { exports: embrulhar(r.exports) };
  };
  const por = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...a) {
    const t = agora();
    por.apply(this, a);
    marcas.push(['putImageData', t, agora()]);
  };
}

const servidores = await Promise.all(SITES.map((s) => iniciarServidor(s)));
const navegador = await launchChromium({ quiet: true, extraArgs: JS_FLAGS ? [`--js-flags=${JS_FLAGS}`] : [] });

async function figura(page) {
  await page.keyboard.type(FIGURA);
  return page.evaluate(() => new Promise((resolver) => {
    const c = document.getElementById('comando');
    window.__marcas.length = 0;
    const t = performance.now();
    c.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    const olhar = () => {
      if (window.pintaluz.idle()) {
        requestAnimationFrame(() => {
          const fim = performance.now();
          const m = window.__marcas;
          const soma = (k) => m.filter((x) => x[0] === k).reduce((s, x) => s + x[2] - x[1], 0);
          const fatias = m.filter((x) => x[0] === 'pz_run_for');
          resolver({
            total: fim - t,
            motor: soma('pz_run_for'),
            quadros: soma('pz_frame') + soma('putImageData'),
            fatias: fatias.length,
            // Calls less than 0.1 ms apart are one task of the page.
            tarefas: fatias.filter((x, i) => i === 0 || x[1] - fatias[i - 1][2] > 0.1).length,
            primeira: fatias.length ? fatias[0][2] - fatias[0][1] : 0,
            ultimaFatia: fatias.length ? fatias[fatias.length - 1][2] - t : 0,
            antes: fatias.length ? fatias[0][1] - t : 0,
            nQuadros: m.filter((x) => x[0] === 'pz_frame').length,
          });
        });
      } else setTimeout(olhar, 1);
    };
    olhar();
  }));
}

const resultados = SITES.map(() => ({ primeira: [], segunda: [] }));
for (let i = 0; i <= VEZES; i++) {
  for (const [n, servidor] of servidores.entries()) {
    const ctx = await navegador.newContext();
    await ctx.addInitScript(instrumentar);
    const page = await ctx.newPage();
    await page.goto(`http://127.0.0.1:${servidor.porta}/index.html?nome=Ana&saudacao=0`);
    await waitIdle(page);
    const aquecer = await page.evaluate(() => window.__aquecer ?? 0);
    const a = { ...(await figura(page)), aquecer };
    await page.keyboard.type('L');
    await page.keyboard.press('Enter');
    await waitIdle(page);
    const b = await figura(page);
    await ctx.close();
    if (i > 0) {  // the first round warms the browser and the files
      resultados[n].primeira.push(a);
      resultados[n].segunda.push(b);
    }
  }
}
await navegador.close();
for (const s of servidores) await s.fechar();

for (const [n, r] of resultados.entries()) {
  for (const [nome, v] of Object.entries(r)) {
    const m = (k) => median(v.map((x) => x[k]));
    console.log('%s: %s figura (%s, mediana de %d): total %s ms; motor %s ms em %d fatias, %d tarefas (a primeira %s ms); ' +
      'quadros %s ms (%d); fora do motor e dos quadros %s ms: do Enter à primeira fatia %s ms, da última fatia ao último quadro %s ms',
    path.basename(path.dirname(SITES[n])) + '/' + path.basename(SITES[n]), nome, FIGURA, v.length, m('total').toFixed(1),
    m('motor').toFixed(1), m('fatias'), m('tarefas'), m('primeira').toFixed(1), m('quadros').toFixed(1), m('nQuadros'),
    median(v.map((x) => x.total - x.motor - x.quadros)).toFixed(1), m('antes').toFixed(1),
    median(v.map((x) => x.total - x.ultimaFatia)).toFixed(1));
    if (nome === 'primeira' && m('aquecer') > 0) console.log('  o aquecimento ao abrir: %s ms', m('aquecer').toFixed(1));
  }
}
if (SITES.length === 2) {
  for (const nome of ['primeira', 'segunda']) {
    const razoes = resultados[1][nome].map((x, i) => x.total / resultados[0][nome][i].total);
    console.log('%s figura, total do segundo ÷ o primeiro, par a par: %s', nome, median(razoes).toFixed(3));
  }
}
