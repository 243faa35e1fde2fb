/*
 * Saves the canvas as a .bmp file or loads one into it, under a name cut from the command's text
 * and converted from code page 1252 to UTF-8. A missing name and a canvas error each show a
 * message box and return their own outcome.
 */
#include <string>

#include "engine/commands.h"
#include "platform/cp1252.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

// The file of a name, always inside the folder; the host knows the system's
// separators. The canvas refuses names with control characters, NUL
// included, and says so.
std::string picturePath(const Engine& e, std::string_view name) {
    return e.host.pathInFolder(cp1252::toUtf8(name) + ".bmp");
}

}  // namespace

// Drops leading blanks, then a single slash: " \casa" gives "casa", but "//a" gives "/a". The
// result is a view into t, so it lasts only as long as the caller's text.
std::string_view pictureName(std::string_view t) {
    const std::size_t start = t.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    t.remove_prefix(start);
    if (t.front() == '\\' || t.front() == '/') t.remove_prefix(1);
    return t;
}

PictureOutcome Salvar(Engine& e, std::string_view t) {
    const std::string_view name = pictureName(t);
    if (name.empty()) {
        e.host.messageBox(std::string(texts::missingPictureName("SALVAR")));
        return PictureOutcome::NoName;
    }
    const std::string path = picturePath(e, name);
    Invisivel(e);
    e.host.repaintNow();
    const Canvas::Result r = e.host.canvas().save(path);
    // Comes before the result is tested, so that a failed save passes through here too.
    Visivel(e);
    e.host.repaintNow();
    if (!r.ok) {
        e.host.messageBox(r.message);
        return PictureOutcome::Failed;
    }
    return PictureOutcome::Done;
}

PictureOutcome Abrir(Engine& e, std::string_view t) {
    const std::string_view name = pictureName(t);
    if (name.empty()) {
        e.host.messageBox(std::string(texts::missingPictureName("ABRIR")));
        return PictureOutcome::NoName;
    }
    const Canvas::Result r = e.host.canvas().loadPicture(picturePath(e, name));
    if (!r.ok) {
        e.host.messageBox(r.message);
        return PictureOutcome::Failed;
    }
    e.host.repaintNow();
    return PictureOutcome::Done;
}

}  // namespace pintaluz
