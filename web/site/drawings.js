// The drawings kept in the browser as the child sees them: the box «Desenhos
// salvos» (names, sizes, and deleting one after a question) and a question
// with buttons of its own, which leaving asks too.
import { openModal } from './dialogs.js';
import { app, byId, withCString } from './program.js';
import { deleteDrawing, listDrawings } from './storage.js';

const box = byId('desenhos');
const question = byId('pergunta');
const nameBox = byId('nome-desenho');

const said = (f, s) => withCString(s, (p) => app.pz.UTF8ToString(f(p)));

// Asks `text` with the buttons given as [value, caption], the first focused;
// resolves with the value chosen, '' for Esc.
export function ask(text, buttons) {
  question.querySelector('.texto').textContent = text;
  const row = question.querySelector('.botoes');
  row.replaceChildren(...buttons.map(([value, caption]) => {
    const b = document.createElement('button');
    b.value = value;
    b.textContent = caption;
    return b;
  }));
  return openModal(question, row.firstElementChild);
}

// Asks a drawing's name, offering `offered` selected; '' for Cancelar.
export function askDrawingName(offered) {
  const field = byId('nome-desenho-campo');
  field.value = offered;
  const turn = openModal(nameBox, field).then((v) => (v === 'ok' ? field.value.trim() : ''));
  field.select();
  return turn;
}

async function fillList() {
  const { texts } = app;
  const drawings = await listDrawings();
  box.querySelector('.vazio').hidden = drawings.length > 0;
  box.querySelector('.lista').replaceChildren(...drawings.map((d) => {
    const li = document.createElement('li');
    const name = document.createElement('span');
    name.className = 'nome';
    name.textContent = d.name;
    const size = document.createElement('span');
    size.className = 'tamanho';
    size.textContent = app.pz.UTF8ToString(app.pz._pz_drawing_size(d.bytes));
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'apagar';
    remove.textContent = texts.deleteDrawing;
    remove.addEventListener('click', async () => {
      const answer = await ask(said(app.pz._pz_delete_question, d.name),
        [['cancelar', texts.cancel], ['apagar', texts.deleteDrawing]]);
      if (answer !== 'apagar') return;
      try {
        await deleteDrawing(d.path);
      } catch (e) {
        console.warn('Pintaluz: não foi possível apagar', d.path, e);
      }
      await fillList();
      box.querySelector('.fechar').focus();
    });
    li.append(name, size, remove);
    return li;
  }));
}

// «Desenhos salvos»: what ABRIR can open, read afresh each time (another
// page of the site may have kept or deleted one).
export async function openSavedDrawings() {
  const { texts } = app;
  byId('desenhos-legenda').textContent = texts.savedDrawingsTitle;
  box.querySelector('.vazio').textContent = texts.noSavedDrawings;
  box.querySelector('.fechar').textContent = texts.close;
  await fillList();
  await openModal(box, box.querySelector('.fechar'));
}

export function labelDrawingBoxes() {
  const { texts } = app;
  for (const id of ['pergunta-legenda', 'nome-desenho-legenda']) byId(id).textContent = texts.caption;
  nameBox.querySelector('.texto').textContent = texts.drawingNamePrompt;
  nameBox.querySelector('.ok').textContent = texts.ok;
  nameBox.querySelector('.cancelar').textContent = texts.cancel;
}
