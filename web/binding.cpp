// The page's way into the program: plain functions over one WebSession.
// Strings cross as UTF-8; a returned string stays valid until the next call.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/dispatcher.h"
#include "interpreter/typing.h"
#include "platform/headless/headless_host.h"
#include "engine/commands.h"
#include "platform/bmp.h"
#include "platform/cp1252.h"
#include "platform/text_search.h"
#include "platform/texts.h"
#include "resources/help/referencia.h"
#include "platform/menus.h"
#include "pintaluz/version.h"
#include "platform/picture_files.h"
#include "resources/about/flower.h"
#include "web/json_text.h"
#include "web/picture_import.h"
#include "web/web_session.h"

using namespace pintaluz;
using namespace pintaluz::web;

namespace {

std::unique_ptr<WebSession> session;
std::string returned;
std::string lastHint;
std::string lastPicture;  // the name of the last SALVAR or ABRIR that worked, UTF-8
std::vector<std::uint8_t> returnedBytes;
int frameRects[8];

const char* give(std::string s) {
    returned = std::move(s);
    return returned.c_str();
}


}  // namespace

WebSession& pintaluz::web::pageSession() { return *session; }

extern "C" {

EMSCRIPTEN_KEEPALIVE void pz_start() { session = std::make_unique<WebSession>(); }
EMSCRIPTEN_KEEPALIVE void pz_restart() {
    session->restart();
    lastPicture.clear();
}
EMSCRIPTEN_KEEPALIVE void pz_set_name(const char* utf8) { session->setUserName(utf8); }
// The engine's hot code run once on a session of its own, thrown away: the
// browser compiles WebAssembly function by function as it is first called,
// and optimises it only once it is hot, and a child's first figure would pay
// both. The page's session is not touched; what the two share are caches
// of values that are the same whoever fills them.
EMSCRIPTEN_KEEPALIVE void pz_warm_up(int depth) {
    WebSession scratch;
    for (char c : "ARVORE " + std::to_string(depth)) scratch.lines().key(char32_t(c));
    scratch.lines().key(char32_t(13));
    while (scratch.lines().busy()) scratch.lines().runFor(std::int64_t(1000) * 1000000);
    scratch.frame();
}

// --- The line session, as interpreter/line_session.h says ------------------
// Each call gathers effects; pz_effects() takes them.

EMSCRIPTEN_KEEPALIVE void pz_key(unsigned codePoint) { session->lines().key(char32_t(codePoint)); }
// The page's own editing of the box (Delete, a cut, the caret moved); the
// selection in characters, which are the page's UTF-16 units.
EMSCRIPTEN_KEEPALIVE void pz_set_box(const char* utf8, int selStart, int selEnd) {
    session->lines().setBox(BoxState{cp1252::fromUtf8(utf8), selStart, selEnd});
}
EMSCRIPTEN_KEEPALIVE void pz_paste(const char* utf8) { session->lines().paste(utf8); }
EMSCRIPTEN_KEEPALIVE int pz_escape() { return session->lines().escape() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int pz_undo() { return session->lines().undo() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int pz_redo() { return session->lines().redo() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void pz_recall(int step) { session->lines().recall(step); }
EMSCRIPTEN_KEEPALIVE void pz_run_for(double ms) { session->lines().runFor(std::int64_t(ms * 1e6)); }
EMSCRIPTEN_KEEPALIVE int pz_busy() { return session->lines().busy() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int pz_line_running() { return session->lines().lineRunning() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int pz_unsaved_drawing() { return session->lines().unsavedDrawing() ? 1 : 0; }
// The browser refused to keep what SALVAR wrote.
EMSCRIPTEN_KEEPALIVE void pz_store_failed() { session->lines().markUnsaved(); }
// «Salvar» before leaving: the drawing saved under the name typed, upper-
// cased as the box types it, as SALVAR saves it. 1 when it was written (the
// page then keeps it in the browser), 0 with the message queued.
EMSCRIPTEN_KEEPALIVE int pz_save_drawing(const char* nameUtf8) {
    std::string t = "\\";
    for (char c : cp1252::fromUtf8(nameUtf8)) t += char(upperCaseKey(std::uint8_t(c)));
    return Salvar(session->lines().engine(), t) == PictureOutcome::Done ? 1 : 0;
}
// What a download is named after: the last SALVAR or ABRIR; empty for none.
EMSCRIPTEN_KEEPALIVE const char* pz_last_picture_name() { return give(lastPicture); }

// What to do since the last call: 1 show the box, 2 present a frame, 4 the
// note changed, 8 the hint goes, 16 a hint to show (pz_hint).
EMSCRIPTEN_KEEPALIVE int pz_effects() {
    SessionEffects fx = session->lines().takeEffects();
    for (const EndedLine& l : fx.lines)
        if (l.report.picture == PictureOutcome::Done) lastPicture = cp1252::toUtf8(pictureName(l.report.text));
    lastHint = fx.hint.value_or(std::string());
    return (fx.boxChanged ? 1 : 0) | (fx.frame ? 2 : 0) | (fx.noteChanged ? 4 : 0) | (fx.hintCleared ? 8 : 0) |
           (fx.hint ? 16 : 0);
}
EMSCRIPTEN_KEEPALIVE const char* pz_hint() { return give(lastHint); }
EMSCRIPTEN_KEEPALIVE const char* pz_box_text() { return give(cp1252::toUtf8(session->lines().box().text)); }
EMSCRIPTEN_KEEPALIVE int pz_box_sel_start() { return session->lines().box().selStart; }
EMSCRIPTEN_KEEPALIVE int pz_box_sel_end() { return session->lines().box().selEnd; }
// The note over the drawing: 1 "Desenhando…", 2 "continuando…", 0 none.
EMSCRIPTEN_KEEPALIVE int pz_note() {
    const LineSession& l = session->lines();
    return l.drawingNote() ? 1 : l.continuing() ? 2 : 0;
}

// The messages shown since the last call, as a JSON array of strings.
EMSCRIPTEN_KEEPALIVE const char* pz_take_messages() {
    std::string o = "[";
    for (const std::string& m : session->host().takeMessages()) {
        if (o.size() > 1) o += ',';
        appendJson(o, m);
    }
    return give(o + "]");
}
// The files saved since the last call, one path a line (UTF-8); empty for none.
EMSCRIPTEN_KEEPALIVE const char* pz_take_written() {
    std::string all;
    for (const std::string& p : session->takeWritten()) all += p + "\n";
    return give(std::move(all));
}

// Canvas rectangle, then arrow rectangle, each x0 y0 x1 y1.
EMSCRIPTEN_KEEPALIVE const int* pz_frame() {
    const WebSession::Frame f = session->frame();
    const PixelRect* r[2] = {&f.canvas, &f.arrow};
    for (int i = 0; i < 2; ++i) {
        const bool empty = r[i]->empty();
        frameRects[i * 4 + 0] = empty ? 0 : r[i]->x0;
        frameRects[i * 4 + 1] = empty ? 0 : r[i]->y0;
        frameRects[i * 4 + 2] = empty ? 0 : r[i]->x1;
        frameRects[i * 4 + 3] = empty ? 0 : r[i]->y1;
    }
    return frameRects;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pz_canvas_rgba() { return session->canvasRgba(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pz_arrow_rgba() { return session->arrowRgba(); }

// The drawing as the BMP file SALVAR writes; its size from pz_bytes_size.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pz_encode_bmp() {
    returnedBytes = encodeBmp24(session->host().pixelCanvas().image());
    return returnedBytes.data();
}
EMSCRIPTEN_KEEPALIVE int pz_bytes_size() { return int(returnedBytes.size()); }

// A picture from the computer; its message (kept or refused) is queued.
EMSCRIPTEN_KEEPALIVE int pz_import_picture(const char* fileNameUtf8, const std::uint8_t* bytes, int size) {
    return importPicture(*session, fileNameUtf8, std::span<const std::uint8_t>(bytes, std::size_t(size))) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double pz_max_picture_file_bytes() { return double(kMaxBmpFileBytes); }

// The command reference, written from the command table as the window's is.
EMSCRIPTEN_KEEPALIVE const char* pz_help() { return give(commandReference()); }

// Where the typed text occurs in the reference, loosely (platform/text_search.h),
// in UTF-16 units as the page's strings count; -1 for nowhere.
EMSCRIPTEN_KEEPALIVE int pz_help_find(const char* typedUtf8, int from, int backwards) {
    static const std::u16string help = utf16FromUtf8(commandReference());
    const auto at = findLoosely(help, utf16FromUtf8(typedUtf8), std::size_t(from < 0 ? 0 : from), backwards != 0);
    return at ? int(*at) : -1;
}

// The about box's picture (resources/about/flower.h) as RGBA bytes, of the
// size pz_design() gives.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pz_flower() {
    const PixelImage flower = aboutFlower();
    returnedBytes.assign(std::size_t(flower.width()) * std::size_t(flower.height()) * 4, 0);
    for (int y = 0; y < flower.height(); ++y)
        for (int x = 0; x < flower.width(); ++x) {
            const std::uint32_t w = flower.pixel(x, y);
            std::uint8_t* p = &returnedBytes[(std::size_t(y) * std::size_t(flower.width()) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(w >> 16), p[1] = std::uint8_t(w >> 8), p[2] = std::uint8_t(w), p[3] = 255;
        }
    return returnedBytes.data();
}

EMSCRIPTEN_KEEPALIVE const char* pz_greeting(const char* nameUtf8) { return give(texts::greeting(nameUtf8)); }

// The picture formats the program writes, from the one table, as JSON:
// [{"extension":".bmp","mediaType":"image/bmp","canWrite":true}, ...].
EMSCRIPTEN_KEEPALIVE const char* pz_picture_formats() {
    std::string o = "[";
    for (const PictureFormat& f : pictureFormats()) {
        std::string row = "{";
        appendField(row, "extension", f.extension);
        appendField(row, "mediaType", f.mediaType);
        row += std::string(",\"canWrite\":") + (f.canWrite() ? "true" : "false") + '}';
        o += (o.size() > 1 ? "," : "") + row;
    }
    return give(o + "]");
}

// The design values the page lays out and times by, as JSON.
EMSCRIPTEN_KEEPALIVE const char* pz_design() {
    const design::Rect f = design::kAboutFlowerCut;
    std::string o = "{";
    const auto field = [&o](const char* key, int value) {
        if (o.size() > 1) o += ',';
        appendJson(o, key);
        o += ':' + std::to_string(value);
    };
    field("canvasWidth", design::kCanvasWidth);
    field("canvasHeight", design::kCanvasHeight);
    field("sliceMs", design::kSliceMs);
    field("noteDelayMs", design::kDrawingNoteDelayMs);
    field("hintMs", design::kHintMs);
    field("flowerWidth", f.width);
    field("flowerHeight", f.height);
    return give(o + "}");
}

// Every fixed text of the page and the menu bar, as JSON.
EMSCRIPTEN_KEEPALIVE const char* pz_texts() {
    std::string o = "{";
    appendField(o, "caption", texts::kCaption);
    appendField(o, "windowTitle", texts::kWindowTitle);
    appendField(o, "ok", texts::kOk);
    appendField(o, "cancel", texts::kCancel);
    appendField(o, "whatIsYourName", texts::kWhatIsYourName);
    appendField(o, "aboutTitle", texts::kAboutTitle);
    appendField(o, "aboutFirstCredit", texts::kAboutFirstCredit);
    appendField(o, "aboutSecondCredit", texts::kAboutSecondCredit);
    appendField(o, "drawingsAreInThisBrowser", texts::kDrawingsAreInThisBrowser);
    appendField(o, "aboutVersion", texts::aboutVersion(kVersion));
    appendField(o, "aboutLicence", texts::kAboutLicence);
    appendField(o, "drawingMenu", texts::kDrawingMenu);
    appendField(o, "downloadPng", texts::kDownloadPng);
    appendField(o, "downloadBmp", texts::kDownloadBmp);
    appendField(o, "openFromComputer", texts::kOpenFromComputer);
    appendField(o, "helpTitle", texts::kHelpTitle);
    appendField(o, "close", texts::kClose);
    appendField(o, "searchLabel", texts::kSearchLabel);
    appendField(o, "searchPlaceholder", texts::kSearchPlaceholder);
    appendField(o, "searchNext", texts::kSearchNext);
    appendField(o, "searchPrevious", texts::kSearchPrevious);
    appendField(o, "searchNotFound", texts::kSearchNotFound);
    appendField(o, "drawingNote", texts::kDrawingEscToStop);
    appendField(o, "stopFigure", texts::kStopFigure);
    appendField(o, "continuing", texts::kContinuing);
    appendField(o, "savedDrawingsMenu", texts::kSavedDrawingsMenu);
    appendField(o, "savedDrawingsTitle", texts::kSavedDrawingsTitle);
    appendField(o, "noSavedDrawings", texts::kNoSavedDrawings);
    appendField(o, "deleteDrawing", texts::kDeleteDrawing);
    appendField(o, "saveBeforeLeaving", texts::kSaveBeforeLeaving);
    appendField(o, "save", texts::kSave);
    appendField(o, "leaveWithoutSaving", texts::kLeaveWithoutSaving);
    appendField(o, "drawingNamePrompt", texts::kDrawingNamePrompt);
    appendField(o, "programStopped", texts::kProgramStopped);
    o += ",\"menus\":[";
    bool firstMenu = true;
    for (const MenuDesign& m : menuBarDesign()) {
        if (!firstMenu) o += ',';
        firstMenu = false;
        std::string menu = "{";
        appendField(menu, "name", m.name);
        appendField(menu, "caption", m.caption);
        menu += ",\"entries\":[";
        for (std::size_t i = 0; i < m.entries.size(); ++i) {
            if (i) menu += ',';
            std::string item = "{";
            appendField(item, "name", m.entries[i].name);
            appendField(item, "caption", m.entries[i].caption);
            if (!m.entries[i].shortcut.empty()) appendField(item, "shortcut", m.entries[i].shortcut);
            if (!m.entries[i].group.empty()) appendField(item, "group", m.entries[i].group);
            menu += item + "}";
        }
        o += menu + "]}";
    }
    o += "]}";
    return give(std::move(o));
}

}  // extern "C"
