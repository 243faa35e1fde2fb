// The shell of the web edition: it shows what the program draws and says,
// and hands it the keys. Every command, every text and every pixel come from
// the program itself (pintaluz.wasm); nothing here knows the language.

const LARGURA = 614;
const ALTURA = 408;
// A running figure runs this long at a time before the page looks at its
// keys and the display again.
const FATIA_MS = 7;

const $ = (id) => document.getElementById(id);
const tela = $('tela');
const seta = $('seta');
const comando = $('comando');
const telaCtx = tela.getContext('2d', { alpha: false });
const setaCtx = seta.getContext('2d');

// The program comes in two builds, the same but for the arrow's vector
// instructions: pintaluz.js where the browser has WebAssembly's 128-bit
// vectors (all but Safari before 16.4), pintaluz-basico.js elsewhere. The
// question is a tiny module with the instructions the program uses, which
// validates only where they exist. ?vetores=0 takes the one without, for
// the tests.
const COM_VETORES = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
  10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 95, 11,  // i32.const 0, i8x16.splat, f64x2.promote_low_f32x4
]);
function moduloDoPrograma() {
  let temVetores = false;
  try {
    temVetores = WebAssembly.validate(COM_VETORES);
  } catch {
    // No WebAssembly at all: the module below fails to load and says so.
  }
  const semVetores = !temVetores || new URLSearchParams(location.search).get('vetores') === '0';
  return semVetores ? './pintaluz-basico.js' : './pintaluz.js';
}

let m;        // the program
let textos;   // its fixed texts
let pronto = false;  // the name has been asked: lines may run
let rodando = false; // a figure runs in slices
const historico = [];
let posHistorico = 0;
let rascunho = '';
let guardando = Promise.resolve();  // the drawings written through to the browser

// --- Pixels: one canvas pixel to a whole number of device pixels ----------

function ajustarEscala() {
  const dpr = window.devicePixelRatio || 1;
  const inteiro = Math.max(1, Math.round(dpr));
  document.documentElement.style.setProperty('--px', `${inteiro / dpr}px`);
  matchMedia(`(resolution: ${dpr}dppx)`).addEventListener('change', ajustarEscala, { once: true });
}

function pintar(ctx, ptr, x0, y0, x1, y1) {
  if (x1 <= x0 || y1 <= y0) return;
  const bytes = new Uint8ClampedArray(m.HEAPU8.buffer, ptr, LARGURA * ALTURA * 4);
  ctx.putImageData(new ImageData(bytes, LARGURA, ALTURA), 0, 0, x0, y0, x1 - x0, y1 - y0);
}

function apresentar() {
  const r = new Int32Array(m.HEAPU8.buffer, m._pz_frame(), 8).slice();
  pintar(telaCtx, m._pz_canvas_rgba(), r[0], r[1], r[2], r[3]);
  if (r[6] > r[4] && r[7] > r[5]) {
    setaCtx.clearRect(r[4], r[5], r[6] - r[4], r[7] - r[5]);
    pintar(setaCtx, m._pz_arrow_rgba(), r[4], r[5], r[6], r[7]);
  }
}

// --- Strings across the boundary ---------------------------------------------

function comTexto(s, f) {
  const n = m.lengthBytesUTF8(s) + 1;
  const p = m._malloc(n);
  try {
    m.stringToUTF8(s, p, n);
    return f(p);
  } finally {
    m._free(p);
  }
}

// --- Boxes: modal, captioned "Logo", one at a time ----------------------------

let filaDeCaixas = Promise.resolve();

function abrirModal(dialogo, foco) {
  return new Promise((resolver) => {
    dialogo.addEventListener('close', () => resolver(dialogo.returnValue), { once: true });
    dialogo.returnValue = '';
    dialogo.showModal();
    if (foco) foco.focus();
  });
}

function mensagem(texto) {
  const d = $('mensagem');
  const vez = filaDeCaixas.then(() => {
    d.querySelector('.texto').textContent = texto;  // the user's name may be in it: never markup
    return abrirModal(d, d.querySelector('.ok'));
  });
  filaDeCaixas = vez.then(() => {}, () => {});
  return vez;
}

