#pragma once
// The main window "Logo": canvas, command box, menus. It wires widgets to the
// session and holds no state of the program itself.

#include <QMainWindow>
#include <memory>

#include "shell/canvas_view.h"
#include "shell/command_box.h"
#include "shell/session.h"
#include "shell/window_host.h"

namespace pintaluz {

struct StartOptions {
    QString appFolder;
    std::optional<QString> nome;  // answers the name prompt
    bool saudacao = true;
};

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(const StartOptions& options, QWidget* parent = nullptr);

    Session& session() { return *session_; }
    WindowHost& host() { return host_; }
    CommandBoxEdit& commandBox() { return *box_; }
    CanvasView& canvasView() { return *view_; }

    // Steps 1-4 of start-up run before the window shows; this runs the rest
    // (name prompt, greeting) once the window is on screen.
    void startDialogue();

    static constexpr int kClientWidth = 614;
    static constexpr int kClientHeight = 408;

private:
    StartOptions options_;
    WindowHost host_;
    CanvasView* view_ = nullptr;
    CommandBoxEdit* box_ = nullptr;
    std::unique_ptr<Session> session_;
};

}  // namespace pintaluz
