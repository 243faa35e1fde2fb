// The page's boxes: modal, captioned "Logo", one at a time; the help and
// the about box.
import { giveCommandTheKeys } from './focus.js';
import { app, byId, withCString } from './program.js';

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
  const texts = JSON.parse(pz.UTF8ToString(pz._pz_take_messages()));
  await Promise.all(texts.map(message));
}

export function anyDialogOpen() {
  return document.querySelector('dialog[open]') !== null;
}

// --- The help: the command reference, with a search as in the window ------

const help = byId('ajuda');
const helpSearch = byId('ajuda-procurar');
let helpText = '';
let found = null;  // [start, end) of the match shown

function showMatch() {
  const pre = help.querySelector('pre');
  if (!found) {
    pre.textContent = helpText;
    return;
  }
  const mark = document.createElement('mark');
  mark.textContent = helpText.slice(found[0], found[1]);
  pre.replaceChildren(helpText.slice(0, found[0]), mark, helpText.slice(found[1]));
  mark.scrollIntoView({ block: 'nearest' });
}

// The next match after the one shown (or before it), from the program's one
// loose search; as the child types, the match grows from where it began.
function findInHelp(backwards, fromStart = false) {
  const typed = helpSearch.value;
  let ok = true;
  if (typed === '') {
    found = null;
  } else {
    const from = !found ? 0 : backwards || fromStart ? found[0] : found[1];
    const at = withCString(typed, (p) => app.pz._pz_help_find(p, from, backwards ? 1 : 0));
    ok = at >= 0;
    if (ok) found = [at, at + typed.length];
  }
  help.querySelector('.resultado').textContent = ok ? '' : app.texts.searchNotFound;
  helpSearch.classList.toggle('nao-achou', !ok);
  showMatch();
}

helpSearch.addEventListener('input', () => findInHelp(false, true));
helpSearch.addEventListener('keydown', (ev) => {
  // Enter finds the next (Shift+Enter the one before), never closes the box.
  if (ev.key === 'Enter' || ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
    ev.preventDefault();
    findInHelp(ev.shiftKey || ev.key === 'ArrowUp');
  }
});
// The buttons leave the keys in the search field, for the next word.
for (const [button, backwards] of [['.proximo', false], ['.anterior', true]]) {
  help.querySelector(button).addEventListener('click', () => {
    findInHelp(backwards);
    helpSearch.focus();
  });
}
help.addEventListener('keydown', (ev) => {
  if (ev.key === 'F3' || (ev.ctrlKey && !ev.altKey && (ev.key === 'g' || ev.key === 'G'))) {
    ev.preventDefault();
    findInHelp(ev.shiftKey);
  } else if ((ev.ctrlKey !== ev.altKey && ev.key.toLowerCase() === (ev.altKey ? helpSearchKey : 'f')) || ev.key === 'F1') {
    ev.preventDefault();
    helpSearch.focus();
    helpSearch.select();
  }
});

// The search field's access key (Alt and the letter underlined in its label).
let helpSearchKey = null;

export function labelHelpSearch(frag, key) {
  help.querySelector('.procura label').replaceChildren(frag);
  helpSearchKey = key;
  helpSearch.placeholder = app.texts.searchPlaceholder;
  help.querySelector('.proximo').textContent = app.texts.searchNext;
  help.querySelector('.anterior').textContent = app.texts.searchPrevious;
}

export async function openHelp() {
  if (!helpText) {
    helpText = app.pz.UTF8ToString(app.pz._pz_help());
    help.querySelector('pre').textContent = helpText;
  }
  const opened = openModal(help, helpSearch);
  helpSearch.select();
  await opened;
}

let flowerPainted = false;

export async function openAbout() {
  if (!flowerPainted) {
    flowerPainted = true;
    const { flowerWidth: w, flowerHeight: h } = app.design;
    const bytes = new Uint8ClampedArray(app.pz.HEAPU8.buffer, app.pz._pz_flower(), w * h * 4);
    byId('sobre-flor').getContext('2d').putImageData(new ImageData(bytes, w, h), 0, 0);
  }
  await openModal(byId('sobre'), byId('sobre').querySelector('.ok'));
}