function perguntarNome() {
  const d = $('entrada');
  const campo = $('entrada-nome');
  campo.value = '';
  return abrirModal(d, campo).then((v) => (v === 'ok' ? campo.value : ''));
}

async function mostrarMensagens() {
  const vezes = [];
  while (m._pz_message_count() > 0) vezes.push(mensagem(m.UTF8ToString(m._pz_take_message())));
  await Promise.all(vezes);
}

function algumaCaixaAberta() {
  return document.querySelector('dialog[open]') !== null;
}

// --- The drawings folder, kept in the browser ------------------------------------

// Each saved file is one record of IndexedDB, written when it is saved and
// put back into the program's folder when the page opens. Nothing is ever
// removed, so two pages of the site open at once cannot undo each other.
const BANCO = 'pintaluz';
const DESENHOS = 'desenhos';

function abrirBanco() {
  return new Promise((resolver, rejeitar) => {
    const pedido = indexedDB.open(BANCO, 1);
    pedido.onupgradeneeded = () => pedido.result.createObjectStore(DESENHOS);
    pedido.onsuccess = () => resolver(pedido.result);
    pedido.onerror = () => rejeitar(pedido.error);
  });
}

let banco = null;

function gravarNoBanco(caminho, bytes) {
  return new Promise((resolver) => {
    const t = banco.transaction(DESENHOS, 'readwrite');
    t.objectStore(DESENHOS).put(bytes, caminho);
    t.oncomplete = () => resolver();
    t.onerror = t.onabort = () => {
      console.warn('Pintaluz: não foi possível guardar', caminho, t.error);
      resolver();
    };
  });
}

let pediuParaGuardar = false;

function guardarSeMudou() {
  const caminhos = m.UTF8ToString(m._pz_take_written()).split('\n').filter((c) => c !== '');
  if (caminhos.length === 0 || !banco) return;
  for (const c of caminhos) {
    const bytes = m.FS.readFile(c);
    guardando = guardando.then(() => gravarNoBanco(c, bytes));
  }
  // A child's drawings should still be there tomorrow: asked once there is
  // one to keep, since some browsers ask the user.
  if (!pediuParaGuardar && navigator.storage && navigator.storage.persist) {
    pediuParaGuardar = true;
    navigator.storage.persist().catch(() => {});
  }
}

function criarPastas(caminho) {
  let atual = '';
  for (const parte of caminho.split('/').slice(1, -1)) {
    atual += '/' + parte;
    try {
      m.FS.mkdir(atual);
    } catch (e) {
      // already there
    }
  }
}

async function montarPasta() {
  criarPastas('/pintaluz/desenhos/.');
  try {
    banco = await abrirBanco();
  } catch (e) {
    console.warn('Pintaluz: sem IndexedDB, os desenhos duram só até fechar a página', e);
    return;
  }
  const registros = await new Promise((resolver) => {
    const lidos = [];
    const t = banco.transaction(DESENHOS, 'readonly');
    t.objectStore(DESENHOS).openCursor().onsuccess = (ev) => {
      const cursor = ev.target.result;
      if (!cursor) return;
      lidos.push([cursor.key, cursor.value]);
      cursor.continue();
    };
    t.oncomplete = () => resolver(lidos);
    t.onerror = () => resolver(lidos);
  });
  for (const [caminho, bytes] of registros) {
    criarPastas(caminho);
    m.FS.writeFile(caminho, bytes);
  }
}

// --- The command box ------------------------------------------------------------

function digitar(ch) {
  if (!pronto) return;
  const cp = ch === '\r' ? 13 : ch.codePointAt(0);
  const linha = comando.value;
  const r = comTexto(linha, (p) => m._pz_key(cp, p));
  const inserir = r >>> 8;
  if (r & 1) {
    if (linha !== '') historico.push(linha);
    posHistorico = historico.length;
    rascunho = '';
  }
  if (r & 1) mostrarDica(m.UTF8ToString(m._pz_hint()));
  else if (ch !== '\r') mostrarDica('');
  if (r & 2) comando.value = m.UTF8ToString(m._pz_box_text());
  if (inserir) {
    const s = String.fromCodePoint(inserir);
    comando.setRangeText(s, comando.selectionStart, comando.selectionEnd, 'end');
  }
  if (r & 1) depoisDaLinha(r & 4);
}

