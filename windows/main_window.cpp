#include "windows/main_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/arrow_raster.h"
#include "platform/cp1252.h"
#include "engine/commands.h"
#include "platform/design.h"
#include "interpreter/leaving.h"
#include "platform/examples.h"
#include "platform/line_reader.h"
#include "platform/picture_files.h"
#include "platform/menus.h"
#include "platform/os/files.h"
#include "platform/texts.h"
#include "windows/about_box.h"
#include "windows/dialogs.h"
#include "windows/lesson_lines.h"
#include "windows/object_proc.h"
#include "windows/reference_window.h"
#include "windows/wide.h"

namespace pintaluz::win {
namespace {

constexpr wchar_t kWindowClass[] = L"PintaluzJanela";
constexpr wchar_t kHelpClass[] = L"PintaluzAjuda";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr UINT kStartMessage = WM_APP + 1;
constexpr UINT_PTR kHintTimer = 1;
constexpr int kFirstMenuId = 1000;
// A figure's slice between two looks at the messages.
constexpr std::int64_t kSliceNs = std::int64_t(design::kSliceMs) * 1'000'000;

// The notes over the canvas's lower left, as the Qt window draws them.
constexpr int kNoteMargin = 6;
constexpr int kNotePadding = 5;
constexpr int kNoteGap = 4;
constexpr COLORREF kNotePaper = RGB(255, 250, 205);
constexpr COLORREF kNoteInk = RGB(40, 40, 40);

int dpiOf(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi && hwnd) return int(getDpi(hwnd));
    HDC dc = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

// Whole device pixels per canvas pixel, so that every line keeps one width.
int scaleFor(int dpi) { return std::max(1, int(std::lround(double(dpi) / 96.0))); }

RECT outerFor(int clientWidth, int clientHeight, int dpi) {
    RECT r{0, 0, clientWidth, clientHeight};
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = reinterpret_cast<AdjustFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjust) adjust(&r, kStyle, TRUE, 0, UINT(dpi));
    else ::AdjustWindowRectEx(&r, kStyle, TRUE, 0);
    return r;
}

HFONT makeFont(const wchar_t* face, double points, int weight, int pixelsPerInch) {
    const int height = -int(std::lround(points * pixelsPerInch / 72.0));
    return ::CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

RECT scaled(const design::Rect& r, int s) { return RECT{r.x * s, r.y * s, (r.x + r.width) * s, (r.y + r.height) * s}; }

BoxState readBox(HWND box) {
    const int n = ::GetWindowTextLengthW(box);
    std::wstring w(std::size_t(n) + 1, L'\0');
    w.resize(std::size_t(::GetWindowTextW(box, w.data(), n + 1)));
    DWORD start = 0, end = 0;
    ::SendMessageW(box, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    BoxState b;
    b.text = narrowCp1252(w);
    const int size = int(b.text.size());
    b.selStart = std::min(int(start), size);
    b.selEnd = std::min(int(end), size);
    return b;
}

// «Aula > Velocidade»: the speed of each entry.
std::optional<Speed> speedOf(std::string_view entry) {
    if (entry == "mnuVelocidadeRapida") return Speed::Fast;
    if (entry == "mnuVelocidadeNormal") return Speed::Normal;
    if (entry == "mnuVelocidadeDevagar") return Speed::Slow;
    if (entry == "mnuVelocidadePasso") return Speed::Step;
    return std::nullopt;
}

bool countPointerPass(TurtleState& state) {
    if (state.hintCount > 1) return false;
    ++state.hintCount;
    return state.hintCount <= 1;
}

}  // namespace

// --- The host ---------------------------------------------------------------------

WindowHost::WindowHost(MainWindow& window, std::string appFolder)
    : window_(window),
      appFolder_(std::move(appFolder)),
      canvas_(design::kCanvasWidth, design::kCanvasHeight, design::kBackground) {}

void WindowHost::messageBox(const std::string& textUtf8) { showMessage(window_.handle(), textUtf8); }

WindowMetrics WindowHost::metrics() const {
    // Canvas pixels at 15 twips each: the frame, caption and menu bar included.
    RECT r{};
    if (window_.handle()) ::GetWindowRect(window_.handle(), &r);
    const float s = float(window_.scale());
    constexpr float k = design::kTwipsPerPixel;
    return WindowMetrics{float(r.right - r.left) / s * k, float(r.bottom - r.top) / s * k, k, k};
}

// --- The window -------------------------------------------------------------------

MainWindow::MainWindow(const WindowOptions& options)
    : options_(options), host_(*this, options.appFolder), session_(std::make_unique<LineSession>(host_, clock_)) {}

MainWindow::~MainWindow() {
    if (accelerators_) ::DestroyAcceleratorTable(accelerators_);
    if (boxFont_) ::DeleteObject(boxFont_);
    if (noteFont_) ::DeleteObject(noteFont_);
}

bool MainWindow::create(int showCommand) {
    HINSTANCE inst = ::GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX cc{sizeof cc, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&cc);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = objectProc<MainWindow, &MainWindow::hwnd_, &MainWindow::handle>;
    wc.hInstance = inst;
    wc.hIcon = HICON(::LoadImageW(inst, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    wc.hIconSm = HICON(::LoadImageW(inst, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                    ::GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    // A second window of the same process (the tests) finds the classes made.
    const auto made = [](ATOM a) { return a != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS; };
    if (!made(::RegisterClassExW(&wc))) return false;
    WNDCLASSEXW hc{};
    hc.cbSize = sizeof hc;
    hc.style = CS_DBLCLKS;
    hc.lpfnWndProc = helpProc;
    hc.hInstance = inst;
    hc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    hc.lpszClassName = kHelpClass;
    if (!made(::RegisterClassExW(&hc))) return false;
    registerAboutBox(inst);

    buildMenus();
    accelerators_ = makeAccelerators();
    hwnd_ = ::CreateWindowExW(0, kWindowClass, widen(texts::kWindowTitle).c_str(), kStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, 100, 100, nullptr, menu_, inst, this);
    if (!hwnd_) return false;
    // Controls in the order of the design, which is also the tab order.
    box_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                             0, 0, 10, 10, hwnd_, HMENU(1), inst, nullptr);
    help_ = ::CreateWindowExW(0, kHelpClass, L"OLE1", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, 10, 10, hwnd_,
                              HMENU(2), inst, this);
    ::SetWindowSubclass(box_, boxProc, 1, DWORD_PTR(this));
    ::SendMessageW(box_, EM_SETLIMITTEXT, WPARAM(design::kMaxLineCharacters), 0);
    fitToScreen(dpiOf(hwnd_));

    // Colours, origin and home for the window's real outer size, then the
    // window shows; the name prompt follows once it is on screen.
    session_->start();
    // The size the origin was reckoned from, for a debugger (and the tests,
    // which render the same lines with pintaluz-lote --janela).
    const WindowMetrics m = host_.metrics();
    const std::wstring said = L"pintaluz: janela " + std::to_wstring(int(m.outerWidthTwips / m.twipsPerPixelX)) + L"x" +
                              std::to_wstring(int(m.outerHeightTwips / m.twipsPerPixelY)) + L"\n";
    ::OutputDebugStringW(said.c_str());
    applyEffects();
    present();
    ::ShowWindow(hwnd_, showCommand);
    ::UpdateWindow(hwnd_);
    ::SetFocus(box_);
    ::PostMessageW(hwnd_, kStartMessage, 0, 0);
    return true;
}

void MainWindow::buildMenus() {
    menu_ = ::CreateMenu();
    for (const MenuDesign& m : menuBarDesign()) {
        const std::wstring caption = widen(m.caption);
        if (m.entries.empty()) {
            menuNames_.push_back(widen(m.name));
            ::AppendMenuW(menu_, MF_STRING, UINT_PTR(kFirstMenuId + menuNames_.size() - 1), caption.c_str());
            continue;
        }
        HMENU popup = ::CreatePopupMenu();
        for (const MenuEntry& e : m.entries) {
            menuNames_.push_back(widen(e.name));
            const UINT id = UINT(kFirstMenuId + menuNames_.size() - 1);
            std::wstring text = widen(e.caption);
            if (!e.shortcut.empty()) text += L"\t" + widen(e.shortcut);
            // The teacher's entries this window does not have yet say so by
            // being grey, rather than doing nothing when chosen.
            const bool missing = m.name == "mnuAula" && !speedOf(e.name) && e.name != "mnuSalvarAula" &&
                                 e.name != "mnuAbrirAula" && e.name != "mnuProximoAluno" && e.name != "mnuExemplos" &&
                                 e.name != "mnuLinhasAula" && e.name != "mnuTelaCheia";
            ::AppendMenuW(popup, MF_STRING | (missing ? MF_GRAYED : 0), id, text.c_str());
            if (!e.group.empty()) {
                MENUITEMINFOW info{};
                info.cbSize = sizeof info;
                info.fMask = MIIM_FTYPE;
                info.fType = MFT_STRING | MFT_RADIOCHECK;
                ::SetMenuItemInfoW(popup, id, FALSE, &info);
                if (speedOf(e.name) == Speed::Fast) ::CheckMenuRadioItem(popup, id, id, id, MF_BYCOMMAND);
            }
        }
        ::AppendMenuW(menu_, MF_POPUP, UINT_PTR(popup), caption.c_str());
    }
}

HACCEL MainWindow::makeAccelerators() const {
    std::vector<ACCEL> keys;
    for (std::size_t i = 0; i < menuNames_.size(); ++i) {
        const WORD id = WORD(kFirstMenuId + i);
        if (menuNames_[i] == L"mnuLinhasAula") keys.push_back(ACCEL{FCONTROL | FVIRTKEY, 'L', id});
        if (menuNames_[i] == L"mnuTelaCheia") keys.push_back(ACCEL{FVIRTKEY, VK_F11, id});
    }
    return keys.empty() ? nullptr : ::CreateAcceleratorTableW(keys.data(), int(keys.size()));
}

void MainWindow::fitToScreen(int dpi) {
    // The largest whole scale at which the window fits its screen's work area.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT work = mi.rcWork;
    int s = scaleFor(dpi);
    RECT outer{};
    for (;; --s) {
        outer = outerFor(design::kCanvasWidth * s, design::kCanvasHeight * s, dpi);
        if (s == 1 || (outer.right - outer.left <= work.right - work.left &&
                       outer.bottom - outer.top <= work.bottom - work.top))
            break;
    }
    scale_ = s;
    // The client area's corner at the design's place, the frame kept on screen.
    const int left = std::max<int>(work.left, mi.rcMonitor.left + design::kClientLeft * s + outer.left);
    const int top = std::max<int>(work.top, mi.rcMonitor.top + design::kClientTop * s + outer.top);
    ::SetWindowPos(hwnd_, nullptr, left, top, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // The menu bar may take two rows where the frame is narrow: the client
    // area is what must have the design size.
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const int dw = design::kCanvasWidth * s - client.right, dh = design::kCanvasHeight * s - client.bottom;
    if (dw || dh)
        ::SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    layOut();
}

void MainWindow::layOut() {
    const int s = scale_;
    const int ppi = 96 * s;
    if (boxFont_) ::DeleteObject(boxFont_);
    if (noteFont_) ::DeleteObject(noteFont_);
    // The design font is a Windows bitmap font; the system maps it to the
    // nearest face it has.
    boxFont_ = makeFont(L"MS Sans Serif", design::kCommandFontPoints, FW_BOLD, ppi);
    noteFont_ = makeFont(L"Segoe UI", 9, FW_NORMAL, ppi);
    ::SendMessageW(box_, WM_SETFONT, WPARAM(boxFont_), TRUE);
    const RECT b = scaled(design::kCommandBox, s), h = scaled(design::kHelpObject, s);
    ::MoveWindow(box_, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
    ::MoveWindow(help_, h.left, h.top, h.right - h.left, h.bottom - h.top, TRUE);
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void MainWindow::startDialogue() {
    if (ending_ || startupDone_) return;
    // The next child is always asked; --nome answers only for the first.
    const std::optional<std::string> name =
        options_.name && !askName_ ? options_.name : askText(hwnd_, std::string(texts::kWhatIsYourName));
    if (ending_) return;
    // Exactly as typed: no trimming, no change of case; Cancelar gives the empty name.
    session_->engine().state.userName = cp1252::fromUtf8(name.value_or(std::string()));
    if (options_.greet) showMessage(hwnd_, texts::greeting(cp1252::toUtf8(session_->engine().state.userName)));
    if (ending_) return;
    // Said once the child has been greeted; a scripted start has no one to read it.
    if (!startupNote_.empty() && options_.greet) showMessage(hwnd_, startupNote_);
    if (ending_) return;
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(box_);
    startupDone_ = true;
    for (const std::string& line : script_) session_->typeLine(line);
    script_.clear();
    applyEffects();
}

int MainWindow::run() {
    MSG m;
    for (;;) {
        if (session_->busy() && !ending_) {
            while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (m.message == WM_QUIT) return int(m.wParam);
                if (translated(m)) continue;
                ::TranslateMessage(&m);
                ::DispatchMessageW(&m);
            }
            if (ending_ || !session_->busy()) continue;
            if (session_->waitingForStep()) {
                ::WaitMessage();  // Space, or anything else, wakes the loop
                continue;
            }
            session_->runFor(kSliceNs);
            applyEffects();
            // A slower speed shows each primitive for its time: a frame every
            // 16 ms or so, and the thread asleep in between.
            if (session_->speed() != Speed::Fast && session_->busy())
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 16, QS_ALLINPUT);
            continue;
        }
        if (startupDone_ && options_.quitWhenDone && !ending_) {
            ::UpdateWindow(hwnd_);  // the last frame shows before the window goes
            quit();
        }
        const BOOL r = ::GetMessageW(&m, nullptr, 0, 0);
        if (r == 0) return int(m.wParam);
        if (r == -1) return 1;
        if (translated(m)) continue;
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

bool MainWindow::translated(MSG& m) {
    if (reference_ && reference_->dialogMessage(m)) return true;
    // The menu's shortcuts, from the main window and the lesson's lines.
    const bool ours = m.hwnd == hwnd_ || ::IsChild(hwnd_, m.hwnd) ||
                      (lessonLines_ && (m.hwnd == lessonLines_->handle() || ::IsChild(lessonLines_->handle(), m.hwnd)));
    return accelerators_ && ours && ::TranslateAcceleratorW(hwnd_, accelerators_, &m);
}

bool MainWindow::turn() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) return false;
        if (translated(m)) continue;
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
    if (ending_) return false;
    if (session_->busy() && !session_->waitingForStep()) {
        session_->runFor(kSliceNs);
        applyEffects();
    }
    return true;
}

void MainWindow::lessonFile(bool save) {
    if (!startupDone_ || ending_) return;
    wchar_t path[MAX_PATH * 4] = L"";
    const std::wstring folder = widen(options_.appFolder);
    std::wstring filter = widen(texts::kLessonFileFilter);
    filter += L'\0';
    filter += L"*.txt";
    filter += L'\0';
    const std::wstring title = widen(save ? texts::kSaveLessonTitle : texts::kOpenLessonTitle);
    OPENFILENAMEW f{};
    f.lStructSize = sizeof f;
    f.hwndOwner = hwnd_;
    f.lpstrFilter = filter.c_str();
    f.lpstrFile = path;
    f.nMaxFile = DWORD(std::size(path));
    f.lpstrInitialDir = folder.c_str();
    f.lpstrTitle = title.c_str();
    f.lpstrDefExt = L"txt";
    f.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const bool chosen = save ? ::GetSaveFileNameW(&f) : ::GetOpenFileNameW(&f);
    if (ending_) return;
    if (chosen) {
        const std::string file = narrow(path);
        if (save) {
            // The lines as a script pintaluz-lote and --executar read.
            const std::string text = session_->lessonText();
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
            const os::FileError why = os::writeFileAtomically(file, {bytes, text.size()});
            if (why != os::FileError::None) showMessage(hwnd_, texts::lessonNotSaved(writeFailureText(why)));
        } else {
            openLesson(file);
        }
    }
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(box_);
}

void MainWindow::openLesson(const std::string& path) {
    // Read whole before anything is typed: a file that cannot be read
    // changes nothing.
    os::ScriptFile file = os::ScriptFile::open(path);
    const std::string shown = path.substr(path.find_last_of("\\/") + 1);
    ScriptLines lines(sourceOf(file), shown);
    std::vector<std::string> keys;
    while (std::optional<DecodedLine> line = lines.next()) keys.push_back(std::move(line->keys));
    if (lines.failure()) {
        showMessage(hwnd_, *lines.failure());
        return;
    }
    if (!session_->busy() && !session_->box().text.empty()) session_->setBox(BoxState{});
    for (const std::string& k : keys) session_->typeLine(k);
    applyEffects();
}

void MainWindow::chooseExample() {
    if (!startupDone_ || ending_) return;
    std::vector<std::string> titles;
    for (const Example& e : examples()) titles.emplace_back(e.title);
    const std::optional<std::size_t> chosen = askChoice(hwnd_, std::string(texts::kExamplesTitle), titles);
    if (ending_) return;
    if (chosen && *chosen < examples().size()) {
        // The lesson begins on a box of its own: half a command typed before
        // would spoil its first line.
        syncBoxToSession();
        if (!session_->busy() && !session_->box().text.empty()) session_->setBox(BoxState{});
        session_->paste(examples()[*chosen].text);
        applyEffects();
    }
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(box_);
}

void MainWindow::toggleLessonLines() {
    if (ending_) return;
    if (!lessonLines_) {
        lessonLines_ = std::make_unique<LessonLinesWindow>(hwnd_, scale_);
        lessonLines_->onChosen = [this](const std::string& line) {
            if (!startupDone_ || ending_ || session_->busy()) return;
            session_->setBox(BoxState{line, int(line.size()), int(line.size())});
            showBox();
            applyEffects();
            ::SetForegroundWindow(hwnd_);
            ::SetFocus(box_);
        };
    }
    lessonLines_->showLines(session_->history(), session_->historyHints());
    lessonLines_->toggle();
}

void MainWindow::toggleFullScreen() {
    if (ending_) return;
    if (!fullScreen_) {
        // The whole canvas and the box under it, at the largest whole scale
        // the monitor takes; the canvas pixels, and so the coordinates, stay.
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &mi);
        const RECT m = mi.rcMonitor;
        const int w = std::max(design::kCanvasWidth, design::kCommandBox.x + design::kCommandBox.width);
        const int h = std::max(design::kCanvasHeight, design::kCommandBox.y + design::kCommandBox.height);
        const int s = std::max(1, std::min(int(m.right - m.left) / w, int(m.bottom - m.top) / h));
        ::GetWindowRect(hwnd_, &windowedRect_);
        windowedScale_ = scale_;
        fullScreen_ = true;
        scale_ = s;
        ::SetMenu(hwnd_, nullptr);
        ::SetWindowLongPtrW(hwnd_, GWL_STYLE, LONG_PTR((kStyle & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP | WS_VISIBLE));
        ::SetWindowPos(hwnd_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_FRAMECHANGED);
    } else {
        fullScreen_ = false;
        scale_ = windowedScale_;
        ::SetWindowLongPtrW(hwnd_, GWL_STYLE, LONG_PTR(kStyle | WS_VISIBLE));
        ::SetMenu(hwnd_, menu_);
        const RECT& r = windowedRect_;
        ::SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    layOut();
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    host_.pixelCanvas().growTo((client.right + scale_ - 1) / scale_, (client.bottom + scale_ - 1) / scale_);
    present();
    ::InvalidateRect(hwnd_, nullptr, FALSE);
    ::SetFocus(box_);
}

void MainWindow::nextChild() {
    if (!startupDone_ || !mayLeave()) return;
    // Nothing is typed until the next child has given a name.
    startupDone_ = false;
    session_->restart();
    ::KillTimer(hwnd_, kHintTimer);
    setHint({});
    setNote({});
    session_->start();
    applyEffects();
    showBox();
    present();
    askName_ = true;
    ::PostMessageW(hwnd_, kStartMessage, 0, 0);
}

bool MainWindow::mayLeave() {
    // A second close while the question is open is the same question.
    if (ending_ || asking_) return false;
    asking_ = true;
    const bool go = askWhetherToLeave();
    asking_ = false;
    if (ending_) return false;
    if (!go) ::SetFocus(box_);
    return go;
}

bool MainWindow::askWhetherToLeave() {
    LeaveQuestions ask;
    ask.saveBeforeLeaving = [this] { return askSaveBeforeLeaving(hwnd_); };
    ask.drawingName = [this](const std::string& offered) -> std::optional<std::string> {
        const std::optional<std::string> name =
            askText(hwnd_, std::string(texts::kDrawingNamePrompt), cp1252::toUtf8(offered));
        if (!name || ending_) return std::nullopt;
        return cp1252::fromUtf8(*name);
    };
    ask.taken = [this](const std::string& name) {
        const std::wstring path = widen(host_.pathInFolder(cp1252::toUtf8(name) + ".bmp"));
        return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    return pintaluz::mayLeave(*session_, ask);
}

void MainWindow::leave() {
    if (mayLeave()) quit();
}

void MainWindow::quit() {
    if (ending_) return;
    ending_ = true;
    closeAboutBoxes();
    reference_.reset();
    if (hwnd_) ::DestroyWindow(hwnd_);
}

// --- Session to screen ----------------------------------------------------------------

void MainWindow::applyEffects() {
    SessionEffects fx = session_->takeEffects();
    if (fx.boxChanged) showBox();
    if (fx.frame) present();
    if (fx.hintCleared) {
        ::KillTimer(hwnd_, kHintTimer);
        setHint({});
    }
    if (fx.hint) {
        setHint(widen(*fx.hint));
        ::SetTimer(hwnd_, kHintTimer, UINT(design::kHintMs), nullptr);
    }
    if (fx.noteChanged) setNote(session_->drawingNote() ? widen(texts::kDrawingEscToStop) : std::wstring());
    if (lessonLines_) lessonLines_->showLines(session_->history(), session_->historyHints());
}

void MainWindow::present() {
    PixelCanvas& c = host_.pixelCanvas();
    // At a slower speed the walk's picture stands in the canvas's place while
    // a primitive is shown; where it differed is drawn again when it ends.
    const auto walk = session_->walkFrame();
    const PixelImage& image = walk ? walk->canvas : c.image();
    PixelRect area = c.takeDirty();
    area.unite(walkArea_);
    walkArea_ = walk ? walk->area : PixelRect{};
    area.unite(walkArea_);
    if (!arrow_ || shown_.width() != image.width() || shown_.height() != image.height()) {
        shown_ = PixelImage(image.width(), image.height());
        // At the canvas's own pixels: the screen stretches both alike.
        arrow_ = std::make_unique<ArrowOverlay>(image.width(), image.height(), 1);
        area = PixelRect{0, 0, image.width(), image.height()};
    }
    area.unite(arrow_->bounds());
    area.unite(arrow_->draw(walk ? walk->arrow : session_->engine().turtle()));
    area.x0 = std::max(area.x0, 0);
    area.y0 = std::max(area.y0, 0);
    area.x1 = std::min(area.x1, image.width());
    area.y1 = std::min(area.y1, image.height());
    if (area.empty()) return;
    const PixelImage& over = arrow_->image();
    for (int y = area.y0; y < area.y1; ++y) {
        const std::uint32_t* src = image.row(y);
        const std::uint32_t* arrow = over.row(y);
        std::uint32_t* dst = shown_.row(y);
        for (int x = area.x0; x < area.x1; ++x) dst[x] = arrow[x] ? arrow[x] : src[x];
    }
    invalidateCanvas(area);
}

void MainWindow::invalidateCanvas(const PixelRect& r) {
    const RECT d{r.x0 * scale_, r.y0 * scale_, r.x1 * scale_, r.y1 * scale_};
    ::InvalidateRect(hwnd_, &d, FALSE);
}

namespace {

struct NoteBox {
    const std::wstring* text;
    RECT box;
};

// The drawing note nearest the box, the hint above it, measured in `dc`
// with the note font in it: painting and invalidating must agree on them.
std::vector<NoteBox> noteBoxes(HDC dc, int s, const std::wstring& note, const std::wstring& hint) {
    std::vector<NoteBox> boxes;
    const int maxWidth = (design::kCanvasWidth - 2 * kNoteMargin - 2 * kNotePadding) * s;
    const int pad = kNotePadding * s;
    int bottom = (design::kCommandBox.y - kNoteMargin) * s;
    for (const std::wstring* text : {&note, &hint}) {
        if (text->empty()) continue;
        RECT t{0, 0, maxWidth, 0};
        ::DrawTextW(dc, text->c_str(), int(text->size()), &t, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        const RECT n{kNoteMargin * s, bottom - (t.bottom - t.top) - 2 * pad,
                     kNoteMargin * s + (t.right - t.left) + 2 * pad, bottom};
        boxes.push_back({text, n});
        bottom = n.top - kNoteGap * s;
    }
    return boxes;
}

}  // namespace

void MainWindow::paint(HDC dc, const RECT& area) {
    const int s = scale_;
    // The notes are opaque: the canvas under them is never drawn, so they do not flicker.
    const RECT notes = notesRect();
    if (!::IsRectEmpty(&notes)) ::ExcludeClipRect(dc, notes.left, notes.top, notes.right, notes.bottom);
    const int x0 = std::max<int>(0, area.left / s), y0 = std::max<int>(0, area.top / s);
    const int x1 = std::min<int>(shown_.width(), (area.right + s - 1) / s);
    const int y1 = std::min<int>(shown_.height(), (area.bottom + s - 1) / s);
    if (x0 < x1 && y0 < y1) {
        // The band's own rows as a top-down DIB: no doubt about where a
        // source rectangle starts.
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = shown_.width();
        bi.bmiHeader.biHeight = -(y1 - y0);
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        ::StretchDIBits(dc, x0 * s, y0 * s, (x1 - x0) * s, (y1 - y0) * s, x0, 0, x1 - x0, y1 - y0, shown_.row(y0), &bi,
                        DIB_RGB_COLORS, SRCCOPY);
    }
    // Beyond the image (never, while the image follows the window): the background.
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const Rgb bg = design::kBackground;
    HBRUSH brush = ::CreateSolidBrush(RGB(bg.r, bg.g, bg.b));
    if (client.right > shown_.width() * s) {
        RECT r{shown_.width() * s, 0, client.right, client.bottom};
        ::FillRect(dc, &r, brush);
    }
    if (client.bottom > shown_.height() * s) {
        RECT r{0, shown_.height() * s, client.right, client.bottom};
        ::FillRect(dc, &r, brush);
    }
    ::DeleteObject(brush);
    ::SelectClipRgn(dc, nullptr);
    if (::IsRectEmpty(&notes)) return;
    HGDIOBJ oldFont = ::SelectObject(dc, noteFont_);
    HBRUSH paper = ::CreateSolidBrush(kNotePaper);
    HBRUSH edge = ::CreateSolidBrush(kNoteInk);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kNoteInk);
    const int pad = kNotePadding * s;
    for (const NoteBox& n : noteBoxes(dc, s, note_, hint_)) {
        ::FillRect(dc, &n.box, paper);
        ::FrameRect(dc, &n.box, edge);
        RECT inside{n.box.left + pad, n.box.top + pad, n.box.right - pad, n.box.bottom - pad};
        ::DrawTextW(dc, n.text->c_str(), int(n.text->size()), &inside, DT_WORDBREAK | DT_NOPREFIX);
    }
    ::DeleteObject(paper);
    ::DeleteObject(edge);
    ::SelectObject(dc, oldFont);
}

RECT MainWindow::notesRect() const {
    RECT all{};
    if (note_.empty() && hint_.empty()) return all;
    HDC dc = ::GetDC(hwnd_);
    HGDIOBJ oldFont = ::SelectObject(dc, noteFont_);
    for (const NoteBox& n : noteBoxes(dc, scale_, note_, hint_)) ::UnionRect(&all, &all, &n.box);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(hwnd_, dc);
    return all;
}

void MainWindow::setHint(std::wstring text) {
    if (text == hint_) return;
    const RECT before = notesRect();
    hint_ = std::move(text);
    const RECT after = notesRect();
    ::InvalidateRect(hwnd_, &before, FALSE);
    ::InvalidateRect(hwnd_, &after, FALSE);
}

void MainWindow::setNote(std::wstring text) {
    if (text == note_) return;
    const RECT before = notesRect();
    note_ = std::move(text);
    const RECT after = notesRect();
    ::InvalidateRect(hwnd_, &before, FALSE);
    ::InvalidateRect(hwnd_, &after, FALSE);
}

// --- The command box ------------------------------------------------------------------

void MainWindow::syncBoxToSession() {
    if (session_->busy()) return;
    const BoxState now = readBox(box_);
    if (!(now == session_->box())) session_->setBox(now);
}

void MainWindow::showBox() {
    const BoxState& want = session_->box();
    const BoxState have = readBox(box_);
    updatingBox_ = true;
    if (want.text != have.text) {
        // A typed character replaces the selection, as the edit's own
        // typing would, so that its undo still takes it back.
        const std::size_t keepBefore = std::size_t(std::min(have.selStart, have.selEnd));
        const std::size_t keepAfter = have.text.size() - std::size_t(std::max(have.selStart, have.selEnd));
        const bool insertion = want.text.size() >= keepBefore + keepAfter &&
                               want.text.compare(0, keepBefore, have.text, 0, keepBefore) == 0 &&
                               want.text.compare(want.text.size() - keepAfter, keepAfter, have.text,
                                                 have.text.size() - keepAfter, keepAfter) == 0 &&
                               std::size_t(want.selEnd) == want.text.size() - keepAfter && want.selStart == want.selEnd;
        if (insertion) {
            const std::wstring typed =
                widenCp1252(std::string_view(want.text).substr(keepBefore, want.text.size() - keepAfter - keepBefore));
            ::SendMessageW(box_, EM_SETSEL, WPARAM(have.selStart), LPARAM(have.selEnd));
            ::SendMessageW(box_, EM_REPLACESEL, TRUE, LPARAM(typed.c_str()));
        } else {
            ::SetWindowTextW(box_, widenCp1252(want.text).c_str());
        }
    }
    ::SendMessageW(box_, EM_SETSEL, WPARAM(want.selStart), LPARAM(want.selEnd));
    ::SendMessageW(box_, EM_SCROLLCARET, 0, 0);
    updatingBox_ = false;
}

void MainWindow::typeKey(char32_t cp) {
    // Nothing runs before the user has been asked their name.
    if (!startupDone_ || ending_) return;
    syncBoxToSession();
    session_->key(cp);
    applyEffects();
}

void MainWindow::pasteClipboard() {
    if (!startupDone_ || ending_ || !::OpenClipboard(hwnd_)) return;
    std::string text;
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* w = static_cast<const wchar_t*>(::GlobalLock(h))) {
            text = narrow(w);
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    if (text.empty()) return;
    syncBoxToSession();
    session_->paste(text);
    applyEffects();
}

LRESULT CALLBACK MainWindow::boxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    return reinterpret_cast<MainWindow*>(self)->boxMessage(box, msg, wp, lp);
}

LRESULT MainWindow::boxMessage(HWND box, UINT msg, WPARAM wp, LPARAM lp) {
    const bool busy = session_->busy();
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | ::DefSubclassProc(box, msg, wp, lp);
    case WM_CHAR: {
        const wchar_t c = wchar_t(wp);
        switch (c) {
        case 0x1B:  // Esc
            if (fullScreen_ && !busy) {
                toggleFullScreen();
            } else if (startupDone_) {
                session_->escape();
                applyEffects();
            }
            return 0;
        case 0x16:  // Ctrl+V
            pasteClipboard();
            return 0;
        case 0x1A:  // Ctrl+Z: the drawing's undo when the box is empty or a line runs
            if (!startupDone_) return 0;
            syncBoxToSession();
            if (busy || session_->box().text.empty()) session_->undo();
            else {
                ::DefSubclassProc(box, EM_UNDO, 0, 0);
                syncBoxToSession();
            }
            applyEffects();
            return 0;
        case 0x19:  // Ctrl+Y
            if (!startupDone_) return 0;
            syncBoxToSession();
            if (busy || session_->box().text.empty()) session_->redo();
            applyEffects();
            return 0;
        case 0x01:  // Ctrl+A
            ::SendMessageW(box, EM_SETSEL, 0, -1);
            return 0;
        case 0x03:  // Ctrl+C: the edit's own copy
            return ::DefSubclassProc(box, msg, wp, lp);
        case 0x18:  // Ctrl+X
            if (busy || !startupDone_) return 0;
            ::DefSubclassProc(box, WM_CUT, 0, 0);
            syncBoxToSession();
            return 0;
        case 13:
            typeKey(U'\r');
            return 0;
        case 8:
            typeKey(U'\b');
            return 0;
        default:
            if (c < 32) return 0;
            // Surrogates are outside the character set: typeKey drops them.
            typeKey(char32_t(c));
            return 0;
        }
    }
    case WM_KEYDOWN:
        switch (wp) {
        case VK_UP:
        case VK_DOWN:
            if (startupDone_) {
                syncBoxToSession();
                session_->recall(wp == VK_UP ? -1 : 1);
                applyEffects();
            }
            return 0;
        case VK_F1:
            showReference();
            return 0;
        case VK_DELETE:
            if (busy || !startupDone_) return 0;
            ::DefSubclassProc(box, msg, wp, lp);
            syncBoxToSession();
            return 0;
        }
        break;
    case WM_PASTE:
        pasteClipboard();
        return 0;
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
        if (busy || !startupDone_) return 0;
        {
            const LRESULT r = ::DefSubclassProc(box, msg, wp, lp);
            syncBoxToSession();
            return r;
        }
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(box, boxProc, 1);
        break;
    }
    return ::DefSubclassProc(box, msg, wp, lp);
}

// --- The help object ------------------------------------------------------------------

void MainWindow::setHelpAvailable(bool on) {
    helpAvailable_ = on;
    // Unavailable, it takes no pointer input: no moves, no double click.
    ::EnableWindow(help_, on ? TRUE : FALSE);
    ::InvalidateRect(help_, nullptr, TRUE);
}

LRESULT CALLBACK MainWindow::helpProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->help_) return ::DefWindowProcW(hwnd, msg, wp, lp);
    return self->helpMessage(msg, wp, lp);
}

LRESULT MainWindow::helpMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEMOVE:
        if (helpAvailable_ && countPointerPass(session_->engine().state))
            showMessage(hwnd_, std::string(texts::kDoubleClickToOpenHelp));
        return 0;
    case WM_LBUTTONDBLCLK:
        if (helpAvailable_) showReference();
        return 0;
    case WM_LBUTTONDOWN:
        // Taken here: the canvas would give the keyboard to the command box.
        return 0;
    case WM_KILLFOCUS: {
        // Only the focus moving on to another control of this window counts:
        // the hint's own box, a menu or another program leave it available.
        const HWND to = HWND(wp);
        if (to && (to == hwnd_ || ::IsChild(hwnd_, to))) setHelpAvailable(false);
        ::InvalidateRect(help_, nullptr, TRUE);
        return 0;
    }
    case WM_SETFOCUS:
        ::InvalidateRect(help_, nullptr, TRUE);
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_F1) showReference();
        if (wp == VK_TAB) ::SetFocus(box_);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(help_, &ps);
        paintHelpObject(dc);
        ::EndPaint(help_, &ps);
        return 0;
    }
    }
    return ::DefWindowProcW(help_, msg, wp, lp);
}

