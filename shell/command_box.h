#pragma once
// txtComando, the one-line command box: the session's box on screen. Each
// typed character goes to onCharacter, whether it comes as a key or composed
// by an input method; the session decides what it does and the box shows
// the result (showBox()). Pasted or dropped text goes to onPaste, Up and Down to
// onRecall. Cursor keys, Backspace and the typing's own undo stay the box's.

#include <QLineEdit>
#include <functional>
#include <string>

#include "interpreter/line_session.h"

namespace pintaluz {

class CommandBoxEdit : public QLineEdit {
public:
    explicit CommandBoxEdit(QWidget* parent = nullptr);

    // Each typed character (U'\r' for Enter; U'\b' for Backspace while a line
    // runs), in Unicode: one outside Windows-1252 is the session's to drop.
    std::function<void(char32_t cp)> onCharacter;
    // Called on Esc.
    std::function<void()> onEscape;
    // The undo and redo keys with the box empty, or while its line runs: the
    // drawing's, not the typing's.
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    // True while the line in the box is running (a figure being drawn), or
    // keys wait for one.
    std::function<bool()> lineRunning;
    // Any key pressed in the box, before it does anything.
    std::function<void()> onKeyPressed;
    // Called with text pasted (the paste key, the middle button, the
    // context menu) or dropped on the box.
    std::function<void(const QString&)> onPaste;
    // Up (-1) and Down (+1).
    std::function<void(int step)> onRecall;

    // The text (Windows-1252) and the selection, as the session keeps them.
    BoxState state() const;
    // Shows the session's box. A character typed at the cursor goes in as
    // the box's own typing, so that its undo still takes it back.
    void showBox(const BoxState& box);

    std::string text() const;
    void focus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void typeCharacter(char32_t cp, QKeyEvent* original);
    void paste(const QString& text);
};

}  // namespace pintaluz
