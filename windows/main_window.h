#pragma once
// The main window "Logo" in plain Win32: the canvas blitted from the core's
// pixels, the command box, the help object and the menus. Every key and
// every line goes to the LineSession; this only carries events in and
// pixels out.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "interpreter/line_session.h"
#include "platform/arrow_raster.h"
#include "platform/pixel_canvas.h"
#include "platform/window_options.h"

namespace pintaluz::win {

class MainWindow;
class ReferenceWindow;
class LessonLinesWindow;

// The engine's services on this window.
class WindowHost final : public Host {
public:
    WindowHost(MainWindow& window, std::string appFolder);
    Canvas& canvas() override { return canvas_; }
    const Canvas& canvas() const override { return canvas_; }
    void messageBox(const std::string& textUtf8) override;
    WindowMetrics metrics() const override;
    std::string appFolder() const override { return appFolder_; }
    void repaintNow() override {}  // the session reports a frame; the loop presents it
    PixelCanvas& pixelCanvas() { return canvas_; }

private:
    MainWindow& window_;
    std::string appFolder_;
    PixelCanvas canvas_;
};

class MainWindow {
public:
    explicit MainWindow(const WindowOptions& options);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Builds and shows the window; the name prompt and the greeting follow
    // from the message loop. False when the window cannot be made.
    bool create(int showCommand);
    // The message loop: figures run in slices between the messages, and with
    // nothing to do the loop sleeps in GetMessage. Returns the exit code.
    int run();

    HWND handle() const { return hwnd_; }
    int scale() const { return scale_; }
    // Script lines to type once the start-up is over (Windows-1252).
    void setScript(std::vector<std::string> lines) { script_ = std::move(lines); }
    void setStartupNote(std::string note) { startupNote_ = std::move(note); }

    // "&Sair" and the close box: with a drawing not saved (or a figure still
    // drawing), first the question whether to save it; then every window
    // goes at once.
    void leave();
    void quit();

    // For the tests that drive the window by its messages, as the keyboard does.
    LineSession& session() { return *session_; }
    PixelCanvas& pixelCanvas() { return host_.pixelCanvas(); }
    HWND commandBox() const { return box_; }
    bool startupDone() const { return startupDone_; }
    const std::wstring& hint() const { return hint_; }
    // One turn of the loop without waiting: the messages there are, then a
    // slice of the running line. False once the program is ending.
    bool turn();

private:
    static LRESULT CALLBACK boxProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK helpProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT boxMessage(HWND box, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT helpMessage(UINT msg, WPARAM wp, LPARAM lp);

    void buildMenus();
    void layOut();
    void startDialogue();
    void paint(HDC dc, const RECT& area);
    void paintHelpObject(HDC dc);
    void present();  // the drawing and the arrow, where they changed
    void applyEffects();
    void syncBoxToSession();
    void showBox();
    void typeKey(char32_t cp);
    void pasteClipboard();
    void setHint(std::wstring text);
    void setNote(std::wstring text);
    void invalidateCanvas(const PixelRect& r);
    RECT notesRect() const;
    void setHelpAvailable(bool on);
    void showReference();
    void showAbout();
    // False when the user chose to stay (the box has the keyboard again), when
    // saving failed, or while the question is already open or the window ends.
    bool mayLeave();
    bool askWhetherToLeave();
    void lessonFile(bool save);  // «Salvar aula», «Abrir aula»
    void openLesson(const std::string& path);
    void nextChild();  // «Próximo aluno»
    void chooseExample();  // «Exemplos…»
    void toggleLessonLines();  // «Linhas desta aula»
    void toggleFullScreen();   // «Tela cheia»
    HACCEL makeAccelerators() const;
    // The keys of the other windows and the menu's shortcuts, before a
    // message is dispatched.
    bool translated(MSG& m);
    void fitToScreen(int dpi);

    WindowOptions options_;
    WindowHost host_;
    SteadyClock clock_;
    std::unique_ptr<LineSession> session_;
    std::unique_ptr<ReferenceWindow> reference_;  // made when first asked for
    std::unique_ptr<LessonLinesWindow> lessonLines_;  // made when first asked for
    HACCEL accelerators_ = nullptr;
    bool fullScreen_ = false;
    RECT windowedRect_{};  // the window and its scale before «Tela cheia»
    int windowedScale_ = 1;
    HWND hwnd_ = nullptr;
    HWND box_ = nullptr;
    HWND help_ = nullptr;
    HWND lastFocus_ = nullptr;  // the control with the keys when the window was left
    HMENU menu_ = nullptr;
    HFONT boxFont_ = nullptr;
    HFONT noteFont_ = nullptr;
    int scale_ = 1;
    // The canvas and the arrow over it, the words the screen gets.
    PixelImage shown_;
    std::unique_ptr<ArrowOverlay> arrow_;
    PixelRect walkArea_;  // where the last frame showed the walk's picture
    std::vector<std::wstring> menuNames_;  // by command id
    std::wstring hint_;
    std::wstring note_;
    std::vector<std::string> script_;
    std::string startupNote_;
    bool helpAvailable_ = false;
    bool startupDone_ = false;
    bool ending_ = false;
    bool asking_ = false;
    bool askName_ = false;  // «Próximo aluno»: the prompt shows even with --nome
    bool updatingBox_ = false;
};

}  // namespace pintaluz::win
