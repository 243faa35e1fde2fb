#pragma once
// The main window "Logo": canvas, command box, help object, menus. It wires
// widgets to the session and holds no state of the program itself.

#include <QMainWindow>
#include <QTimer>
#include <cstddef>
#include <memory>
#include <optional>

#include "shell/canvas_view.h"
#include "shell/command_box.h"
#include "shell/help_object.h"
#include "shell/lesson_lines.h"
#include "shell/line_typer.h"
#include "shell/reference_window.h"
#include "shell/session.h"
#include "shell/start_options.h"
#include "shell/window_host.h"

class QActionGroup;
class QPrinter;
class QPushButton;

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

    // «Aula».
    void setSpeed(Speed speed);
    // «Exemplos…»: the list of titles; the one chosen is typed in.
    void chooseExample();
    // Types examples()[index] into the box, line by line, as a paste.
    void typeExample(std::size_t index);
    // «Salvar aula…» and «Abrir aula…»: ask for the file, then do it.
    void askSaveLesson();
    void askOpenLesson();
    // The lines of this session as a script; false when it could not be
    // written, which the user has been told.
    bool saveLesson(const QString& path);
    // A lesson file typed in as a paste; false when it cannot be read (told).
    bool openLesson(const QString& path);
    // «Linhas desta aula» (Ctrl+L): shows or hides the panel.
    void toggleLessonLines();
    LessonLines& lessonLines() { return *lessonLines_; }
    // «Próximo aluno»: the unsaved drawing asked about as «Sair» asks, then
    // a clean session and the name prompt again.
    void nextChild();
    QPushButton& stepButton() { return *stepButton_; }
    // «Imprimir…» (Ctrl+P): the printer asked for, then printDrawing.
    void askPrint();
    // The drawing alone, scaled to fit the page with its proportions, and
    // under it a line with the child's name and the date.
    void printDrawing(QPrinter& printer);
    // «Tela cheia» (F11; Esc with no line running comes back): the canvas
    // scaled by the largest whole factor that fits, the box under it. A
    // maximized window is laid out the same.
    void toggleFullScreen();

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
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void wireLessonMenu();
    void showNotes();
    // The controls for the window's state: at the design's places, or
    // round the projected canvas when full screen or maximized.
    void layOut();
    // The name prompt (unless given) and the greeting.
    void askName(const std::optional<QString>& given);
    void placeAtDesignPosition();
    void startDialogue();
    // The origin follows the window's outer size as the window system
    // reports it now; a frame that was not known before the window showed is
    // taken into account before the user can type anything.
    void recentre();
    // False when the user chose to stay (the box has the keyboard again), when
    // saving failed, or while the question is already open or the window ends.
    bool mayLeave();
    bool askWhetherToLeave();

    StartOptions options_;
    WindowHost host_;
    CanvasView* view_ = nullptr;
    CommandBoxEdit* box_ = nullptr;
    HelpObject* help_ = nullptr;
    std::unique_ptr<Session> session_;
    LineTyper* typer_ = nullptr;
    ReferenceWindow* reference_ = nullptr;  // made when first asked for
    LessonLines* lessonLines_ = nullptr;
    QPushButton* stepButton_ = nullptr;
    QActionGroup* speeds_ = nullptr;
    QRect normalGeometry_;  // before «Tela cheia», to come back to
    bool fullScreen_ = false;
    QTimer hintTimer_;
    WindowMetrics centredFor_{};
    bool started_ = false;
    bool dialogueStarted_ = false;
    bool startupDone_ = false;
    bool ending_ = false;
    bool asking_ = false;  // whether to save before leaving
};

}  // namespace pintaluz
