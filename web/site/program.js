// The program (pintaluz.wasm) and the few things every part of the page
// asks of it: its fixed texts and strings across the boundary; and the
// page's own small helpers.

// The program comes in two builds, the same but for the arrow's vector
// instructions: pintaluz.js where the browser has WebAssembly's 128-bit
// vectors (all but Safari before 16.4), pintaluz-basico.js elsewhere. The
// question is a tiny module with the instructions the program uses, which
// validates only where they exist. ?vetores=0 takes the one without, for
// the tests.
const WITH_VECTORS = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
  10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 95, 11,  // i32.const 0, i8x16.splat, f64x2.promote_low_f32x4
]);

export function programModuleUrl() {
  let hasVectors = false;
  try {
    hasVectors = WebAssembly.validate(WITH_VECTORS);
  } catch {
    // No WebAssembly at all: the module fails to load and says so.
  }
  const withoutVectors = !hasVectors || new URLSearchParams(location.search).get('vetores') === '0';
  return withoutVectors ? './pintaluz-basico.js' : './pintaluz.js';
}

// The running program, its texts and its design values, set once at start-up.
export const app = { pz: null, texts: null, design: null };

export function withCString(s, f) {
  const { pz } = app;
  const n = pz.lengthBytesUTF8(s) + 1;
  const p = pz._malloc(n);
  try {
    pz.stringToUTF8(s, p, n);
    return f(p);
  } finally {
    pz._free(p);
  }
}

export const byId = (id) => document.getElementById(id);

// The browser's download of `blob` as `name`: a link clicked and taken away,
// its address freed once the browser has surely read it.
export function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}
