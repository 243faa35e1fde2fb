// The page's way into the rules of the drawings it keeps in the browser:
// free names and the words it says. Strings cross as UTF-8; a returned
// string stays valid until the next call.
#include <emscripten/emscripten.h>

#include <set>
#include <string>
#include <string_view>

#include "platform/drawing_names.h"
#include "platform/texts.h"
#include "web/picture_import.h"

using namespace pintaluz;

namespace {

std::string given;

const char* give(std::string s) {
    given = std::move(s);
    return given.c_str();
}

// Names, one a line.
std::set<std::string> namesIn(std::string_view lines) {
    std::set<std::string> names;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        names.emplace(lines.substr(0, end));
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    }
    return names;
}

}  // namespace

extern "C" {

// The name a picture from the computer is kept under: its file's name as the
// box would type it, then the first free one among `taken` (names a line).
EMSCRIPTEN_KEEPALIVE const char* pz_free_import_name(const char* fileNameUtf8, const char* takenUtf8) {
    const std::set<std::string> taken = namesIn(takenUtf8);
    const std::string base = web::folderNameFor(fileNameUtf8);
    return give(freeImportName(base, [&taken](const std::string& n) { return taken.count(n) > 0; }));
}

// The browser did not keep the drawing `name`: said as a failed save on the
// desktop, full when it gave no room.
EMSCRIPTEN_KEEPALIVE const char* pz_not_kept_message(const char* nameUtf8, int full) {
    return give(texts::cannotSavePicture(nameUtf8, full ? texts::kDiskFull : texts::kBrowserRefusedToKeep));
}

// The name «Salvar» offers before leaving: DESENHO1, DESENHO2, …, the first
// not among `taken` (names a line).
EMSCRIPTEN_KEEPALIVE const char* pz_free_drawing_name(const char* takenUtf8) {
    const std::set<std::string> taken = namesIn(takenUtf8);
    return give(freeDrawingName([&taken](const std::string& n) { return taken.count(n) > 0; }));
}

EMSCRIPTEN_KEEPALIVE const char* pz_import_kept_message(const char* nameUtf8) {
    return give(texts::uploadedPictureKept(nameUtf8));
}

EMSCRIPTEN_KEEPALIVE const char* pz_delete_question(const char* nameUtf8) {
    return give(texts::deleteDrawingQuestion(nameUtf8));
}

EMSCRIPTEN_KEEPALIVE const char* pz_drawing_size(double bytes) {
    return give(texts::drawingSize(bytes > 0 ? std::uint64_t(bytes) : 0));
}

}  // extern "C"