// The note that a figure is being drawn, only for one that takes long
// enough to be seen: a circle must not make it flash.
const NOTA_DEPOIS_DE_MS = 300;
let inicioDaFigura = 0;

function depoisDaLinha(comFigura) {
  apresentar();
  guardarSeMudou();
  mostrarMensagens();
  if (comFigura && !rodando) {
    rodando = true;
    inicioDaFigura = performance.now();
    // The first slice at once, in the Enter key's own task: a task of its
    // own would wait behind the frame the line just asked for.
    fatia();
  }
}

// Slice after slice as tasks of their own, so that keys, Esc and the
// display's frames get their turn between any two; the screen shows the
// figure once per frame, not once per slice.
const canal = new MessageChannel();
canal.port1.onmessage = () => fatia();
const proximaFatia = () => canal.port2.postMessage(0);
let quadroPedido = false;

function pedirQuadro() {
  if (quadroPedido) return;
  quadroPedido = true;
  requestAnimationFrame(() => {
    quadroPedido = false;
    apresentar();
  });
}

function fatia() {
  if (!rodando) return;
  if (algumaCaixaAberta()) {  // a modal box holds the program, as in the window
    filaDeCaixas.then(proximaFatia);
    return;
  }
  const segue = m._pz_run_slice(FATIA_MS);
  if (segue) {
    // Timers wait behind the slices; the clock does not.
    if (performance.now() - inicioDaFigura >= NOTA_DEPOIS_DE_MS) $('desenhando').hidden = false;
    pedirQuadro();
    proximaFatia();
    return;
  }
  fimDaFigura();
}

function fimDaFigura() {
  rodando = false;
  $('desenhando').hidden = true;
  comando.value = m.UTF8ToString(m._pz_box_text());
  comando.setSelectionRange(comando.value.length, comando.value.length);
  apresentar();
  guardarSeMudou();
  mostrarMensagens();
}

// Pasted or dropped text is typed as keys, as a child would type it: each
// line break an Enter, the next line once the last one and its figure have
// ended; Esc drops the rest.
const colagem = [];
let colando = false;

function colar(texto) {
  for (const ch of texto.replace(/\r\n?/g, '\n')) colagem.push(ch);
  if (!colando) continuarColagem();
}

function continuarColagem() {
  colando = true;
  while (colagem.length) {
    if (!pronto || rodando || algumaCaixaAberta()) {
      setTimeout(continuarColagem, 16);
      return;
    }
    const ch = colagem.shift();
    if (ch === '\n') digitar('\r');
    else if (ch >= ' ' && ch !== '\x7f') digitar(ch);
  }
  colando = false;
}

comando.addEventListener('paste', (ev) => {
  ev.preventDefault();
  colar(ev.clipboardData.getData('text/plain'));
});
comando.addEventListener('drop', (ev) => {
  ev.preventDefault();
  colar(ev.dataTransfer.getData('text/plain'));
});

function parar() {
  colagem.length = 0;
  if (!m._pz_running()) return;
  m._pz_stop();
  fimDaFigura();
}

// A hint shows beside the drawing, never in it, until the next key.
function mostrarDica(texto) {
  const dica = $('dica');
  dica.textContent = texto;
  dica.hidden = texto === '';
}

function desfazer(refazer) {
  if (!pronto || rodando) return;
  if (refazer ? m._pz_redo() : m._pz_undo()) apresentar();
}

function lembrar(passo) {
  if (historico.length === 0) return;
  const fim = historico.length;
  if (posHistorico === fim) rascunho = comando.value;
  posHistorico = Math.min(Math.max(posHistorico + passo, 0), fim);
  comando.value = posHistorico < fim ? historico[posHistorico] : rascunho;
  comando.setSelectionRange(comando.value.length, comando.value.length);
}

