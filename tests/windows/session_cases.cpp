// The table of a typed line's life (tests/data/session/cases.txt) played into
// the real Win32 window by the messages the keyboard and the clipboard give
// its command box, nothing run between two events unless a slice is asked
// for; then the same lines typed one by one into another window, each to its
// end: the state, the drawing, the history, the box and the hint must agree.
//
//     pintaluz-casos.exe CASES.txt     (exit 0 when every case holds)
#include <windows.h>

#include <cstdio>
#include <string>

#include "batch/state_json.h"
#include "platform/cp1252.h"
#include "tests/support/session_cases.h"
#include "windows/main_window.h"
#include "windows/wide.h"

using namespace pintaluz;
using testing::SessionCase;
using testing::SessionEvent;

namespace {

int failures = 0;

void fail(const SessionCase& c, const std::string& what) {
    ++failures;
    std::printf("FALHOU: %s: %s\n", c.name.c_str(), what.c_str());
}

WindowOptions options() {
    WindowOptions o;
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    o.appFolder = o.dataFolder = temp;
    o.name = "Ana";
    o.greet = false;
    return o;
}

bool runUntil(win::MainWindow& w, bool (*done)(win::MainWindow&)) {
    for (int i = 0; i < 200000; ++i) {
        if (done(w)) return true;
        if (!w.turn()) return false;
    }
    return false;
}

bool started(win::MainWindow& w) { return w.startupDone(); }
bool idle(win::MainWindow& w) { return !w.session().busy(); }

void key(win::MainWindow& w, wchar_t c) { ::SendMessageW(w.commandBox(), WM_CHAR, WPARAM(c), 0); }

void paste(win::MainWindow& w, const std::string& utf8) {
    const std::wstring text = win::widen(utf8);
    if (!::OpenClipboard(nullptr)) return;
    ::EmptyClipboard();
    HGLOBAL g = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* p = static_cast<wchar_t*>(::GlobalLock(g));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, p);
    ::GlobalUnlock(g);
    ::SetClipboardData(CF_UNICODETEXT, g);
    ::CloseClipboard();
    key(w, 0x16);  // Ctrl+V
}

void play(win::MainWindow& w, const SessionCase& c) {
    using K = SessionEvent::Kind;
    for (const SessionEvent& ev : c.events) {
        switch (ev.kind) {
        case K::Key: key(w, wchar_t(ev.key)); break;
        case K::Enter: key(w, L'\r'); break;
        case K::Esc: key(w, 0x1B); break;
        case K::Undo: key(w, 0x1A); break;
        case K::Redo: key(w, 0x19); break;
        case K::Slice: w.turn(); break;
        case K::Paste: paste(w, ev.text); break;
        }
    }
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : " | ") + s;
    return out;
}

std::string boxText(HWND box) {
    std::wstring w(std::size_t(::GetWindowTextLengthW(box)) + 1, L'\0');
    w.resize(std::size_t(::GetWindowTextW(box, w.data(), int(w.size()))));
    return win::narrow(w);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("uso: pintaluz-casos CASOS.txt\n");
        return 2;
    }
    const auto cases = testing::readSessionCases(win::narrow(argv[1]));
    if (cases.empty()) {
        std::printf("nenhum caso em %s\n", win::narrow(argv[1]).c_str());
        return 1;
    }
    for (const SessionCase& c : cases) {
        win::MainWindow got(options());
        if (!got.create(SW_SHOWNOACTIVATE) || !runUntil(got, started)) {
            fail(c, "a janela não abriu");
            continue;
        }
        play(got, c);
        if (!runUntil(got, idle)) fail(c, "a janela não voltou a ficar parada");

        win::MainWindow want(options());
        if (!want.create(SW_SHOWNOACTIVATE) || !runUntil(want, started)) {
            fail(c, "a segunda janela não abriu");
            continue;
        }
        for (const std::string& line : c.lines) {
            for (char ch : cp1252::fromUtf8(line)) key(want, wchar_t(cp1252::toUnicode(std::uint8_t(ch))));
            key(want, L'\r');
            runUntil(want, idle);
        }
        if (stateJson(got.session().engine(), std::nullopt, std::nullopt) !=
            stateJson(want.session().engine(), std::nullopt, std::nullopt))
            fail(c, "o estado difere do das linhas digitadas uma a uma");
        if (!(got.pixelCanvas().image() == want.pixelCanvas().image()))
            fail(c, "o desenho difere do das linhas digitadas uma a uma");
        std::vector<std::string> history;
        for (const std::string& h : got.session().history()) history.push_back(cp1252::toUtf8(h));
        if (history != c.history) fail(c, "histórico «" + joined(history) + "», esperado «" + joined(c.history) + "»");
        if (boxText(got.commandBox()) != c.box) fail(c, "a caixa tem «" + boxText(got.commandBox()) + "»");
        if (c.hasHint && win::narrow(got.hint()) != c.hint)
            fail(c, "a dica é «" + win::narrow(got.hint()) + "», esperada «" + c.hint + "»");
        std::printf("%s: %s\n", failures ? "..." : "ok", c.name.c_str());
        got.quit();
        want.quit();
        got.turn();
    }
    std::printf("%zu casos, %d falha(s)\n", cases.size(), failures);
    return failures ? 1 : 0;
}
