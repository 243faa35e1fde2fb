// The drawings folder, kept in the browser.
//
// Each drawing is one record of IndexedDB, its file as a Blob, which the
// browser keeps on disk: opening the page reads only their names and sizes.
// The program's folder holds, for each, a file whose bytes are read from its
// Blob the first time the program reads it (ABRIR), and let go again once
// it has been read. A drawing is kept when its record is written; until then
// the page does not say so, and when the browser refuses (its storage is
// full) the page says the drawing was not saved and the file of that name is
// the one kept before. Pages of the site open at once tell each other what
// they kept or deleted, so none of them opens a drawing that is not stored.
import { message } from './dialogs.js';
import { withCString } from './program.js';

const DATABASE = 'pintaluz';
const DRAWINGS = 'desenhos';
const FOLDER = '/pintaluz/desenhos';

let database = null;
let pz = null;
let writing = Promise.resolve();  // the drawings written through to the browser
let pending = 0;  // writes not yet committed or refused
let askedToPersist = false;
const kept = new Map();  // path → the Blob stored for it
const tabs = 'BroadcastChannel' in globalThis ? new BroadcastChannel('pintaluz-desenhos') : null;

// Version 2 keeps Blobs; version 1 kept the bytes themselves, turned into
// Blobs here one record at a time.
function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, 2);
    request.onupgradeneeded = (ev) => {
      if (ev.oldVersion < 1) request.result.createObjectStore(DRAWINGS);
      if (ev.oldVersion === 1) {
        request.transaction.objectStore(DRAWINGS).openCursor().onsuccess = (c) => {
          const cursor = c.target.result;
          if (!cursor) return;
          if (!(cursor.value instanceof Blob)) cursor.update(new Blob([cursor.value], { type: 'image/bmp' }));
          cursor.continue();
        };
      }
    };
    request.onsuccess = () => {
      const db = request.result;
      // A newer page of the site wants to upgrade: this one lets go.
      db.onversionchange = () => db.close();
      resolve(db);
    };
    request.onerror = () => reject(request.error);
    request.onblocked = () => console.warn('Pintaluz: outra página do site, mais antiga, segura os desenhos');
  });
}

function makeFolders(path) {
  let current = '';
  for (const part of path.split('/').slice(1, -1)) {
    current += '/' + part;
    try {
      pz.FS.mkdir(current);
    } catch {
      // already there
    }
  }
}

// Emscripten's rename over a file leaves the file it replaced in its table
// of names, found again once the new one is unlinked: unlinked too.
function removeFile(path) {
  for (let i = 0; i < 8; i++) {
    try {
      pz.FS.unlink(path);
    } catch {
      return;  // no (more) file of that name
    }
  }
}

// The Blob's bytes at once: the program reads files synchronously. A Blob's
// URL is read in the same task by a synchronous request, its text one byte a
// character.
function readBlobNow(blob) {
  const url = URL.createObjectURL(blob);
  try {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', url, false);
    xhr.overrideMimeType('text/plain; charset=x-user-defined');
    xhr.send();
    const text = xhr.responseText;
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  } finally {
    URL.revokeObjectURL(url);
  }
}

const EIO = 29;  // emscripten's number for an input/output error

// The file of a stored drawing in the program's folder: its size known, its
// bytes read from the Blob when the program reads them and dropped when it
// closes the file, unless it wrote to it.
function placeStored(path, blob) {
  removeFile(path);
  makeFolders(path);
  const slash = path.lastIndexOf('/');
  const node = pz.FS.createFile(path.slice(0, slash), path.slice(slash + 1), {}, true, true);
  const ops = node.stream_ops;
  let lazy = true;
  node.contents = null;
  node.usedBytes = blob.size;
  const load = () => {
    if (!lazy || node.contents) return;
    try {
      node.contents = readBlobNow(blob);
    } catch (e) {
      console.warn('Pintaluz: não foi possível ler', path, e);
      throw new pz.FS.ErrnoError(EIO);
    }
    node.usedBytes = node.contents.length;
  };
  // Cut to a size (opened to be written over): the bytes read first, and the
  // file the program's own from then on.
  const nodeOps = node.node_ops;
  node.node_ops = {
    ...nodeOps,
    setattr(n, attr) {
      if (attr.size !== undefined) {
        load();
        lazy = false;
      }
      return nodeOps.setattr(n, attr);
    },
  };
  node.stream_ops = {
    ...ops,
    read(stream, ...rest) {
      load();
      return ops.read(stream, ...rest);
    },
    write(stream, ...rest) {
      load();
      lazy = false;
      return ops.write(stream, ...rest);
    },
    close(stream) {
      ops.close?.(stream);
      if (lazy) node.contents = null;
    },
  };
  kept.set(path, blob);
}