void MainWindow::paintHelpObject(HDC dc) {
    RECT r{};
    ::GetClientRect(help_, &r);
    const int s = scale_;
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOW));
    ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_BTNSHADOW));
    // A page with a folded corner and a few lines of text.
    const int w = r.right, left = w / 2 - 7 * s, top = 2 * s, right = left + 13 * s, bottom = top + 16 * s,
              fold = 4 * s;
    HPEN ink = ::CreatePen(PS_SOLID, s, RGB(64, 64, 64));
    HPEN blue = ::CreatePen(PS_SOLID, s, RGB(0, 0, 160));
    HGDIOBJ oldPen = ::SelectObject(dc, ink);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    const POINT page[] = {{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}};
    ::Polygon(dc, page, 5);
    const POINT corner[] = {{right - fold, top}, {right - fold, top + fold}, {right, top + fold}};
    ::Polyline(dc, corner, 3);
    ::SelectObject(dc, blue);
    for (int y = top + 6 * s; y < bottom - s; y += 3 * s) {
        ::MoveToEx(dc, left + 3 * s, y, nullptr);
        ::LineTo(dc, right - 3 * s + 1, y);
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(ink);
    ::DeleteObject(blue);
    HFONT f = makeFont(L"Segoe UI", 6.5, FW_NORMAL, 96 * s);
    HGDIOBJ oldFont = ::SelectObject(dc, f);
    const std::wstring label = widen(design::kHelpDocumentFile);
    RECT t{0, bottom + s, w, r.bottom};
    const bool selected = helpAvailable_ && ::GetFocus() == help_;
    SIZE ext{};
    ::GetTextExtentPoint32W(dc, label.c_str(), int(label.size()), &ext);
    if (selected) {
        RECT sel{(w - ext.cx) / 2 - s, t.top, (w + ext.cx) / 2 + s, t.top + ext.cy};
        ::FillRect(dc, &sel, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::DrawTextW(dc, label.c_str(), int(label.size()), &t, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(f);
}

void MainWindow::showReference() {
    if (ending_ || !::IsWindowEnabled(hwnd_)) return;  // under an open box, the box comes first
    if (!reference_) reference_ = std::make_unique<ReferenceWindow>(hwnd_, scale_);
    reference_->present();
}

void MainWindow::showAbout() {
    if (ending_) return;
    runAboutBox(hwnd_, scale_, options_.appFolder);
    if (ending_) return;
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(box_);
}

// --- The window's messages ------------------------------------------------------------

LRESULT MainWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kStartMessage:
        startDialogue();
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wp) - kFirstMenuId;
        if (HIWORD(wp) > 1 || id < 0 || id >= int(menuNames_.size())) break;
        // The reference entries and "." have no action of their own.
        const std::wstring& name = menuNames_[std::size_t(id)];
        if (name == L"mnuSintaxe") {
            setHelpAvailable(true);
            ::SetFocus(help_);
        } else if (name == L"mnuAbout") {
            showAbout();
        } else if (name == L"mnuSair") {
            leave();
        } else if (name == L"mnuSalvarAula" || name == L"mnuAbrirAula") {
            lessonFile(name == L"mnuSalvarAula");
        } else if (name == L"mnuProximoAluno") {
            nextChild();
        } else if (name == L"mnuExemplos") {
            chooseExample();
        } else if (name == L"mnuLinhasAula") {
            toggleLessonLines();
        } else if (name == L"mnuTelaCheia") {
            toggleFullScreen();
        } else if (const auto speed = speedOf(narrow(name))) {
            session_->setSpeed(*speed);
            // The group's entries are next to each other: the first and last ids bound it.
            UINT first = UINT(LOWORD(wp)), last = first;
            while (first > UINT(kFirstMenuId) && speedOf(narrow(menuNames_[first - 1 - kFirstMenuId]))) --first;
            while (last + 1 < UINT(kFirstMenuId + menuNames_.size()) && speedOf(narrow(menuNames_[last + 1 - kFirstMenuId])))
                ++last;
            ::CheckMenuRadioItem(menu_, first, last, UINT(LOWORD(wp)), MF_BYCOMMAND);
            applyEffects();
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd_, &ps);
        paint(dc, ps.rcPaint);
        ::EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // the paint covers it all
    case WM_LBUTTONDOWN:
        // A click on the drawing gives the keyboard back to the command box.
        ::SetFocus(box_);
        return 0;
    case WM_ACTIVATE:
        // The control that had the keys gets them back when the window does
        // (the help object stays available across a box or another program).
        if (LOWORD(wp) == WA_INACTIVE) {
            const HWND f = ::GetFocus();
            if (f && ::IsChild(hwnd_, f)) lastFocus_ = f;
        } else if (!ending_) {
            ::SetFocus(lastFocus_ && ::IsWindowEnabled(lastFocus_) ? lastFocus_ : box_);
        }
        return 0;
    case WM_SETFOCUS:
        ::SetFocus(lastFocus_ && ::IsWindowEnabled(lastFocus_) ? lastFocus_ : box_);
        return 0;
    case WM_TIMER:
        if (wp == kHintTimer) {
            ::KillTimer(hwnd_, kHintTimer);
            setHint({});
        }
        return 0;
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED && box_) {
            // The drawing surface grows with the window, so a cleared canvas
            // of a larger window can be drawn on all over.
            host_.pixelCanvas().growTo((LOWORD(lp) + scale_ - 1) / scale_, (HIWORD(lp) + scale_ - 1) / scale_);
            present();
        }
        return 0;
    case WM_GETMINMAXINFO: {
        if (fullScreen_) break;
        // Never smaller than the design: the command box and the help object stay in sight.
        const RECT o = outerFor(design::kCanvasWidth * scale_, design::kCanvasHeight * scale_, dpiOf(hwnd_));
        auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
        mm->ptMinTrackSize = POINT{o.right - o.left, o.bottom - o.top};
        return 0;
    }
    case WM_DPICHANGED:
        fitToScreen(HIWORD(wp));
        present();
        return 0;
    case WM_CLOSE:
        leave();
        return 0;
    case WM_DESTROY:
        ending_ = true;
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace pintaluz::win
