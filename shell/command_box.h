#pragma once
// txtComando, the one-line command box. Each typed character goes to the key
// handler before the box inserts it, whether it comes as a key or composed by
// an input method; characters outside Windows-1252 do nothing. Up and Down
// recall the lines typed earlier in this run. Pasted or dropped text is
// handed to onPaste, which types it as keys.

#include <QLineEdit>
#include <QStringList>
#include <functional>

#include "interpreter/dispatcher.h"

namespace pintaluz {

class CommandBoxEdit : public QLineEdit, public CommandBox {
public:
    explicit CommandBoxEdit(QWidget* parent = nullptr);

    // Called with each typed character's code; may replace it (0: ignore).
    // Returns true when the key ran a line.
    std::function<bool(std::uint8_t& code)> onKey;
    // Called on Esc.
    std::function<void()> onEscape;
    // The undo and redo keys with the box empty, or while its line runs: the
    // drawing's, not the typing's.
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    // True while the line in the box is running (a figure being drawn).
    std::function<bool()> lineRunning;
    // Any key pressed in the box, before it does anything.
    std::function<void()> onKeyPressed;
    // Called with text pasted (the paste key, the middle button, the
    // context menu) or dropped on the box.
    std::function<void(const QString&)> onPaste;

    // Types text at the cursor as keys: each character through the key
    // handler; control characters, line breaks included, do nothing.
    void typeText(const QString& text);
    // The Enter key; true when it ran a line.
    bool pressEnter();

    std::string text() const override;
    void setText(const std::string& text) override;
    void focus() override;

    // Lines typed in this run, oldest first, as they were when Enter ran them.
    const QStringList& history() const { return history_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One typed character (or Enter, code 13) through the key handler.
    bool typeCharacter(char32_t cp, QKeyEvent* original);
    void recall(int step);
    void paste(const QString& text);

    QStringList history_;
    int historyPos_ = 0;
    QString draft_;  // what was being typed when Up first left it
};

}  // namespace pintaluz
