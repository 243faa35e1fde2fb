// «Aula», the teacher's menu: how fast the turtle walks (and the step
// button), the examples, the lesson saved and opened, the panel of its
// lines, printing and full screen. What the lines do is the session's; this
// is only how the page offers it.
import { anyDialogOpen, openModal } from './dialogs.js';
import { giveCommandTheKeys } from './focus.js';
import { app, byId, download, withCString } from './program.js';
import * as session from './session.js';
import { keepRecord } from './storage.js';

const command = byId('comando');
const SPEEDS = ['mnuVelocidadeRapida', 'mnuVelocidadeNormal', 'mnuVelocidadeDevagar', 'mnuVelocidadePasso'];

let texts = null;  // the program's «Aula» texts, once it has started

// --- Speeds and steps -----------------------------------------------------------

function setSpeed(i) {
  // As a key is: a line that waited for a step may go on alone now.
  if (session.isReady()) session.feed(() => app.pz._pz_set_speed(i));
  else app.pz._pz_set_speed(i);
  for (const [j, name] of SPEEDS.entries()) byId(name)?.setAttribute('aria-checked', String(i === j));
  showStep();
}

// While a line waits for its next step: the note and the button, which
// leaves the keys with the box as «Parar» does.
function showStep() {
  const waiting = session.isReady() && app.pz._pz_waiting_for_step() === 1;
  byId('passo').hidden = !waiting;
  byId('proximo-passo').hidden = !waiting;
}

byId('proximo-passo').addEventListener('pointerdown', (ev) => ev.preventDefault());
byId('proximo-passo').addEventListener('click', () => session.nextStep());

// --- Examples -------------------------------------------------------------------

const examplesBox = byId('exemplos');

async function openExamples() {
  const list = JSON.parse(app.pz.UTF8ToString(app.pz._pz_examples()));
  examplesBox.querySelector('.lista').replaceChildren(...list.map((e) => {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.nome = e.name;
    b.textContent = e.title;
    // Typed in as a paste is, every line seen in the box as it runs; in the
    // click's own task, so that the page is never idle in between.
    b.addEventListener('click', () => {
      examplesBox.close('ok');
      giveCommandTheKeys();
      session.paste(e.text);
    });
    li.append(b);
    return li;
  }));
  await openModal(examplesBox, examplesBox.querySelector('.lista button'));
}

// --- The lesson's lines -----------------------------------------------------------

const panel = byId('linhas-aula');
const panelList = panel.querySelector('.lista');
let panelAsked = false;
let shownHint = null;  // the last row's hint as shown: it comes once its line has run

function row(l) {
  const li = document.createElement('li');
  const line = document.createElement('span');
  line.className = 'linha';
  line.textContent = l.line;
  li.append(line);
  if (l.hint) {
    const hint = document.createElement('span');
    hint.className = 'dica';
    hint.textContent = l.hint;
    li.append(hint);
  }
  li.addEventListener('click', () => session.putInBox(l.line));
  return li;
}

// Only the rows not shown yet, and the last one again when its hint came.
function fillPanel() {
  if (panel.hidden) return;
  const { pz } = app;
  const count = pz._pz_lesson_line_count();
  let shown = panelList.childElementCount;
  if (count < shown) {  // a new session
    panelList.replaceChildren();
    shown = 0;
  }
  if (count === shown && (count === 0 || app.pz._pz_busy())) return;
  const from = Math.max(0, shown - 1);
  const rows = JSON.parse(pz.UTF8ToString(pz._pz_lesson_lines(from)));
  if (shown > 0) {
    const last = rows.shift();
    if ((last.hint ?? null) !== shownHint) {
      panelList.lastElementChild.replaceWith(row(last));
      shownHint = last.hint ?? null;
    }
  }
  if (rows.length === 0) return;
  panelList.append(...rows.map(row));
  shownHint = rows[rows.length - 1].hint ?? null;
  panelList.lastElementChild.scrollIntoView({ block: 'nearest' });
}

function toggleLines() {
  panel.hidden = !panel.hidden;
  panelList.replaceChildren();
  fillPanel();
  giveCommandTheKeys();
}

// --- Saving and opening a lesson ----------------------------------------------------