function forget(path) {
  removeFile(path);
  kept.delete(path);
}

// The record as the browser keeps it: a Blob on disk, not the bytes given.
function readRecord(path) {
  return new Promise((resolve, reject) => {
    const request = database.transaction(DRAWINGS, 'readonly').objectStore(DRAWINGS).get(path);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// One transaction; resolves when it has committed, rejects with the reason
// it did not (QuotaExceededError when the browser gave no room).
function inTransaction(mode, work) {
  return new Promise((resolve, reject) => {
    let t;
    try {
      t = database.transaction(DRAWINGS, mode);
    } catch (e) {
      reject(e);
      return;
    }
    let result;
    try {
      result = work(t.objectStore(DRAWINGS));
    } catch (e) {
      t.abort();
      reject(e);
      return;
    }
    t.oncomplete = () => resolve(result);
    t.onabort = t.onerror = () => reject(t.error ?? new DOMException('abortada', 'AbortError'));
  });
}

const nameOf = (path) => path.slice(FOLDER.length + 1).replace(/\.bmp$/i, '');

function whyNotKept(error) {
  return error?.name === 'QuotaExceededError' ? 'full' : 'other';
}

function notKeptMessage(path, error) {
  return withCString(nameOf(path), (n) => pz.UTF8ToString(pz._pz_not_kept_message(n, whyNotKept(error) === 'full' ? 1 : 0)));
}

// A file the program wrote is kept in the browser, then read from there.
// When the browser refuses it, the child is told, the drawing kept before
// under that name comes back, and the drawing counts as not saved. True
// when it was kept.
async function keepWritten(path, bytes) {
  const before = kept.get(path);
  try {
    await inTransaction('readwrite', (store) => store.put(new Blob([bytes], { type: 'image/bmp' }), path));
  } catch (e) {
    if (before) placeStored(path, before);
    else forget(path);
    pz._pz_store_failed();
    await message(notKeptMessage(path, e));
    return false;
  }
  const blob = await readRecord(path).catch(() => null);
  if (blob) {
    placeStored(path, blob);
    tabs?.postMessage({ kind: 'kept', path, blob });
  }
  return true;
}

// One write after the others, counted while it waits.
function queueWrite(work) {
  ++pending;
  const turn = writing.then(work).finally(() => --pending);
  writing = turn.then(() => {}, () => {});
  return turn;
}

function askToPersist() {
  // A child's drawings should still be there tomorrow: asked once there is
  // one to keep, since some browsers ask the user.
  if (!askedToPersist && navigator.storage && navigator.storage.persist) {
    askedToPersist = true;
    navigator.storage.persist().catch(() => {});
  }
}

// Writes through what the program saved since the last call; resolves with
// whether the browser kept all of it.
export function storeWrittenFiles() {
  const paths = pz.UTF8ToString(pz._pz_take_written()).split('\n').filter((p) => p !== '');
  if (paths.length === 0 || !database) return Promise.resolve(paths.length === 0);
  const turns = paths.map((p) => {
    const bytes = pz.FS.readFile(p);
    return queueWrite(() => keepWritten(p, bytes));
  });
  askToPersist();
  return Promise.all(turns).then((all) => all.every(Boolean));
}

// Something saved is still on its way to the browser's storage.
export const isWriting = () => pending > 0;

// Settles once everything saved so far is in IndexedDB (or refused).
export function whenStored() {
  return writing;
}

// A picture from the computer, kept under a free name chosen and written in
// one transaction, so that two pages bringing in two pictures of the same
// name keep both. Resolves with the name it was kept under; rejects with the
// message to show when it could not be kept.
export function keepImported(fileName, bytes) {
  const freeName = (taken) => withCString(fileName, (f) => withCString(taken, (t) => pz.UTF8ToString(pz._pz_free_import_name(f, t))));
  const work = async () => {
    let path = `${FOLDER}/${freeName('')}.bmp`;
    if (!database) throw new Error(notKeptMessage(path, null));
    const blob = new Blob([bytes], { type: 'image/bmp' });
    let refused = null;
    try {
      await inTransaction('readwrite', (store) => {
        store.getAllKeys().onsuccess = (ev) => {
          const taken = ev.target.result.filter((k) => k.startsWith(FOLDER + '/')).map(nameOf);
          path = `${FOLDER}/${freeName(taken.join('\n'))}.bmp`;
          try {
            store.put(blob, path);
          } catch (e) {
            refused = e;
            store.transaction.abort();
          }
        };
      });
    } catch (e) {
      throw new Error(notKeptMessage(path, refused ?? e));
    }
    const stored = (await readRecord(path).catch(() => null)) ?? blob;
    placeStored(path, stored);
    tabs?.postMessage({ kind: 'kept', path, blob: stored });
    askToPersist();
    return nameOf(path);
  };
  return queueWrite(work);
}

// For the tests: the drawings whose bytes the program's folder holds now.
export function drawingsInMemory() {
  return [...kept.keys()].filter((p) => {
    try {
      return pz.FS.lookupPath(p).node.contents !== null;
    } catch {
      return false;
    }
  });
}

// The drawings kept, by name, with their sizes in bytes.
export async function listDrawings() {
  if (!database) return [];
  const found = [];
  await inTransaction('readonly', (store) => {
    store.openCursor().onsuccess = (ev) => {
      const cursor = ev.target.result;
      if (!cursor) return;
      if (cursor.key.startsWith(FOLDER + '/')) {
        found.push({ path: cursor.key, name: nameOf(cursor.key), bytes: cursor.value.size ?? cursor.value.byteLength ?? 0 });
      }
      cursor.continue();
    };
  });
  return found.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

// Deletes a drawing from the browser and from the program's folder, in this
// page and in the others open.
export async function deleteDrawing(path) {
  await inTransaction('readwrite', (store) => store.delete(path));
  forget(path);
  tabs?.postMessage({ kind: 'deleted', path });
}

// The program's folder with a file for every drawing kept in the browser,
// none of them read yet.
export async function mountDrawings(program) {
  pz = program;
  makeFolders(`${FOLDER}/.`);
  try {
    database = await openDatabase();
  } catch (e) {
    console.warn('Pintaluz: sem IndexedDB, os desenhos duram só até fechar a página', e);
    return;
  }
  const records = [];
  await inTransaction('readonly', (store) => {
    store.openCursor().onsuccess = (ev) => {
      const cursor = ev.target.result;
      if (!cursor) return;
      records.push([cursor.key, cursor.value]);
      cursor.continue();
    };
  }).catch((e) => console.warn('Pintaluz: não foi possível ler os desenhos', e));
  for (const [path, blob] of records) {
    if (blob instanceof Blob) placeStored(path, blob);
  }
  if (tabs) {
    tabs.onmessage = (ev) => {
      const { kind, path, blob } = ev.data ?? {};
      if (kind === 'kept' && blob instanceof Blob) placeStored(path, blob);
      else if (kind === 'deleted') forget(path);
    };
  }
}

// Another file kept beside the drawings (a lesson), under a key of its own
// outside their folder; resolves once the browser has it.
export function keepRecord(key, blob) {
  if (!database) return Promise.reject(new Error('sem IndexedDB'));
  return queueWrite(() => inTransaction('readwrite', (store) => store.put(blob, key)));
}
