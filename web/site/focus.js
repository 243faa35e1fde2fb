// Where the keys go: the command box, whenever nothing else asks for them.
import { byId } from './program.js';

const command = byId('comando');

// Chromium gives the focus back to the box when a modal box closes, but after
// a click or a tap inside the closing box the document's selection stays
// there and no typed key reaches the box. Blurred and focused again, the box
// takes the selection with the focus, its caret where it was.
export function giveCommandTheKeys() {
  if (command.disabled || document.querySelector('dialog[open]')) return;
  const { selectionStart, selectionEnd, selectionDirection } = command;
  if (document.activeElement === command) command.blur();
  command.focus();
  command.setSelectionRange(selectionStart, selectionEnd, selectionDirection);
}
