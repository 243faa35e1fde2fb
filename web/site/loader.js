// Starts the program, only as one build: this page's, its JavaScript and its
// module. A deploy copies files one by one, so a visit in the middle may get
// the new JavaScript beside the old module (or the other way round), and a
// cache may keep that mix; started anyway it fails at every visit. The build
// writes in the SHA-256 of each module: the page checks the bytes it
// fetched, the JavaScript carries the same digest, and what does not agree
// is not started. Then the network, past every cache; then the version
// before, whole, from the service worker.
const PROGRAMS = {
  pintaluz: '@PINTALUZ_WASM@',
  'pintaluz-basico': '@PINTALUZ_BASICO_WASM@',
};
const ROLLED_BACK = 'pintaluz-recuou';

export class NotThisBuild extends Error {}

async function sha256(bytes) {
  // crypto.subtle exists only on https and on this computer: elsewhere the
  // JavaScript's digest is checked alone.
  if (!globalThis.crypto?.subtle) return null;
  const d = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...d].map((b) => b.toString(16).padStart(2, '0')).join('');
}

async function startFrom(name, query, options) {
  const expected = PROGRAMS[name];
  const response = await fetch(`./${name}.wasm${query}`, query ? { cache: 'reload' } : {});
  if (!response.ok) throw new Error(`${name}.wasm: ${response.status}`);
  const bytes = await response.arrayBuffer();
  const digest = await sha256(bytes);
  if (digest !== null && digest !== expected) throw new NotThisBuild(`${name}.wasm não é desta versão`);
  const { default: create } = await import(`./${name}.js${query}`);
  return new Promise((resolve, reject) => {
    const module = {
      ...options,
      // Called once the JavaScript has run its stamp (programa.pre.js).
      instantiateWasm(imports, receive) {
        if (module.pintaluzProgram !== expected) {
          reject(new NotThisBuild(`${name}.js não é desta versão`));
        } else {
          WebAssembly.instantiate(bytes, imports).then((r) => receive(r.instance, r.module), reject);
        }
        return {};
      },
    };
    create(module).then(resolve, reject);
  });
}

function session(f) {
  try {
    return f(sessionStorage);
  } catch {
    return null;  // storage turned off: no going back, and no loop either
  }
}

// Asks the worker to serve the previous version, then loads the page again,
// once a session. False when there is no worker or no previous version.
async function rollBack() {
  const sw = navigator.serviceWorker?.controller;
  const before = session((s) => s.getItem(ROLLED_BACK) ?? '');  // null: no storage
  if (!sw || before !== '') return false;
  const answer = await new Promise((resolve) => {
    const timer = setTimeout(() => resolve(null), 5000);
    navigator.serviceWorker.addEventListener('message', function heard(ev) {
      if (ev.data?.tipo !== 'recuou') return;
      navigator.serviceWorker.removeEventListener('message', heard);
      clearTimeout(timer);
      resolve(ev.data);
    });
    sw.postMessage({ tipo: 'recuar' });
  });
  if (!answer?.recuou) return false;
  session((s) => s.setItem(ROLLED_BACK, '1'));
  location.reload();
  return true;
}

// The program of `url` ('./pintaluz.js' or './pintaluz-basico.js') made
// with the emscripten options given. Throws when no source gives this build.
export async function loadProgram(url, options = {}) {
  const name = url.replace(/^\.\//, '').replace(/\.js$/, '');
  let failure;
  for (const query of ['', `?rede=${Date.now()}`]) {
    try {
      const m = await startFrom(name, query, options);
      session((s) => s.removeItem(ROLLED_BACK));
      return m;
    } catch (e) {
      if (!(failure instanceof NotThisBuild)) failure = e;
      console.warn('Pintaluz:', e);
    }
  }
  if (await rollBack()) await new Promise(() => {});  // the page is going
  throw failure;
}
