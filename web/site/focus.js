// Where the keys go: the command box, whenever nothing else asks for them.
import { byId } from './program.js';

const command = byId('comando');

// The box's caret when it last lost the keys, kept with the text it was in.
let left = null;
let refocusing = false;
command.addEventListener('blur', () => {
  if (refocusing) return;
  left = { value: command.value, start: command.selectionStart, end: command.selectionEnd, dir: command.selectionDirection };
});

// Chromium gives the focus back to the box when a modal box closes, but after
// a click or a tap inside the closing box the document's selection stays
// there and no typed key reaches the box. Blurred and focused again, with its
// caret set, the box takes the selection with the focus. The caret is where
// it was, or at the end when the text changed meanwhile.
export function giveCommandTheKeys() {
  if (command.disabled || document.querySelector('dialog[open]')) return;
  refocusing = true;
  if (document.activeElement === command) command.blur();
  command.focus();
  refocusing = false;
  const n = command.value.length;
  if (left && left.value === command.value) command.setSelectionRange(left.start, left.end, left.dir);
  else if (command.selectionStart === 0 && command.selectionEnd === 0) command.setSelectionRange(n, n);
}
