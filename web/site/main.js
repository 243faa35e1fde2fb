// The shell of the web edition: it shows what the program draws and says,
// and hands it the keys. Every command, every text and every pixel come from
// the program itself (pintaluz.wasm); nothing here knows the language.
import { anyDialogOpen, askName, labelHelpSearch, message, openAbout, openHelp, showProgramMessages } from './dialogs.js';
import { fitPixelScale, present } from './display.js';
import { lessonActions, resetPlaceholder, showSpeed } from './lesson.js';
import { ask, askDrawingName, labelDrawingBoxes, openSavedDrawings } from './drawings.js';
import { loadProgram, NotThisBuild } from './loader.js';
import { backToCommand, buildMenus, captionWithKey } from './menus.js';
import { app, byId, download, programModuleUrl, withCString } from './program.js';
import * as session from './session.js';
import { drawingsInMemory, isWriting, keepImported, listDrawings, mountDrawings, storeWrittenFiles, whenStored } from './storage.js';

// --- The drawing to and from the computer -------------------------------------

let userName = '';

// Thirty children downloading in one room: each file named after the last
// SALVAR or ABRIR, else after the child and the moment.
function downloadName(extension) {
  const picture = app.pz.UTF8ToString(app.pz._pz_last_picture_name());
  const safe = (s) => s.replace(/[\\/:*?"<>|\u0000-\u001f]/g, '_').trim().replace(/\s+/g, '-');
  if (safe(picture)) return `${safe(picture)}.${extension}`;
  const t = new Date();
  const two = (n) => String(n).padStart(2, '0');
  const when = `${t.getFullYear()}-${two(t.getMonth() + 1)}-${two(t.getDate())}-${two(t.getHours())}h${two(t.getMinutes())}`;
  return ['pintaluz', safe(userName), when].filter(Boolean).join('-') + `.${extension}`;
}

function downloadPng() {
  // The canvas holds the program's pixels exactly, and PNG keeps them.
  const name = downloadName('png');
  byId('tela').toBlob((blob) => blob && download(blob, name), 'image/png');
}

function downloadBmp() {
  const { pz } = app;
  const p = pz._pz_encode_bmp();
  const bytes = pz.HEAPU8.slice(p, p + pz._pz_bytes_size());
  download(new Blob([bytes], { type: 'image/bmp' }), downloadName('bmp'));
}

byId('arquivo-bmp').addEventListener('change', async (ev) => {
  const { pz } = app;
  const file = ev.target.files[0];
  ev.target.value = '';
  if (!file || !session.isReady()) return;
  // The decoder never needs more than this of a file; the rest is not read.
  const limit = pz._pz_max_picture_file_bytes();
  const bytes = new Uint8Array(await file.slice(0, limit).arrayBuffer());
  if (session.isRunning()) session.stop();
  const p = pz._malloc(Math.max(1, bytes.length));
  let onCanvas = 0;
  try {
    pz.HEAPU8.set(bytes, p);
    onCanvas = withCString(file.name, (name) => pz._pz_import_picture(name, p, bytes.length));
  } finally {
    pz._free(p);
  }
  present();
  await showProgramMessages();
  if (onCanvas) {
    // Said only once the browser has it, or has refused it.
    await message(await keepImported(file.name, bytes).then(
      (name) => withCString(name, (n) => pz.UTF8ToString(pz._pz_import_kept_message(n))),
      (refused) => refused.message));
  }
  backToCommand();
});

// --- Help, about, leaving ---------------------------------------------------------

async function showHelp() {
  await openHelp();
  backToCommand();
}

async function showAbout() {
  await openAbout();
  backToCommand();
}

// F1 opens the help from anywhere in the page, as in the window.
document.addEventListener('keydown', (ev) => {
  if (ev.key !== 'F1') return;
  ev.preventDefault();
  if (session.isReady() && !anyDialogOpen()) showHelp();
});

// A drawing not saved since it changed: asked before leaving, as the window
// asks. «Salvar» offers a free name and saves as SALVAR does; true when the
// page may go on leaving.
async function mayLeave() {
  const { pz, texts } = app;
  if (!pz._pz_unsaved_drawing()) return true;
  const answer = await ask(texts.saveBeforeLeaving,
    [['salvar', texts.save], ['sair', texts.leaveWithoutSaving], ['cancelar', texts.cancel]]);
  if (answer === 'sair') return true;
  if (answer !== 'salvar') return false;
  const taken = (await listDrawings()).map((d) => d.name).join('\n');
  const name = await askDrawingName(withCString(taken, (t) => pz.UTF8ToString(pz._pz_free_drawing_name(t))));
  if (!name) return false;
  const written = withCString(name, (n) => pz._pz_save_drawing(n));
  await showProgramMessages();
  return written === 1 && await storeWrittenFiles();
}

// The window closes; the page cannot, so the session ends and a new one begins.
async function leave() {
  if (session.isRunning()) session.stop();
  if (!(await mayLeave())) {
    backToCommand();
    return;
  }
  session.end();
  await startSession({ name: null, greet: true });
}

// Reloading or closing the page with a drawing not saved, or one still on
// its way to the browser's storage: the browser's own question.
window.addEventListener('beforeunload', (ev) => {
  if (!app.pz || !session.isReady()) return;
  if (app.pz._pz_unsaved_drawing() || isWriting()) {
    ev.preventDefault();
    ev.returnValue = '';
  }
});

// --- Start-up ---------------------------------------------------------------------

function fillTexts() {
  const { texts } = app;
  document.title = texts.windowTitle;
  for (const id of ['mensagem-legenda', 'entrada-legenda']) byId(id).textContent = texts.caption;
  for (const b of document.querySelectorAll('dialog .ok')) b.textContent = texts.ok;
  document.querySelector('#entrada .cancelar').textContent = texts.cancel;
  document.querySelector('#entrada .texto').textContent = texts.whatIsYourName;
  byId('sobre-legenda').textContent = texts.aboutTitle;
  document.querySelector('#sobre .credito1').textContent = texts.aboutFirstCredit;
  document.querySelector('#sobre .credito2').textContent = texts.aboutSecondCredit;
  document.querySelector('#sobre .pasta').textContent = texts.drawingsAreInThisBrowser;
  document.querySelector('#sobre .versao').textContent = texts.aboutVersion;
  document.querySelector('#sobre .licenca').textContent = texts.aboutLicence;
  byId('ajuda-legenda').textContent = texts.helpTitle;
  document.querySelector('#ajuda .fechar').textContent = texts.close;
  const { frag, key } = captionWithKey(texts.searchLabel);
  labelHelpSearch(frag, key);
  byId('desenhando').textContent = texts.drawingNote;
  byId('parar').textContent = texts.stopFigure;
  labelDrawingBoxes();
  buildMenus([
    ...texts.menus,
    {
      name: 'mnuDesenho',
      caption: texts.drawingMenu,
      entries: [
        { name: 'mnuBaixarPng', caption: texts.downloadPng },
        { name: 'mnuBaixarBmp', caption: texts.downloadBmp },
        { name: 'mnuAbrirBmp', caption: texts.openFromComputer },
        { name: 'mnuDesenhosSalvos', caption: texts.savedDrawingsMenu },
      ],
    },
  ], {
    mnuSintaxe: showHelp,
    mnuAbout: showAbout,
    mnuSair: leave,
    mnuBaixarPng: downloadPng,
    mnuBaixarBmp: downloadBmp,
    mnuAbrirBmp: () => byId('arquivo-bmp').click(),
    mnuDesenhosSalvos: async () => {
      await openSavedDrawings();
      backToCommand();
    },
    ...lessonActions({ leave, name: () => userName }),
  });
  showSpeed();
}

async function startSession({ name, greet }) {
  const { pz } = app;
  if (name === null) name = await askName();
  userName = name;
  resetPlaceholder();
  withCString(name, (p) => pz._pz_set_name(p));
  if (greet) await message(withCString(name, (p) => pz.UTF8ToString(pz._pz_greeting(p))));
  session.begin();
}

// The program cannot go on after an error of its own (it never throws for
// anything a child types): the page says so instead of going silent.
function stoppedByError() {
  session.halt();
  const notice = byId('parou');
  notice.textContent = app.texts ? app.texts.programStopped : 'O Pintaluz parou por causa de um erro. Recarregue a página.';
  notice.hidden = false;
  byId('carregando').hidden = true;
}

// «Parar» is Esc by touch; the keys stay with the box (a phone's keyboard
// would close).
byId('parar').addEventListener('pointerdown', (ev) => ev.preventDefault());
byId('parar').addEventListener('click', () => session.stop());

// A tree this deep runs every part of a figure (lines, turns, the arrow,
// the frame) often enough for the browser to optimise it, in a few
// milliseconds.
const WARM_UP_DEPTH = 14;

async function start() {
  session.listen();
  fitPixelScale();
  try {
    app.pz = await loadProgram(programModuleUrl(), { onAbort: stoppedByError });
  } catch (e) {
    // No WebAssembly, the files did not arrive, or they are of two versions
    // of the site (texts before the program's own: it did not start).
    byId('carregando').textContent = e instanceof NotThisBuild
      ? 'Não foi possível abrir o Pintaluz: o site está sendo atualizado. Recarregue a página daqui a pouco.'
      : 'Não foi possível abrir o Pintaluz neste navegador. Use uma versão recente do Chrome, Edge, Firefox ou Safari.';
    return;
  }
  const { pz } = app;
  pz._pz_start();
  app.texts = JSON.parse(pz.UTF8ToString(pz._pz_texts()));
  app.design = JSON.parse(pz.UTF8ToString(pz._pz_design()));
  for (const id of ['tela', 'seta']) {
    byId(id).width = app.design.canvasWidth;
    byId(id).height = app.design.canvasHeight;
  }
  fillTexts();
  present();
  byId('carregando').hidden = true;
  // The figure's code warmed while the drawings load and the name is asked,
  // in a task of its own, after the first paint.
  setTimeout(() => pz._pz_warm_up(WARM_UP_DEPTH), 0);
  await mountDrawings(pz);
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('./sw.js').catch(() => {});
  // ?nome=Ana answers the name prompt and ?saudacao=0 skips the greeting,
  // as the window's --nome and --sem-saudacao.
  const params = new URLSearchParams(location.search);
  await startSession({ name: params.has('nome') ? params.get('nome') : null, greet: params.get('saudacao') !== '0' });
}

// For scripts and tests: whether the program is idle, and the folder written through.
window.pintaluz = {
  idle: session.isIdle,
  stored: whenStored,
  drawingsInMemory,
  unsaved: () => app.pz._pz_unsaved_drawing() === 1,
};

start();
