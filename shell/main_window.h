#pragma once
// The main window "Logo": canvas, command box, help object, menus. It wires
// widgets to the session and holds no state of the program itself.

#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "shell/canvas_view.h"
#include "shell/command_box.h"
#include "shell/help_object.h"
#include "shell/line_typer.h"
#include "shell/reference_window.h"
#include "shell/session.h"
#include "shell/start_options.h"
#include "shell/window_host.h"

namespace pintaluz {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const StartOptions& options, QWidget* parent = nullptr);

    // The start-up: colours, origin and home, then the window shows; once it
    // is on screen, the name prompt and the greeting follow, and
    // startupFinished is emitted with the command box focused.
    void start();
    bool startupDone() const { return startupDone_; }

    // "&Sair" and the close box: with a drawing changed since it was last
    // saved or opened, asks whether to save it first; then ends the program.
    void leave();
    // Ends the program at once (--sair, the system's end request).
    void quit();
    // "&Informações sobre os autores": the about box, modal.
    void showAbout();
    // The command reference, beside the window (F1, or the help object).
    void showReference();
    ReferenceWindow* referenceWindow() { return reference_; }

    // The window's size at the design: the canvas and the menu bar over it,
    // in logical pixels, with no frame.
    static QSize designSize();

    Session& session() { return *session_; }
    Engine& engine() { return session_->engine(); }
    WindowHost& host() { return host_; }
    CommandBoxEdit& commandBox() { return *box_; }
    CanvasView& canvasView() { return *view_; }
    HelpObject& helpObject() { return *help_; }
    LineTyper& typer() { return *typer_; }
    const StartOptions& options() const { return options_; }

signals:
    void startupFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void placeAtDesignPosition();
    void startDialogue();
    // The origin follows the window's outer size as the window system
    // reports it now; a frame that was not known before the window showed is
    // taken into account before the user can type anything.
    void recentre();
    // False when the user chose to stay, or saving failed.
    bool mayLeave();

    StartOptions options_;
    WindowHost host_;
    CanvasView* view_ = nullptr;
    CommandBoxEdit* box_ = nullptr;
    HelpObject* help_ = nullptr;
    std::unique_ptr<Session> session_;
    LineTyper* typer_ = nullptr;
    ReferenceWindow* reference_ = nullptr;  // made when first asked for
    QTimer hintTimer_;
    WindowMetrics centredFor_{};
    bool started_ = false;
    bool dialogueStarted_ = false;
    bool startupDone_ = false;
    bool ending_ = false;
    bool asking_ = false;  // whether to save before leaving
};

}  // namespace pintaluz
