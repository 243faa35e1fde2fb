// The drawings folder, kept in the browser.
//
// Each saved file is one record of IndexedDB, written when it is saved and
// put back into the program's folder when the page opens. Nothing is ever
// removed, so two pages of the site open at once cannot undo each other.
const DATABASE = 'pintaluz';
const DRAWINGS = 'desenhos';

let database = null;
let writing = Promise.resolve();  // the drawings written through to the browser
let askedToPersist = false;

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(DRAWINGS);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function writeRecord(path, bytes) {
  return new Promise((resolve) => {
    const t = database.transaction(DRAWINGS, 'readwrite');
    t.objectStore(DRAWINGS).put(bytes, path);
    t.oncomplete = () => resolve();
    t.onerror = t.onabort = () => {
      console.warn('Pintaluz: não foi possível guardar', path, t.error);
      resolve();
    };
  });
}

// Writes through what the program saved since the last call.
export function storeWrittenFiles(pz) {
  const paths = pz.UTF8ToString(pz._pz_take_written()).split('\n').filter((p) => p !== '');
  if (paths.length === 0 || !database) return;
  for (const p of paths) {
    const bytes = pz.FS.readFile(p);
    writing = writing.then(() => writeRecord(p, bytes));
  }
  // A child's drawings should still be there tomorrow: asked once there is
  // one to keep, since some browsers ask the user.
  if (!askedToPersist && navigator.storage && navigator.storage.persist) {
    askedToPersist = true;
    navigator.storage.persist().catch(() => {});
  }
}

// Settles once everything saved so far is in IndexedDB.
export function whenStored() {
  return writing;
}

function makeFolders(pz, path) {
  let current = '';
  for (const part of path.split('/').slice(1, -1)) {
    current += '/' + part;
    try {
      pz.FS.mkdir(current);
    } catch (e) {
      // already there
    }
  }
}

// The program's folder with every drawing kept in the browser.
export async function mountDrawings(pz) {
  makeFolders(pz, '/pintaluz/desenhos/.');
  try {
    database = await openDatabase();
  } catch (e) {
    console.warn('Pintaluz: sem IndexedDB, os desenhos duram só até fechar a página', e);
    return;
  }
  const records = await new Promise((resolve) => {
    const read = [];
    const t = database.transaction(DRAWINGS, 'readonly');
    t.objectStore(DRAWINGS).openCursor().onsuccess = (ev) => {
      const cursor = ev.target.result;
      if (!cursor) return;
      read.push([cursor.key, cursor.value]);
      cursor.continue();
    };
    t.oncomplete = () => resolve(read);
    t.onerror = () => resolve(read);
  });
  for (const [path, bytes] of records) {
    makeFolders(pz, path);
    pz.FS.writeFile(path, bytes);
  }
}
