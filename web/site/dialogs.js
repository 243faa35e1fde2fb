// The page's boxes: modal, captioned "Logo", one at a time; the help and
// the about box.
import { giveCommandTheKeys } from './focus.js';
import { app, byId } from './program.js';

let boxQueue = Promise.resolve();

// Each box is closed here, by a button or Esc, so that the keys go back to
// the command box in the same task: the close event comes a task later, and
// a key typed meanwhile would be lost.
function closeNow(dialog, value) {
  dialog.close(value);
  giveCommandTheKeys();
}

for (const dialog of document.querySelectorAll('dialog')) {
  dialog.addEventListener('submit', (ev) => {
    ev.preventDefault();
    closeNow(dialog, ev.submitter?.value ?? '');
  });
  dialog.addEventListener('cancel', (ev) => {
    ev.preventDefault();
    closeNow(dialog, '');
  });
}

export function openModal(dialog, focus) {
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(dialog.returnValue), { once: true });
    dialog.returnValue = '';
    dialog.showModal();
    if (focus) focus.focus();
  });
}

export function message(text) {
  const d = byId('mensagem');
  const turn = boxQueue.then(() => {
    d.querySelector('.texto').textContent = text;  // the user's name may be in it: never markup
    return openModal(d, d.querySelector('.ok'));
  });
  boxQueue = turn.then(() => {}, () => {});
  return turn;
}

// Settles once every message box queued so far has been closed.
export function afterMessages() {
  return boxQueue;
}

export function askName() {
  const d = byId('entrada');
  const field = byId('entrada-nome');
  field.value = '';
  return openModal(d, field).then((v) => (v === 'ok' ? field.value : ''));
}

// The program's messages, each in a box of its own.
export async function showProgramMessages() {
  const { pz } = app;
  const turns = [];
  while (pz._pz_message_count() > 0) turns.push(message(pz.UTF8ToString(pz._pz_take_message())));
  await Promise.all(turns);
}

export function anyDialogOpen() {
  return document.querySelector('dialog[open]') !== null;
}

export async function openHelp() {
  const d = byId('ajuda');
  const pre = d.querySelector('pre');
  if (!pre.textContent) pre.textContent = app.pz.UTF8ToString(app.pz._pz_help());
  await openModal(d, pre);
}

let flowerPainted = false;

export async function openAbout() {
  if (!flowerPainted) {
    flowerPainted = true;
    const bytes = new Uint8ClampedArray(app.pz.HEAPU8.buffer, app.pz._pz_flower(), 41 * 57 * 4);
    byId('sobre-flor').getContext('2d').putImageData(new ImageData(bytes, 41, 57), 0, 0);
  }
  await openModal(byId('sobre'), byId('sobre').querySelector('.ok'));
}
