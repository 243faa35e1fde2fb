// The menu bar: the program's menus (platform/menus.h) and the page's own
// Desenho menu, by mouse, touch and keyboard.
import { giveCommandTheKeys } from './focus.js';
import { byId } from './program.js';

const menuKeys = new Map();

export function captionWithKey(caption) {
  // "&Ajuda": the letter after "&" is the access key, shown underlined.
  const frag = document.createDocumentFragment();
  const i = caption.indexOf('&');
  if (i < 0 || i + 1 >= caption.length) {
    frag.append(caption.replace('&', ''));
    return { frag, key: null };
  }
  const u = document.createElement('u');
  u.textContent = caption[i + 1];
  frag.append(caption.slice(0, i), u, caption.slice(i + 2));
  return { frag, key: caption[i + 1].toLowerCase() };
}

export function closeMenus() {
  for (const ul of document.querySelectorAll('.menu ul.aberto')) {
    ul.classList.remove('aberto');
    ul.previousElementSibling.setAttribute('aria-expanded', 'false');
  }
}

export function backToCommand() {
  closeMenus();
  giveCommandTheKeys();
}

// A menu opened from the keyboard has its first entry focused; a caption
// with no entries acts at once.
function openByKeyboard(button) {
  const ul = button.nextElementSibling;
  if (ul && ul.classList.contains('aberto')) closeMenus();
  button.click();
  if (ul) ul.firstElementChild?.focus();
}

// menus: [{ name, caption, entries: [{ name, caption }] }]; actions: the
// entries that act, by name. The others show the command they stand for.
export function buildMenus(menus, actions) {
  const bar = byId('menus');
  for (const menu of menus) {
    const div = document.createElement('div');
    div.className = 'menu';
    const button = document.createElement('button');
    button.type = 'button';
    button.id = menu.name;
    const { frag, key } = captionWithKey(menu.caption);
    button.append(frag);
    div.append(button);
    if (menu.entries.length === 0) {
      button.addEventListener('click', () => {
        backToCommand();
        if (actions[menu.name]) actions[menu.name]();
      });
    } else {
      button.setAttribute('aria-haspopup', 'true');
      button.setAttribute('aria-expanded', 'false');
      const ul = document.createElement('ul');
      ul.setAttribute('role', 'menu');
      for (const entry of menu.entries) {
        const li = document.createElement('li');
        li.id = entry.name;
        li.setAttribute('role', 'menuitem');
        li.append(captionWithKey(entry.caption).frag);
        li.tabIndex = -1;
        if (entry.shortcut) {
          const key = document.createElement('span');
          key.className = 'atalho';
          key.textContent = entry.shortcut;
          li.append(key);
        }
        if (entry.group) {
          // One choice of the group is checked (lesson.js says which).
          li.setAttribute('role', 'menuitemradio');
          li.setAttribute('aria-checked', 'false');
          li.dataset.grupo = entry.group;
        }
        if (actions[entry.name]) {
          li.className = 'acao';
          li.addEventListener('click', () => {
            backToCommand();
            actions[entry.name]();
          });
        } else {
          // A command's card: chosen, it closes the menu, as in the window.
          // The teacher's entries the page does not have yet are grey instead.
          li.className = menu.name === 'mnuAula' ? 'indisponivel' : 'referencia';
          if (menu.name === 'mnuAula') li.setAttribute('aria-disabled', 'true');
          li.addEventListener('click', backToCommand);
        }
        ul.append(li);
      }
      div.append(ul);
      // From the keyboard: arrows through the entries and to the next menu,
      // Enter picks an entry that acts.
      ul.addEventListener('keydown', (ev) => {
        const items = [...ul.children];
        const i = items.indexOf(document.activeElement);
        if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
          ev.preventDefault();
          const step = ev.key === 'ArrowDown' ? 1 : -1;
          items[(i + step + items.length) % items.length].focus();
        } else if (ev.key === 'ArrowLeft' || ev.key === 'ArrowRight') {
          ev.preventDefault();
          const withEntries = [...document.querySelectorAll('.menu')].filter((d) => d.querySelector('ul'));
          const j = withEntries.indexOf(div);
          const next = withEntries[(j + (ev.key === 'ArrowRight' ? 1 : -1) + withEntries.length) % withEntries.length];
          openByKeyboard(next.querySelector('button'));
        } else if ((ev.key === 'Enter' || ev.key === ' ') && i >= 0) {
          ev.preventDefault();
          items[i].click();
        }
      });
      button.addEventListener('click', () => {
        const open = !ul.classList.contains('aberto');
        closeMenus();
        if (open) {
          ul.classList.add('aberto');
          button.setAttribute('aria-expanded', 'true');
        } else {
          giveCommandTheKeys();
        }
      });
    }
    if (key) menuKeys.set(key, button);
    bar.append(div);
  }
  document.addEventListener('click', (ev) => {
    if (ev.target.closest('.menu') || !document.querySelector('.menu ul.aberto')) return;
    // A click beside an open menu closes it; the keys go back to the box
    // unless the click gave them to something else.
    const active = document.activeElement;
    closeMenus();
    if (!active || active === document.body || active.closest('.menu')) giveCommandTheKeys();
  });
  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && document.querySelector('.menu ul.aberto')) {
      backToCommand();
    } else if (ev.altKey && !ev.ctrlKey && menuKeys.has(ev.key.toLowerCase())) {
      ev.preventDefault();
      openByKeyboard(menuKeys.get(ev.key.toLowerCase()));
    }
  });
}
