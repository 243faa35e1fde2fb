#pragma once
// OLE1, the help object: a document icon labelled "Logo.txt" over the
// canvas. Unavailable it takes no pointer input and no focus; the help menu
// makes it available and gives it the focus, and it stays available until
// the focus moves on to another control. While available, the first pointer
// move over it in the run shows a hint, and a double click opens the
// command reference.

#include <QWidget>
#include <functional>

#include "engine/turtle_state.h"

namespace pintaluz {

// One pointer move over the available help object. True when the hint is to
// show now: on the first move of the run only. The count stops once it has
// passed 1, so it can never overflow.
bool countPointerPass(TurtleState& state);

class HelpObject final : public QWidget {
    Q_OBJECT

public:
    HelpObject(TurtleState& state, QWidget* parent = nullptr);

    bool available() const { return available_; }
    // The engine's state, which a new engine («Próximo aluno») replaces.
    void setState(TurtleState& state) { state_ = &state; }
    // The menu command: available, then the follow-up, which gives it the focus.
    void makeAvailable();

    // The double click on the available object.
    std::function<void()> onOpen;

    QSize sizeHint() const override { return {41, 33}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setAvailable(bool on);

    TurtleState* state_;
    bool available_ = false;
};

}  // namespace pintaluz