const safe = (s) => s.replace(/[\\/:*?"<>|\u0000-\u001f]/g, '_').trim().replace(/\s+/g, '-');

function today() {
  const t = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${t.getFullYear()}-${two(t.getMonth() + 1)}-${two(t.getDate())}`;
}

let userName = () => '';

// A download named after the child and the day, and the same text kept in
// the browser beside the drawings (a second save that day replaces it).
async function saveLesson() {
  const text = app.pz.UTF8ToString(app.pz._pz_lesson_text());
  const name = ['aula', safe(userName()), today()].filter(Boolean).join('-') + '.txt';
  const blob = new Blob([text], { type: 'text/plain;charset=utf-8' });
  download(blob, name);
  try {
    await keepRecord(`/pintaluz/aulas/${name}`, blob);
  } catch (e) {
    console.warn('Pintaluz: a aula não ficou no navegador', e);
  }
}

// A lesson from the computer, read as the window reads one (no further than
// it does) and typed in line by line.
byId('arquivo-aula').addEventListener('change', async (ev) => {
  const { pz } = app;
  const file = ev.target.files[0];
  ev.target.value = '';
  if (!file || !session.isReady()) return;
  const bytes = new Uint8Array(await file.slice(0, pz._pz_max_lesson_bytes()).arrayBuffer());
  const p = pz._malloc(Math.max(1, bytes.length));
  try {
    pz.HEAPU8.set(bytes, p);
    session.feed(() => {
      const dropped = withCString(file.name, (n) => pz.UTF8ToString(pz._pz_open_lesson(p, bytes.length, n)));
      if (dropped) console.warn(`Pintaluz: ${dropped}`);
    });
  } finally {
    pz._free(p);
  }
  giveCommandTheKeys();
  // For the tests: how many lesson files have been typed in.
  ev.target.dataset.lidas = String(Number(ev.target.dataset.lidas ?? 0) + 1);
});

// --- Printing ---------------------------------------------------------------------

// The drawing alone and the line under it, for the print style sheet; made
// again before every print, the browser's own menu included.
function preparePrint() {
  if (!app.pz || !texts) return;
  const t = new Date();
  byId('impressao').querySelector('img').src = byId('tela').toDataURL('image/png');
  byId('impressao').querySelector('.rodape').textContent =
    app.pz.UTF8ToString(app.pz._pz_print_footer(t.getDate(), t.getMonth() + 1, t.getFullYear()));
}
window.addEventListener('beforeprint', preparePrint);

function print() {
  preparePrint();
  window.print();
}

// --- Full screen ------------------------------------------------------------------

// The canvas at the largest whole number of its pixels that fits with the
// box under it; --px-inteiro is one canvas pixel at one whole device pixel.
function fitFullScreen() {
  if (!document.body.classList.contains('tela-cheia')) return;
  const unit = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--px-inteiro')) || 1;
  const { canvasWidth: w, canvasHeight: h } = app.design;
  const boxRows = 26;
  const k = Math.max(1, Math.floor(Math.min(innerWidth / (w * unit), innerHeight / ((h + boxRows) * unit))));
  document.body.style.setProperty('--px-cheia', `${k * unit}px`);
}

function setFullScreenLook(on) {
  document.body.classList.toggle('tela-cheia', on);
  fitFullScreen();
  giveCommandTheKeys();
}

const inFullScreen = () => document.body.classList.contains('tela-cheia');

async function toggleFullScreen() {
  if (inFullScreen()) {
    if (document.fullscreenElement) await document.exitFullscreen().catch(() => {});
    setFullScreenLook(false);
    return;
  }
  try {
    await document.documentElement.requestFullscreen({ navigationUI: 'hide' });
    // Esc is the figure's while a line runs: the browser leaves it to the
    // page where it can.
    navigator.keyboard?.lock?.(['Escape']).catch(() => {});
  } catch {
    // Refused (a frame, no gesture): the same look inside the window.
  }
  setFullScreenLook(true);
}

document.addEventListener('fullscreenchange', () => {
  if (!document.fullscreenElement && inFullScreen()) setFullScreenLook(false);
});
window.addEventListener('resize', fitFullScreen);

// --- Keys ---------------------------------------------------------------------------

document.addEventListener('keydown', (ev) => {
  if (!session.isReady() || anyDialogOpen()) return;
  const ctrl = ev.ctrlKey && !ev.altKey && !ev.shiftKey;
  if (ev.key === 'F11' && !ev.ctrlKey && !ev.altKey) {
    ev.preventDefault();
    toggleFullScreen();
  } else if (ev.key === 'Escape' && inFullScreen() && !app.pz._pz_busy()) {
    ev.preventDefault();
    ev.stopImmediatePropagation();
    toggleFullScreen();
  } else if (ctrl && (ev.key === 'p' || ev.key === 'P')) {
    ev.preventDefault();
    print();
  } else if (ctrl && (ev.key === 'l' || ev.key === 'L')) {
    ev.preventDefault();
    toggleLines();
  }
}, { capture: true });

// --- Wiring -------------------------------------------------------------------------

// Once the program has started: the texts, and the menu's actions by name.
// `leave` is «Sair»'s way out (the unsaved drawing asked about, the name
// asked again), which «Próximo aluno» shares.
export function lessonActions({ leave, name }) {
  const { pz } = app;
  texts = JSON.parse(pz.UTF8ToString(pz._pz_lesson_texts()));
  userName = name;
  command.placeholder = texts.boxPlaceholder;
  byId('passo').textContent = texts.waitingForStep;
  byId('proximo-passo').textContent = texts.nextStep;
  byId('exemplos-legenda').textContent = texts.examplesTitle;
  examplesBox.querySelector('.fechar').textContent = texts.close;
  byId('linhas-aula-legenda').textContent = texts.lessonLinesTitle;
  session.watchEffects(() => {
    showStep();
    // While lines run, four times a second at most: a long paste ends some
    // at every slice, and the list laid out again at every frame took two
    // thirds of the page's time. At once when they are done.
    if (!app.pz._pz_busy()) fillPanel();
    else if (!panel.hidden && !panelAsked) {
      panelAsked = true;
      setTimeout(() => {
        panelAsked = false;
        fillPanel();
      }, 250);
    }
  });
  return {
    ...Object.fromEntries(SPEEDS.map((n, i) => [n, () => setSpeed(i)])),
    mnuExemplos: openExamples,
    mnuSalvarAula: saveLesson,
    mnuAbrirAula: () => byId('arquivo-aula').click(),
    mnuLinhasAula: toggleLines,
    mnuImprimir: print,
    mnuTelaCheia: toggleFullScreen,
    mnuProximoAluno: leave,
  };
}

// After the menus are built: «Rápida» checked, as the session starts.
export function showSpeed() {
  setSpeed(app.pz._pz_speed());
}

// The placeholder goes at the first key and comes back for the next child.
command.addEventListener('beforeinput', () => {
  command.placeholder = '';
});

export function resetPlaceholder() {
  if (texts) command.placeholder = texts.boxPlaceholder;
}
