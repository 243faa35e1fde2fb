// The command box over the program's line session: keys, pasted text, Esc,
// undo and the history go in; the box, the hint, the note and the frames
// come out. Every rule of a line's life is the session's (typed-ahead keys,
// paste, undo during a figure); the page only runs it in slices between
// which it keeps answering.
import { anyDialogOpen, showProgramMessages } from './dialogs.js';
import { giveCommandTheKeys } from './focus.js';
import { present, presentNextFrame } from './display.js';
import { app, byId, withCString } from './program.js';
import { storeWrittenFiles } from './storage.js';

// pz_effects()
const BOX = 1;
const FRAME = 2;
const NOTE = 4;
const HINT_GONE = 8;
const HINT = 16;

const command = byId('comando');
let ready = false;    // the name has been asked: lines may run
let running = false;  // slices are under way
let hintTimer = 0;
const watchers = [];  // told after each look at the effects

// A hint shows beside the drawing, never in it, until the next key or for
// a while, as in the window.
function showHint(text) {
  const hint = byId('dica');
  hint.textContent = text;
  hint.hidden = text === '';
  clearTimeout(hintTimer);
  if (text !== '') hintTimer = setTimeout(() => showHint(''), app.design.hintMs);
}

function showNote() {
  const note = byId('desenhando');
  const which = app.pz._pz_note();
  note.textContent = which === 1 ? app.texts.drawingNote : which === 2 ? app.texts.continuing : '';
  note.hidden = which === 0;
}

function showBox() {
  const { pz } = app;
  const text = pz.UTF8ToString(pz._pz_box_text());
  if (command.value !== text) command.value = text;
  command.setSelectionRange(pz._pz_box_sel_start(), pz._pz_box_sel_end());
}

// What the session asked for since the last look; then the slices, while
// it is busy. `now`: present the frame at once, not at the next one.
function apply({ now = false } = {}) {
  const { pz } = app;
  const fx = pz._pz_effects();
  if (fx & BOX) showBox();
  if (fx & HINT_GONE) showHint('');
  if (fx & HINT) showHint(pz.UTF8ToString(pz._pz_hint()));
  if (fx & NOTE) showNote();
  if (fx & FRAME) {
    if (now) present();
    else presentNextFrame();
  }
  storeWrittenFiles(pz);
  showProgramMessages();
  for (const f of watchers) f();
  // A line waiting for its next step runs no slices: the step's key or
  // button looks again.
  if (pz._pz_busy() && !running && !pz._pz_waiting_for_step()) {
    running = true;
    // The first slice at once, in the key's own task: a task of its own
    // would wait behind the frame the line just asked for.
    slice();
  }
}

// The page's own editing of the box (the caret moved, Delete, a cut) goes
// to the session before anything else does. While it is busy the box shows
// the line that runs, and the session ignores it.
function syncBox() {
  if (app.pz._pz_busy()) return;
  withCString(command.value, (p) => app.pz._pz_set_box(p, command.selectionStart, command.selectionEnd));
}

function type(cp) {
  if (!ready) return;
  syncBox();
  app.pz._pz_key(cp);
  apply({ now: true });
}

// Slice after slice as tasks of their own, so that keys, Esc and the
// display's frames get their turn between any two; the screen shows the
// figure once per frame, not once per slice.
const channel = new MessageChannel();
channel.port1.onmessage = () => slice();
const nextSlice = () => channel.port2.postMessage(0);

function slice() {
  if (!running) return;
  if (anyDialogOpen()) {  // a modal box holds the program, as in the window
    setTimeout(slice, 20);
    return;
  }
  const { pz } = app;
  pz._pz_run_for(app.design.sliceMs);
  const busy = pz._pz_busy();
  running = busy && !pz._pz_waiting_for_step();
  apply({ now: !busy || pz._pz_speed() !== 0 });
  // A walk at a slower speed is shown frame by frame: nothing to run
  // between two.
  if (running) {
    if (pz._pz_speed() === 0) nextSlice();
    else requestAnimationFrame(slice);
  }
}

// Esc: the figure and whatever waits to be typed.
export function stop() {
  if (!ready) return;
  app.pz._pz_escape();
  apply({ now: true });
}

function undo(redo) {
  if (!ready) return;
  syncBox();
  if (redo) app.pz._pz_redo();
  else app.pz._pz_undo();
  apply({ now: true });
}

function recall(step) {
  if (!ready) return;
  syncBox();
  app.pz._pz_recall(step);
  apply({ now: true });
}

export function paste(text) {
  if (!ready || !text) return;
  syncBox();
  withCString(text, (p) => app.pz._pz_paste(p));
  apply({ now: true });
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
      type(13);
    } else if (ev.ctrlKey && !ev.altKey && (command.value === '' || app.pz._pz_line_running()) &&
               (ev.key === 'z' || ev.key === 'Z' || ev.key === 'y' || ev.key === 'Y')) {
      // With the box empty, or while a line runs, whole lines back and forth:
      // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z. Otherwise the keys are the box's own.
      ev.preventDefault();
      undo(ev.key.toLowerCase() === 'y' || ev.shiftKey);
    }
  });

  // Each typed character goes through the session, which upper-cases it into
  // the box, or keeps it for after the figure: from a key, or composed (dead
  // keys, input methods). While the session is busy the box is its to show:
  // Backspace waits with the other keys, and no other edit happens.
  command.addEventListener('beforeinput', (ev) => {
    if (ev.inputType === 'insertText' && ev.data !== null) {
      ev.preventDefault();
      for (const ch of ev.data) type(ch.codePointAt(0));
    } else if (ready && app.pz._pz_busy()) {
      ev.preventDefault();
      if (ev.inputType === 'deleteContentBackward') type(8);
    }
  });
  command.addEventListener('input', () => syncBox());

  command.addEventListener('compositionend', (ev) => {
    const text = ev.data || '';
    if (!text) return;
    const end = command.selectionStart;
    const start = end - text.length;
    if (start >= 0 && command.value.slice(start, end) === text) {
      command.setRangeText('', start, end, 'end');
    }
    for (const ch of text) type(ch.codePointAt(0));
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
  ready = false;
  running = false;
  command.disabled = true;
  app.pz._pz_restart();
  command.value = '';
  showHint('');
  apply({ now: true });
}

// The program stopped with an error of its own: nothing runs any more.
export function halt() {
  ready = false;
  running = false;
  command.disabled = true;
}

// Something else handed to the session (a lesson file's lines), then its
// effects, as a key's.
export function feed(f) {
  if (!ready) return;
  syncBox();
  f();
  apply({ now: true });
}

// After each look at what the session did (a line ended, a step waits).
export const watchEffects = (f) => watchers.push(f);

// A line put back in the box, as if typed, when no line runs.
export function putInBox(text) {
  if (!ready || app.pz._pz_busy()) return;
  withCString(text, (p) => app.pz._pz_set_box(p, text.length, text.length));
  showBox();
  giveCommandTheKeys();
}

// «Próximo passo»: the line waiting goes on.
export function nextStep() {
  if (!ready || !app.pz._pz_next_step()) return;
  apply({ now: true });
}

export const isReady = () => ready;
export const isRunning = () => running;
export const isIdle = () => ready && !running && !app.pz._pz_busy() && !anyDialogOpen();
