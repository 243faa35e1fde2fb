// «Aula > Velocidade» in the web edition: how long a line takes to be walked
// at each speed, how many frames the page shows meanwhile and the longest
// gap between two, and how many of them show more of the line. The figures
// are in docs/desempenho.md.
//
//   node bench/web/velocidade.mjs --site build-web/site [--vezes 5] [--chromium PATH]
//
// playwright-core comes from tests/web (npm ci there first).
import path from 'node:path';
import { iniciarServidor, option, defaultSite, median, launchChromium, waitIdle } from './comum.mjs';

const SITE = path.resolve(option('--site', defaultSite));
const TIMES = Number(option('--vezes', '5'));

const server = await iniciarServidor(SITE);
const browser = await launchChromium();
const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
await page.goto(`http://127.0.0.1:${server.porta}/index.html?nome=Ana&saudacao=0`);
await waitIdle(page, 10);

// From Enter to idle, watched frame by frame inside the page.
async function walk(line) {
  await page.keyboard.type(line);
  const watched = page.evaluate(() => new Promise((resolve) => {
    const c = document.getElementById('tela');
    const ctx = c.getContext('2d');
    let before = ctx.getImageData(0, 0, c.width, c.height).data;
    const t0 = performance.now();
    let last = t0;
    let frames = 0;
    let longest = 0;
    let growing = 0;
    const look = (t) => {
      frames++;
      longest = Math.max(longest, t - last);
      last = t;
      const now = ctx.getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < now.length; i += 4) {
        if (now[i] !== before[i] || now[i + 1] !== before[i + 1] || now[i + 2] !== before[i + 2]) {
          growing++;
          break;
        }
      }
      before = now;
      if (window.pintaluz.idle()) resolve({ ms: performance.now() - t0, frames, longestGapMs: longest, framesDrawing: growing });
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }));
  await page.keyboard.press('Enter');
  return watched;
}

const speeds = [['Rápida', 'mnuVelocidadeRapida'], ['Normal', 'mnuVelocidadeNormal'], ['Devagar', 'mnuVelocidadeDevagar']];
for (const line of ['FRENTE 100', 'DIREITA 90', 'QUADRADOD 100']) {
  for (const [name, entry] of speeds) {
    await page.click('#mnuAula');
    await page.click(`#${entry}`);
    const runs = [];
    for (let i = 0; i < TIMES; i++) {
      await page.keyboard.press('Escape');
      runs.push(await walk(line));
      // The turtle home and the canvas clean for the next run.
      for (const l of ['INICIO', 'LIMPAR']) {
        await page.keyboard.type(l);
        await page.keyboard.press('Enter');
        await waitIdle(page);
      }
    }
    const m = (k) => Math.round(median(runs.map((r) => r[k])));
    console.log(`${line} em ${name}: ${m('ms')} ms, ${m('frames')} quadros (${m('framesDrawing')} com mais da linha), ` +
                `o maior intervalo ${m('longestGapMs')} ms (mediana de ${TIMES})`);
  }
}
await browser.close();
await server.fechar();