comando.addEventListener('keydown', (ev) => {
  if (ev.isComposing) return;
  if (ev.key === 'Escape') {
    ev.preventDefault();
    parar();
  } else if ((ev.key === 'ArrowUp' || ev.key === 'ArrowDown') && !ev.ctrlKey && !ev.altKey) {
    ev.preventDefault();
    lembrar(ev.key === 'ArrowUp' ? -1 : 1);
  } else if (ev.key === 'Enter') {
    ev.preventDefault();
    digitar('\r');
  } else if (ev.ctrlKey && !ev.altKey && comando.value === '' &&
             (ev.key === 'z' || ev.key === 'Z' || ev.key === 'y' || ev.key === 'Y')) {
    // With the box empty, whole lines back and forth: Ctrl+Z, and Ctrl+Y or
    // Ctrl+Shift+Z. With text in it, the keys are the box's own.
    ev.preventDefault();
    desfazer(ev.key.toLowerCase() === 'y' || ev.shiftKey);
  }
});

// Each typed character goes through the program before the box shows it, as
// it comes: from a key, or composed (dead keys, input methods).
comando.addEventListener('beforeinput', (ev) => {
  if (ev.inputType !== 'insertText' || ev.data === null) return;
  ev.preventDefault();
  for (const ch of ev.data) digitar(ch);
});

comando.addEventListener('compositionend', (ev) => {
  const texto = ev.data || '';
  if (!texto) return;
  const fim = comando.selectionStart;
  const inicio = fim - texto.length;
  if (inicio >= 0 && comando.value.slice(inicio, fim) === texto) {
    comando.setRangeText('', inicio, fim, 'end');
  }
  for (const ch of texto) digitar(ch);
});

// The keys always go to the box, as in the window: a click on the drawing
// does not take them away.
$('area').addEventListener('mousedown', (ev) => {
  if (ev.target !== comando && !comando.disabled) {
    ev.preventDefault();
    comando.focus();
  }
});

// --- Menus ------------------------------------------------------------------------

function legendaComTecla(legenda) {
  // "&Ajuda": the letter after "&" is the access key, shown underlined.
  const frag = document.createDocumentFragment();
  const i = legenda.indexOf('&');
  if (i < 0 || i + 1 >= legenda.length) {
    frag.append(legenda.replace('&', ''));
    return { frag, tecla: null };
  }
  const u = document.createElement('u');
  u.textContent = legenda[i + 1];
  frag.append(legenda.slice(0, i), u, legenda.slice(i + 2));
  return { frag, tecla: legenda[i + 1].toLowerCase() };
}

const acoes = {
  mnuSintaxe: abrirAjuda,
  mnuAbout: abrirSobre,
  mnuSair: sair,
  mnuBaixarPng: baixarPng,
  mnuBaixarBmp: baixarBmp,
  mnuAbrirBmp: () => $('arquivo-bmp').click(),
};
const teclasDosMenus = new Map();

function fecharMenus() {
  for (const ul of document.querySelectorAll('.menu ul.aberto')) {
    ul.classList.remove('aberto');
    ul.previousElementSibling.setAttribute('aria-expanded', 'false');
  }
}

function voltarAoComando() {
  fecharMenus();
  if (!algumaCaixaAberta()) comando.focus();
}

