// The drawing and the arrow on their two canvases, exactly the program's
// pixels, each one a whole number of device pixels.
import { app, byId } from './program.js';

const canvasCtx = byId('tela').getContext('2d', { alpha: false });
const arrowCtx = byId('seta').getContext('2d');

export function fitPixelScale() {
  const dpr = window.devicePixelRatio || 1;
  const whole = Math.max(1, Math.round(dpr));
  document.documentElement.style.setProperty('--px-inteiro', `${whole / dpr}px`);
  matchMedia(`(resolution: ${dpr}dppx)`).addEventListener('change', fitPixelScale, { once: true });
}

function paint(ctx, ptr, x0, y0, x1, y1) {
  if (x1 <= x0 || y1 <= y0) return;
  const { canvasWidth: w, canvasHeight: h } = app.design;
  const bytes = new Uint8ClampedArray(app.pz.HEAPU8.buffer, ptr, w * h * 4);
  ctx.putImageData(new ImageData(bytes, w, h), 0, 0, x0, y0, x1 - x0, y1 - y0);
}

export function present() {
  const { pz } = app;
  const r = new Int32Array(pz.HEAPU8.buffer, pz._pz_frame(), 8).slice();
  paint(canvasCtx, pz._pz_canvas_rgba(), r[0], r[1], r[2], r[3]);
  if (r[6] > r[4] && r[7] > r[5]) {
    arrowCtx.clearRect(r[4], r[5], r[6] - r[4], r[7] - r[5]);
    paint(arrowCtx, pz._pz_arrow_rgba(), r[4], r[5], r[6], r[7]);
  }
}

// The screen shows a running figure once per frame, not once per slice.
let frameAsked = false;

export function presentNextFrame() {
  if (frameAsked) return;
  frameAsked = true;
  requestAnimationFrame(() => {
    frameAsked = false;
    present();
  });
}
