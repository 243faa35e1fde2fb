// The command box over the program's session: keys in, the box, the hint,
// the note and the frames out; a running figure in slices between which
// the page keeps answering.
import { afterMessages, anyDialogOpen, showProgramMessages } from './dialogs.js';
import { present, presentNextFrame } from './display.js';
import { giveCommandTheKeys } from './focus.js';
import { app, byId, withCString } from './program.js';
import { storeWrittenFiles } from './storage.js';

// A running figure runs this long at a time before the page looks at its
// keys and the display again.
const SLICE_MS = 7;
// The note that a figure is being drawn, only for one that takes long
// enough to be seen: a circle must not make it flash.
const NOTE_AFTER_MS = 300;

const command = byId('comando');
let ready = false;    // the name has been asked: lines may run
let running = false;  // a figure runs in slices
let figureStart = 0;
const history = [];
let historyPos = 0;
let draft = '';

// A hint shows beside the drawing, never in it, until the next key.
function showHint(text) {
  const hint = byId('dica');
  hint.textContent = text;
  hint.hidden = text === '';
}

function afterProgramWrote() {
  present();
  storeWrittenFiles(app.pz);
  showProgramMessages();
}

function type(ch) {
  if (!ready) return;
  const { pz } = app;
  const cp = ch === '\r' ? 13 : ch.codePointAt(0);
  const line = command.value;
  const r = withCString(line, (p) => pz._pz_key(cp, p));
  const insert = r >>> 8;
  if (r & 1) {
    if (line !== '') history.push(line);
    historyPos = history.length;
    draft = '';
  }
  if (r & 1) showHint(pz.UTF8ToString(pz._pz_hint()));
  else if (ch !== '\r') showHint('');
  if (r & 2) command.value = pz.UTF8ToString(pz._pz_box_text());
  if (insert) {
    const s = String.fromCodePoint(insert);
    command.setRangeText(s, command.selectionStart, command.selectionEnd, 'end');
  }
  if (r & 1) afterLine(r & 4);
}

function afterLine(withFigure) {
  afterProgramWrote();
  if (withFigure && !running) {
    running = true;
    figureStart = performance.now();
    // The first slice at once, in the Enter key's own task: a task of its
    // own would wait behind the frame the line just asked for.
    slice();
  }
}

// Slice after slice as tasks of their own, so that keys, Esc and the
// display's frames get their turn between any two.
const channel = new MessageChannel();
channel.port1.onmessage = () => slice();
const nextSlice = () => channel.port2.postMessage(0);

function slice() {
  if (!running) return;
  if (anyDialogOpen()) {  // a modal box holds the program, as in the window
    afterMessages().then(nextSlice);
    return;
  }
  if (app.pz._pz_run_slice(SLICE_MS)) {
    // Timers wait behind the slices; the clock does not.
    if (performance.now() - figureStart >= NOTE_AFTER_MS) byId('desenhando').hidden = false;
    presentNextFrame();
    nextSlice();
    return;
  }
  figureEnded();
}

function figureEnded() {
  running = false;
  byId('desenhando').hidden = true;
  command.value = app.pz.UTF8ToString(app.pz._pz_box_text());
  command.setSelectionRange(command.value.length, command.value.length);
  afterProgramWrote();
}

// Pasted or dropped text is typed as keys, as a child would type it: each
// line break an Enter, the next line once the last one and its figure have
// ended; Esc drops the rest.
const pasted = [];
let pasting = false;

function paste(text) {
  for (const ch of text.replace(/\r\n?/g, '\n')) pasted.push(ch);
  if (!pasting) continuePaste();
}

function continuePaste() {
  pasting = true;
  while (pasted.length) {
    if (!ready || running || anyDialogOpen()) {
      setTimeout(continuePaste, 16);
      return;
    }
    const ch = pasted.shift();
    if (ch === '\n') type('\r');
    else if (ch >= ' ' && ch !== '\x7f') type(ch);
  }
  pasting = false;
}

// Esc: the figure and whatever waits to be typed.
export function stop() {
  pasted.length = 0;
  if (!app.pz._pz_running()) return;
  app.pz._pz_stop();
  figureEnded();
}

function undo(redo) {
  if (!ready || running) return;
  if (redo ? app.pz._pz_redo() : app.pz._pz_undo()) present();
}

function recall(step) {
  if (history.length === 0) return;
  const end = history.length;
  if (historyPos === end) draft = command.value;
  historyPos = Math.min(Math.max(historyPos + step, 0), end);
  command.value = historyPos < end ? history[historyPos] : draft;
  command.setSelectionRange(command.value.length, command.value.length);
}

export function listen() {
  command.addEventListener('paste', (ev) => {
    ev.preventDefault();
    paste(ev.clipboardData.getData('text/plain'));
  });
  command.addEventListener('drop', (ev) => {
    ev.preventDefault();
    paste(ev.dataTransfer.getData('text/plain'));
  });

  command.addEventListener('keydown', (ev) => {
    if (ev.isComposing) return;
    if (ev.key === 'Escape') {
      ev.preventDefault();
      stop();
    } else if ((ev.key === 'ArrowUp' || ev.key === 'ArrowDown') && !ev.ctrlKey && !ev.altKey) {
      ev.preventDefault();
      recall(ev.key === 'ArrowUp' ? -1 : 1);
    } else if (ev.key === 'Enter') {
      ev.preventDefault();
      type('\r');
    } else if (ev.ctrlKey && !ev.altKey && command.value === '' &&
               (ev.key === 'z' || ev.key === 'Z' || ev.key === 'y' || ev.key === 'Y')) {
      // With the box empty, whole lines back and forth: Ctrl+Z, and Ctrl+Y or
      // Ctrl+Shift+Z. With text in it, the keys are the box's own.
      ev.preventDefault();
      undo(ev.key.toLowerCase() === 'y' || ev.shiftKey);
    }
  });

  // Each typed character goes through the program before the box shows it,
  // as it comes: from a key, or composed (dead keys, input methods).
  command.addEventListener('beforeinput', (ev) => {
    if (ev.inputType !== 'insertText' || ev.data === null) return;
    ev.preventDefault();
    for (const ch of ev.data) type(ch);
  });

  command.addEventListener('compositionend', (ev) => {
    const text = ev.data || '';
    if (!text) return;
    const end = command.selectionStart;
    const start = end - text.length;
    if (start >= 0 && command.value.slice(start, end) === text) {
      command.setRangeText('', start, end, 'end');
    }
    for (const ch of text) type(ch);
  });

  // The keys always go to the box, as in the window: a click on the drawing
  // does not take them away.
  byId('area').addEventListener('mousedown', (ev) => {
    if (ev.target !== command && !command.disabled) {
      ev.preventDefault();
      giveCommandTheKeys();
    }
  });
}

// Lines run from now on (the name has been asked).
export function begin() {
  ready = true;
  command.disabled = false;
  giveCommandTheKeys();
}

// The session ends: the box closes, the program starts afresh.
export function end() {
  if (app.pz._pz_running()) stop();
  ready = false;
  command.disabled = true;
  app.pz._pz_restart();
  history.length = 0;
  historyPos = 0;
  draft = '';
  command.value = '';
  showHint('');
  present();
}

// The program stopped with an error of its own: nothing runs any more.
export function halt() {
  ready = false;
  running = false;
  command.disabled = true;
}

export const isReady = () => ready;
export const isRunning = () => running;
export const isIdle = () => ready && !running && !pasting && !anyDialogOpen();