function montarMenus(menus) {
  const barra = $('menus');
  for (const menu of menus) {
    const div = document.createElement('div');
    div.className = 'menu';
    const botao = document.createElement('button');
    botao.type = 'button';
    botao.id = menu.nome;
    const { frag, tecla } = legendaComTecla(menu.legenda);
    botao.append(frag);
    div.append(botao);
    if (menu.itens.length === 0) {
      botao.addEventListener('click', () => {
        voltarAoComando();
        if (acoes[menu.nome]) acoes[menu.nome]();
      });
    } else {
      botao.setAttribute('aria-haspopup', 'true');
      botao.setAttribute('aria-expanded', 'false');
      const ul = document.createElement('ul');
      ul.setAttribute('role', 'menu');
      for (const item of menu.itens) {
        const li = document.createElement('li');
        li.id = item.nome;
        li.setAttribute('role', 'menuitem');
        li.append(legendaComTecla(item.legenda).frag);
        li.tabIndex = -1;
        if (acoes[item.nome]) {
          li.className = 'acao';
          li.addEventListener('click', () => {
            voltarAoComando();
            acoes[item.nome]();
          });
        } else {
          li.className = 'referencia';
        }
        ul.append(li);
      }
      div.append(ul);
      // From the keyboard: arrows through the entries and to the next menu,
      // Enter picks an entry that acts.
      ul.addEventListener('keydown', (ev) => {
        const itens = [...ul.children];
        const i = itens.indexOf(document.activeElement);
        if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
          ev.preventDefault();
          const passo = ev.key === 'ArrowDown' ? 1 : -1;
          itens[(i + passo + itens.length) % itens.length].focus();
        } else if (ev.key === 'ArrowLeft' || ev.key === 'ArrowRight') {
          ev.preventDefault();
          const menus = [...document.querySelectorAll('.menu')].filter((m) => m.querySelector('ul'));
          const j = menus.indexOf(div);
          const vizinho = menus[(j + (ev.key === 'ArrowRight' ? 1 : -1) + menus.length) % menus.length];
          abrirPeloTeclado(vizinho.querySelector('button'));
        } else if ((ev.key === 'Enter' || ev.key === ' ') && i >= 0) {
          ev.preventDefault();
          itens[i].click();
        }
      });
      botao.addEventListener('click', () => {
        const abrir = !ul.classList.contains('aberto');
        fecharMenus();
        if (abrir) {
          ul.classList.add('aberto');
          botao.setAttribute('aria-expanded', 'true');
        } else {
          comando.focus();
        }
      });
    }
    if (tecla) teclasDosMenus.set(tecla, botao);
    barra.append(div);
  }
  document.addEventListener('click', (ev) => {
    if (!ev.target.closest('.menu')) fecharMenus();
  });
  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && document.querySelector('.menu ul.aberto')) {
      voltarAoComando();
    } else if (ev.altKey && !ev.ctrlKey && teclasDosMenus.has(ev.key.toLowerCase())) {
      ev.preventDefault();
      abrirPeloTeclado(teclasDosMenus.get(ev.key.toLowerCase()));
    }
  });
}

// A menu opened from the keyboard has its first entry focused; a caption
// with no entries acts at once.
function abrirPeloTeclado(botao) {
  const ul = botao.nextElementSibling;
  if (ul && ul.classList.contains('aberto')) fecharMenus();
  botao.click();
  if (ul) ul.firstElementChild?.focus();
}

// --- Help, about, leaving ---------------------------------------------------------

async function abrirAjuda() {
  const d = $('ajuda');
  const pre = d.querySelector('pre');
  if (!pre.textContent) pre.textContent = m.UTF8ToString(m._pz_help());
  await abrirModal(d, pre);
  voltarAoComando();
}

let florPintada = false;

async function abrirSobre() {
  if (!florPintada) {
    florPintada = true;
    const bytes = new Uint8ClampedArray(m.HEAPU8.buffer, m._pz_flower(), 41 * 57 * 4);
    $('sobre-flor').getContext('2d').putImageData(new ImageData(bytes, 41, 57), 0, 0);
  }
  await abrirModal($('sobre'), $('sobre').querySelector('.ok'));
  voltarAoComando();
}

// The window closes; the page cannot, so the session ends and a new one begins.
async function sair() {
  if (m._pz_running()) parar();
  pronto = false;
  comando.disabled = true;
  m._pz_restart();
  historico.length = 0;
  posHistorico = 0;
  rascunho = '';
  comando.value = '';
  mostrarDica('');
  apresentar();
  await iniciarSessao({ nome: null, saudar: true });
}

// --- The drawing to and from the computer ---------------------------------------

function baixar(blob, nome) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = nome;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

function baixarPng() {
  // The canvas holds the program's pixels exactly, and PNG keeps them.
  tela.toBlob((blob) => blob && baixar(blob, 'desenho.png'), 'image/png');
}

function baixarBmp() {
  const p = m._pz_encode_bmp();
  const bytes = m.HEAPU8.slice(p, p + m._pz_bytes_size());
  baixar(new Blob([bytes], { type: 'image/bmp' }), 'desenho.bmp');
}

$('arquivo-bmp').addEventListener('change', async (ev) => {
  const arquivo = ev.target.files[0];
  ev.target.value = '';
  if (!arquivo || !pronto) return;
  // The decoder never needs more than this of a file; the rest is not read.
  const limite = m._pz_max_picture_file_bytes();
  const bytes = new Uint8Array(await arquivo.slice(0, limite).arrayBuffer());
  if (rodando) parar();
  const p = m._malloc(Math.max(1, bytes.length));
  try {
    m.HEAPU8.set(bytes, p);
    comTexto(arquivo.name, (nome) => m._pz_import_picture(nome, p, bytes.length));
  } finally {
    m._free(p);
  }
  apresentar();
  guardarSeMudou();
  await mostrarMensagens();
  voltarAoComando();
});

// --- Start-up ---------------------------------------------------------------------

function preencherTextos() {
  document.title = textos.titulo;
  for (const id of ['mensagem-legenda', 'entrada-legenda']) $(id).textContent = textos.legenda;
  for (const b of document.querySelectorAll('dialog .ok')) b.textContent = textos.ok;
  document.querySelector('#entrada .cancelar').textContent = textos.cancelar;
  document.querySelector('#entrada .texto').textContent = textos.qualNome;
  $('sobre-legenda').textContent = textos.sobreTitulo;
  document.querySelector('#sobre .credito1').textContent = textos.credito1;
  document.querySelector('#sobre .credito2').textContent = textos.credito2;
  document.querySelector('#sobre .pasta').textContent = textos.pasta;
  $('ajuda-legenda').textContent = textos.ajudaTitulo;
  document.querySelector('#ajuda .fechar').textContent = textos.fechar;
  $('desenhando').textContent = textos.desenhando;
  montarMenus([
    ...textos.menus,
    {
      nome: 'mnuDesenho',
      legenda: textos.menuDesenho,
      itens: [
        { nome: 'mnuBaixarPng', legenda: textos.baixarPng },
        { nome: 'mnuBaixarBmp', legenda: textos.baixarBmp },
        { nome: 'mnuAbrirBmp', legenda: textos.abrirDoComputador },
      ],
    },
  ]);
}

async function iniciarSessao({ nome, saudar }) {
  if (nome === null) nome = await perguntarNome();
  comTexto(nome, (p) => m._pz_set_name(p));
  if (saudar) await mensagem(comTexto(nome, (p) => m.UTF8ToString(m._pz_greeting(p))));
  pronto = true;
  comando.disabled = false;
  comando.focus();
}

// The program cannot go on after an error of its own (it never throws for
// anything a child types): the page says so instead of going silent.
function parouComErro() {
  pronto = false;
  rodando = false;
  comando.disabled = true;
  const aviso = $('parou');
  aviso.textContent = textos ? textos.parou : 'O Pintaluz parou por causa de um erro. Recarregue a página.';
  aviso.hidden = false;
  $('carregando').hidden = true;
}

async function iniciar() {
  ajustarEscala();
  try {
    const { default: criarPintaluz } = await import(moduloDoPrograma());
    m = await criarPintaluz({ onAbort: parouComErro });
  } catch (e) {
    // No WebAssembly, or the files did not arrive.
    $('carregando').textContent = 'Não foi possível abrir o Pintaluz neste navegador. Use uma versão recente do Chrome, Edge, Firefox ou Safari.';
    return;
  }
  m._pz_start();
  textos = JSON.parse(m.UTF8ToString(m._pz_texts()));
  preencherTextos();
  apresentar();
  $('carregando').hidden = true;
  await montarPasta();
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('./sw.js').catch(() => {});
  // ?nome=Ana answers the name prompt and ?saudacao=0 skips the greeting,
  // as the window's --nome and --sem-saudacao.
  const params = new URLSearchParams(location.search);
  await iniciarSessao({ nome: params.has('nome') ? params.get('nome') : null, saudar: params.get('saudacao') !== '0' });
}

// For scripts and tests: whether the program is idle, and the folder written through.
window.pintaluz = {
  ocioso: () => pronto && !rodando && !colando && !algumaCaixaAberta(),
  guardado: () => guardando,
};

iniciar();
